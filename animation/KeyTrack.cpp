#include "animation/KeyTrack.h"

#include <algorithm>

namespace wexaAnimation {

namespace {
bool frameBefore(const Key& key, int frame) {
    return key.frame < frame;
}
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
    cursor_ = 0;
    return true;
}

void KeyTrack::clear() {
    keys_.clear();
    cursor_ = 0;
    lastApplied_ = -1;
}

const Key* KeyTrack::find(int frame) const {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), frame, frameBefore);
    return it != keys_.end() && it->frame == frame ? &*it : nullptr;
}

std::vector<Key>::const_iterator KeyTrack::firstAtOrAfter(int frame) const {
    // Playback moves a frame at a time: the answer is mostly the last one or the next, and
    // checking those two keys spares a search through the whole track.
    const std::size_t n = keys_.size();
    for (std::size_t i = cursor_; i <= n && i <= cursor_ + 1; ++i) {
        if ((i == 0 || keys_[i - 1].frame < frame) && (i == n || keys_[i].frame >= frame)) {
            cursor_ = i;
            return keys_.begin() + static_cast<std::ptrdiff_t>(i);
        }
    }
    const auto it = std::lower_bound(keys_.begin(), keys_.end(), frame, frameBefore);
    cursor_ = static_cast<std::size_t>(it - keys_.begin());
    return it;
}

std::string KeyTrack::textBetween(int from, int to) const {
    std::string text;
    auto it = std::upper_bound(keys_.begin(), keys_.end(), from, [](int f, const Key& key) { return f < key.frame; });
    // One per line: statements of different frames must not run together ("x=1" and "y=2"
    // would read as the malformed number "1y").
    for (; it != keys_.end() && it->frame <= to; ++it) {
        if (!text.empty())
            text += '\n';
        text += it->text;
    }
    return text;
}

} // namespace wexaAnimation
