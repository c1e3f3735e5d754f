#pragma once
// A named node of the timeline's object tree: owns its child objects and its properties and
// knows every frame that carries a key below it.
#include "animation/Property.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace wexaAnimation {

class Object {
public:
    Object(Object* parent, std::string name, bool persistent);

    Object* parent() const { return parent_; }
    const std::string& name() const { return name_; }
    // The parent's full name, "." and the name; just the name under an unnamed parent.
    const std::string& fullName() const { return fullName_; }
    bool isPersistent() const { return persistent_; }

    Object* child(const std::string& name) const;
    Object* addChild(const std::string& name, bool persistent);
    // Removes and destroys a direct child with its subtree; false if it is not a child.
    bool removeChild(const Object* child);
    const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
    // Depth-first search by full name, this object first.
    Object* findByFullName(const std::string& fullName);
    bool contains(const Object* object) const;
    // Whether `object` / `property` is in this subtree; compares addresses only, so it is
    // safe to ask about objects that may have been destroyed.
    bool holds(const Object* object) const;
    bool holds(const Property* property) const;

    Property* property(const std::string& name) const;
    Property* addProperty(const std::string& name, ValueType type, bool enabled);
    const std::vector<std::unique_ptr<Property>>& properties() const { return properties_; }

    // Frames that carry a key in this object's properties or below.
    const std::set<int>& keyFrames() const { return keyFrames_; }
    // Records a new key frame here and in every ancestor.
    void addKeyFrame(int frame);
    // Rebuilds the key-frame sets from here up to the root.
    void rebuildKeyFrames();

    // Empties the key-frame set, clears the children (they stay), removes every key and
    // takes the persistent properties out.
    void clear();

private:
    Object* parent_;
    std::string name_;
    std::string fullName_; // fixed: objects are never renamed or moved
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Property>> properties_;
    std::set<int> keyFrames_;
    bool persistent_;
};

} // namespace wexaAnimation
