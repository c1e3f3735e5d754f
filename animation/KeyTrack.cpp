#include "KeyTrack.h"

#include <algorithm>

namespace wexaAnimation {

namespace {
bool frameBefore(const Key& key, int frame) { return key.frame < frame; }
} // namespace

bool KeyTrack::set(int frame, const std::string& value, int mode) {
    if (frame < 0)
        return false;
    auto it = std::lower_bound(keys_.begin(), keys_.end(), frame, frameBefore);
    if (it == keys_.end() || it->frame != frame)
        it = keys_.insert(it, Key(type_, frame));
    it->setValue(value);
    it->mode = mode < 0 ? defaultMode(type_) : mode;
    return true;
}

bool KeyTrack::remove(int frame) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), frame, frameBefore);
    if (it == keys_.end() || it->frame != frame)
        return false;
    keys_.erase(it);
    return true;
}

void KeyTrack::clear() {
    keys_.clear();
    lastApplied_ = -1;
}

const Key* KeyTrack::find(int frame) const {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), frame, frameBefore);
    return it != keys_.end() && it->frame == frame ? &*it : nullptr;
}

void KeyTrack::applyAt(int a, const std::function<void(const std::string&)>& apply) {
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
    const auto k = std::lower_bound(keys_.begin(), keys_.end(), a, frameBefore); // first frame >= a
    if (k == keys_.begin()) {
        if (a == k->frame || k->mode != KeyOnly)
            apply(k->toString());
    } else if (k == keys_.end()) {
        apply((k - 1)->toString()); // the last key holds
    } else if (a == k->frame || k->mode != KeyOnly) {
        apply(k->interpolated(&*(k - 1), a));
    }
}

std::string KeyTrack::textBetween(int from, int to) const {
    std::string text;
    auto it = std::upper_bound(keys_.begin(), keys_.end(), from, [](int f, const Key& key) { return f < key.frame; });
    for (; it != keys_.end() && it->frame <= to; ++it)
        text += it->text;
    return text;
}

} // namespace wexaAnimation
