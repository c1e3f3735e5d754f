#include "StateContainer.h"

#include "StateManager.h"

StateContainer::~StateContainer() { StateManager::forgetContainer(this); }
