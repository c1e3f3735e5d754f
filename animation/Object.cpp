/*
 * Builds and maintains the timeline's object tree. Each object owns its children and properties
 * through unique_ptr and fixes its full name from its parent's at construction, so a parent must
 * exist before its children. Every object keeps a set of the frames that carry a key in its own
 * properties or anywhere below it. addKeyFrame pushes one new frame up the ancestor chain, while
 * rebuildKeyFrames recomputes the sets from an object up to the root after keys or children go
 * away. Lookups by name, full name and address walk the children linearly.
 */
#include "animation/Object.h"

#include <algorithm>

namespace wexaAnimation {

Object::Object(Object* parent, std::string name, bool persistent)
    : parent_(parent), name_(std::move(name)), persistent_(persistent) {
    // A parent with an empty full name (the root) gives the child its plain name; parent "scene"
    // and name "cam" give "scene.cam".
    const std::string parentName = parent_ ? parent_->fullName() : std::string();
    fullName_ = parentName.empty() ? name_ : parentName + "." + name_;
}

// Linear scan; with duplicate names the child added first wins.
Object* Object::child(const std::string& name) const {
    for (const auto& c : children_)
        if (c->name_ == name)
            return c.get();
    return nullptr;
}

Object* Object::addChild(const std::string& name, bool persistent) {
    // No check for an existing child of that name, so a duplicate is appended and child() keeps
    // finding the older one.
    children_.push_back(std::make_unique<Object>(this, name, persistent));
    return children_.back().get();
}

bool Object::removeChild(const Object* child) {
    const auto it =
        std::find_if(children_.begin(), children_.end(), [child](const auto& c) { return c.get() == child; });
    if (it == children_.end())
        return false;
    // Erasing destroys the whole subtree; its frames are still in this object's set and its
    // ancestors' sets, hence the rebuild.
    children_.erase(it);
    rebuildKeyFrames();
    return true;
}

Object* Object::findByFullName(const std::string& fullName) {
    if (fullName_ == fullName)
        return this;
    for (const auto& c : children_)
        if (Object* found = c->findByFullName(fullName))
            return found;
    return nullptr;
}

bool Object::contains(const Object* object) const {
    // Walks up from `object` through its parents, so it is true for this object itself and for any
    // descendant; a null object gives false.
    for (const Object* o = object; o; o = o->parent_)
        if (o == this)
            return true;
    return false;
}

bool Object::holds(const Object* object) const {
    if (object == this)
        return true;
    for (const auto& c : children_)
        if (c->holds(object))
            return true;
    return false;
}

bool Object::holds(const Property* property) const {
    for (const auto& p : properties_)
        if (p.get() == property)
            return true;
    for (const auto& c : children_)
        if (c->holds(property))
            return true;
    return false;
}

Property* Object::property(const std::string& name) const {
    for (const auto& p : properties_)
        if (p->name() == name)
            return p.get();
    return nullptr;
}

Property* Object::addProperty(const std::string& name, ValueType type, bool enabled) {
    properties_.push_back(std::make_unique<Property>(this, name, type, enabled));
    return properties_.back().get();
}

// Only adds; after a key is removed, rebuildKeyFrames is needed, because a set cannot tell whether
// another key still uses the frame.
void Object::addKeyFrame(int frame) {
    for (Object* o = this; o; o = o->parent_)
        o->keyFrames_.insert(frame);
}

void Object::rebuildKeyFrames() {
    // Only this object and its ancestors are recomputed, each merging its children's sets, so
    // every other child's set must already be current; going upward means a parent merges a child
    // that was just rebuilt.
    for (Object* o = this; o; o = o->parent_) {
        o->keyFrames_.clear();
        for (const auto& p : o->properties_)
            for (const Key& k : p->track().keys())
                o->keyFrames_.insert(k.frame);
        for (const auto& c : o->children_)
            o->keyFrames_.insert(c->keyFrames_.begin(), c->keyFrames_.end());
    }
}

void Object::clear() {
    // Only this subtree's sets are emptied; the ancestors keep these frames until a
    // rebuildKeyFrames.
    keyFrames_.clear();
    for (auto& c : children_)
        c->clear();
    for (auto& p : properties_)
        p->track().clear();
    // Properties whose isPersistent() is true are destroyed; the rest stay, with empty tracks.
    properties_.erase(
        std::remove_if(properties_.begin(), properties_.end(), [](const auto& p) { return p->isPersistent(); }),
        properties_.end());
}

} // namespace wexaAnimation
