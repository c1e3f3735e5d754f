#include "animation/StateManager.h"

#include "animation/SingletonSlot.h"
#include "animation/StateContainer.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <utility>

namespace {
wexaAnimation::SingletonSlot<StateManager>& slot() {
    // Never destroyed: objects that scripts own may still go when the program ends.
    static wexaAnimation::SingletonSlot<StateManager>* instances = new wexaAnimation::SingletonSlot<StateManager>;
    return *instances;
}

// Every manager that exists, so that a destroyed container can leave them all (scripts
// make managers with new and containers that the collector destroys).
std::vector<StateManager*>& liveManagers() {
    static std::vector<StateManager*>* managers = new std::vector<StateManager*>;
    return *managers;
}
StateManager::Evaluator& evaluator() {
    static StateManager::Evaluator installed;
    return installed;
}
} // namespace

void StateManager::setEvaluator(Evaluator evaluator) {
    ::evaluator() = std::move(evaluator);
}

StateManager* StateManager::instance() {
    return slot().instance();
}

StateManager* StateManager::existing() {
    return slot().current();
}

StateManager::StateManager() {
    liveManagers().push_back(this);
    slot().publish(this);
}

StateManager::~StateManager() {
    slot().withdraw(this);
    auto& managers = liveManagers();
    managers.erase(std::remove(managers.begin(), managers.end(), this), managers.end());
}

void StateManager::forgetContainer(const StateContainer* container) {
    for (StateManager* manager : liveManagers()) {
        auto& list = manager->containers_;
        list.erase(std::remove(list.begin(), list.end(), container), list.end());
    }
}

void StateManager::registerContainer(StateContainer* container) {
    if (container)
        containers_.push_back(container);
}

int StateManager::getNumContainers() const {
    return static_cast<int>(containers_.size());
}

void StateManager::set(const std::string& text) {
    // A copy: the text may start another engine, which installs the evaluator anew.
    const Evaluator run = evaluator();
    if (run)
        run(text);
}

std::string StateManager::get() const {
    std::string state;
    // By index: a container's getState may destroy a container, which leaves the list.
    for (std::size_t i = 0; i < containers_.size(); ++i)
        state += containers_[i]->getState();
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

std::string StateManager::getStored() const {
    return stored_;
}
bool StateManager::canRestore() const {
    return !stored_.empty();
}

bool StateManager::storeAsInit() {
    std::ofstream file(InitFile, std::ios::out | std::ios::trunc);
    if (!file)
        return false;
    file << get();
    file.close();
    return !file.fail();
}

void StateManager::resetInit() {
    std::ofstream file(InitFile, std::ios::out | std::ios::trunc);
}
