#pragma once
// Something whose state the state manager collects as script text that recreates it.
#include <string>

class StateContainer {
public:
    StateContainer() = default;
    virtual ~StateContainer() = default;
    virtual std::string getClassName() const { return "undefined"; }
    virtual std::string getState() const { return {}; }
};
