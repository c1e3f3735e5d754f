/*
 * Builds a property's full name from its owner's and precomputes the head of its assignment
 * statement, so assignment only appends the value and, for setter properties, a closing
 * parenthesis.
 */
#include "animation/Property.h"

#include "animation/Object.h"

namespace wexaAnimation {

Property::Property(Object* owner, std::string name, ValueType type, bool enabled)
    : owner_(owner), name_(std::move(name)), enabled_(enabled), track_(type) {
    const std::string ownerName = owner_ ? owner_->fullName() : std::string();
    fullName_ = ownerName.empty() ? name_ : ownerName + "." + name_;
    // Owner "scene.cam" and name "fov" give the head "scene.cam.fov=", and assignment("45") yields
    // "scene.cam.fov=45".
    statementHead_ = fullName_ + "=";
}

void Property::setFunctions(std::string setter, std::string getter) {
    function_ = true;
    setter_ = std::move(setter);
    getter_ = std::move(getter);
    // Replaces the constructor's head; with owner "scene.cam" and setter "setFov",
    // assignment("45") gives "scene.cam:setFov(45)".
    statementHead_ = setterPath() + "(";
}

std::string Property::methodPath(const std::string& method) const {
    const std::string owner = owner_ ? owner_->fullName() : std::string();
    return owner.empty() ? method : owner + ":" + method;
}

std::string Property::assignment(const std::string& value) const {
    std::string statement;
    // The extra 1 leaves room for the closing parenthesis of a setter call.
    statement.reserve(statementHead_.size() + value.size() + 1);
    statement += statementHead_;
    statement += value;
    if (function_)
        statement += ')';
    return statement;
}

} // namespace wexaAnimation
