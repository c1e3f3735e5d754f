#pragma once
// Collects the state of registered containers as script text, keeps one stored copy,
// restores it by evaluating it, and writes it to "state/init.lua". Its lock flag gates every
// non-forced evaluation of the script engine (the engine asks it through a query that the
// script API installs).
#include <functional>
#include <string>
#include <vector>

class StateContainer;

class StateManager {
public:
    static StateManager* instance();
    // The manager if one exists, without creating it.
    static StateManager* existing();

    // Runs state text (set, restore). The script engine installs itself here when it starts;
    // before that, state text has nowhere to run and is dropped.
    using Evaluator = std::function<void(const std::string& text)>;
    static void setEvaluator(Evaluator evaluator);

    StateManager();
    ~StateManager();
    StateManager(const StateManager&) = delete;
    StateManager& operator=(const StateManager&) = delete;

    // Appends a container (not owned; null is ignored, duplicates are kept). A container
    // that is destroyed leaves every manager by itself.
    void registerContainer(StateContainer* container);
    // Drops `container` from every manager (called by the container's destructor).
    static void forgetContainer(const StateContainer* container);
    int getNumContainers() const;
    // Evaluates `text` in the script engine, through the installed evaluator.
    void set(const std::string& text);
    // Every container's state text, in registration order.
    std::string get() const;
    void store();
    void restore();
    std::string getStored() const;
    bool canRestore() const;
    bool storeAsInit();
    void resetInit();

    bool isLocked() const { return locked_; }
    void setLocked(bool locked) { locked_ = locked; }

    static constexpr const char* InitFile = "state/init.lua";

private:
    std::vector<StateContainer*> containers_;
    bool locked_ = false;
    std::string stored_;
};
