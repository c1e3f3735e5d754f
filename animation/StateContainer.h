#pragma once
// Something whose state the state manager collects as script text that recreates it.
// A container that is destroyed is dropped from every state manager it was registered with.
#include <string>

class StateContainer {
public:
    StateContainer() = default;
    virtual ~StateContainer();
    virtual std::string getClassName() const { return "undefined"; }
    virtual std::string getState() const { return {}; }
};
