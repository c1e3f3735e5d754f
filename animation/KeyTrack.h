#pragma once
// The keys of one timeline track, sorted by frame, and how they act at a frame: which key
// applies and with what interpolated value.
#include "animation/Key.h"

#include <string>
#include <vector>

namespace wexaAnimation {

class KeyTrack {
public:
    explicit KeyTrack(ValueType type = ValueType::None) : type_(type) {}

    ValueType type() const { return type_; }
    void setType(ValueType type) { type_ = type; }

    // Adds a key or replaces the value of the key at that frame; mode < 0 means the type's
    // default. False for a negative frame.
    bool set(int frame, const std::string& value, int mode);
    bool remove(int frame);
    void clear();
    const Key* find(int frame) const;
    const std::vector<Key>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }

    // Applies the track at `frame` through `apply` (value text); nothing when the frame is
    // the one applied last.
    template <typename Apply>
    void applyAt(int frame, Apply&& apply);
    // The text of every key with from < frame <= to, in key order, one key per line.
    std::string textBetween(int from, int to) const;
    // Forgets the frame applied last, so the next applyAt acts again.
    void resetApplied() { lastApplied_ = -1; }

private:
    std::vector<Key>::const_iterator firstAtOrAfter(int frame) const;

    ValueType type_;
    std::vector<Key> keys_;
    int lastApplied_ = -1;
    mutable std::size_t cursor_ = 0; // index found by the last firstAtOrAfter()
};

template <typename Apply>
void KeyTrack::applyAt(int a, Apply&& apply) {
    if (a == lastApplied_)
        return;
    lastApplied_ = a;
    if (keys_.empty())
        return;
    if (keys_.size() == 1) {
        const Key& only = keys_.front();
        if (a == only.frame || (a < only.frame && only.mode != KeyOnly))
            apply(only.toString());
        return;
    }
    const auto k = firstAtOrAfter(a);
    if (k == keys_.begin()) {
        if (a == k->frame || k->mode != KeyOnly)
            apply(k->toString());
    } else if (k == keys_.end()) {
        apply((k - 1)->toString()); // the last key holds
    } else if (a == k->frame || k->mode != KeyOnly) {
        apply(k->interpolated(&*(k - 1), a));
    }
}

} // namespace wexaAnimation
