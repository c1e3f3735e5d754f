#include "Property.h"

#include "Object.h"

namespace wexaAnimation {

Property::Property(Object* owner, std::string name, ValueType type, bool enabled)
    : owner_(owner), name_(std::move(name)), enabled_(enabled), track_(type) {}

std::string Property::fullName() const {
    const std::string owner = owner_ ? owner_->fullName() : std::string();
    return owner.empty() ? name_ : owner + "." + name_;
}

void Property::setFunctions(std::string setter, std::string getter) {
    function_ = true;
    setter_ = std::move(setter);
    getter_ = std::move(getter);
}

std::string Property::methodPath(const std::string& method) const {
    const std::string owner = owner_ ? owner_->fullName() : std::string();
    return owner.empty() ? method : owner + ":" + method;
}

std::string Property::setterPath() const { return methodPath(setter_); }
std::string Property::getterPath() const { return methodPath(getter_); }

std::string Property::assignment(const std::string& value) const {
    if (function_)
        return setterPath() + "(" + value + ")";
    return fullName() + "=" + value;
}

} // namespace wexaAnimation
