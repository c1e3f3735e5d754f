#include "StateManager.h"

#include "Script.h"
#include "SingletonSlot.h"
#include "StateContainer.h"

#include <fstream>
#include <memory>

namespace {
wexaAnimation::SingletonSlot<StateManager>& slot() {
    // Never destroyed: objects that scripts own may still go when the program ends.
    static wexaAnimation::SingletonSlot<StateManager>* instances = new wexaAnimation::SingletonSlot<StateManager>;
    return *instances;
}
} // namespace

StateManager* StateManager::instance() { return slot().instance(); }

StateManager* StateManager::existing() { return slot().current(); }

StateManager::StateManager() { slot().publish(this); }

StateManager::~StateManager() { slot().withdraw(this); }

void StateManager::registerContainer(StateContainer* container) {
    if (container)
        containers_.push_back(container);
}

int StateManager::getNumContainers() const { return static_cast<int>(containers_.size()); }

void StateManager::set(const std::string& text) { Script::instance()->eval(text); }

std::string StateManager::get() const {
    std::string state;
    for (const StateContainer* c : containers_)
        state += c->getState();
    return state;
}

void StateManager::store() {
    if (!locked_)
        stored_ = get();
}

void StateManager::restore() {
    if (!locked_)
        set(stored_);
}

std::string StateManager::getStored() const { return stored_; }
bool StateManager::canRestore() const { return !stored_.empty(); }

bool StateManager::storeAsInit() {
    std::ofstream file(InitFile, std::ios::out | std::ios::trunc);
    if (!file)
        return false;
    file << get();
    file.close();
    return !file.fail();
}

void StateManager::resetInit() { std::ofstream file(InitFile, std::ios::out | std::ios::trunc); }
