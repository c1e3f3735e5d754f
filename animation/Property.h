#pragma once
// An animated property of a timeline object: a typed key track applied by assigning the
// property's script path, or by calling a setter method on the owner's script table.
#include "animation/KeyTrack.h"

#include <string>

namespace wexaAnimation {

class Object;

class Property {
public:
    Property(Object* owner, std::string name, ValueType type, bool enabled);

    Object* owner() const { return owner_; }
    const std::string& name() const { return name_; }
    // The owner's full name, "." and the name (just the name on the root object).
    const std::string& fullName() const { return fullName_; }
    ValueType type() const { return track_.type(); }

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isPersistent() const { return persistent_; }

    // Marks the property as set and read through methods of its owner.
    void setFunctions(std::string setter, std::string getter);
    bool isFunction() const { return function_; }
    const std::string& setter() const { return setter_; }
    const std::string& getter() const { return getter_; }
    // "Owner:setter" / "Owner:getter" (a plain global function on the root object).
    std::string setterPath() const { return methodPath(setter_); }
    std::string getterPath() const { return methodPath(getter_); }

    // The script statement that gives the property `value`.
    std::string assignment(const std::string& value) const;

    KeyTrack& track() { return track_; }
    const KeyTrack& track() const { return track_; }

private:
    std::string methodPath(const std::string& method) const;

    Object* owner_;
    std::string name_;
    std::string fullName_;
    std::string statementHead_; // "Full.name=" or "Owner:setter("
    bool persistent_ = true;
    bool function_ = false;
    std::string setter_, getter_;
    bool enabled_;
    KeyTrack track_;
};

} // namespace wexaAnimation
