/*
 * Drops a destroyed container from every live state manager.
 */
#include "animation/StateContainer.h"

#include "animation/StateManager.h"

StateContainer::~StateContainer() {
    StateManager::forgetContainer(this);
}
