#pragma once
// A fixed table of 255 slots of animated values that the animation tick steps once per frame.
// Owners take a slot, animate the value through it and give it back.
#include <array>
#include <cstddef>

namespace wexaAnimation {

template <typename Entry>
class TransitionRegistry {
public:
    static constexpr std::size_t Slots = 255;

    // Takes a free slot holding `initial`; null when all slots are in use.
    Entry* acquire(const Entry& initial = Entry{}) {
        for (std::size_t i = 0; i < Slots; ++i) {
            if (!used_[i]) {
                used_[i] = true;
                entries_[i] = initial;
                ++count_;
                return &entries_[i];
            }
        }
        return nullptr;
    }
    // Gives a slot back; pointers that are not this registry's live slots are ignored.
    void release(Entry* entry) {
        if (entry < entries_.data() || entry >= entries_.data() + Slots)
            return;
        const std::size_t i = static_cast<std::size_t>(entry - entries_.data());
        if (used_[i]) {
            used_[i] = false;
            --count_;
        }
    }
    std::size_t count() const { return count_; }

    // Steps the live entries in slot order, stopping after `count` of them; returns
    // whether any of them moved.
    bool step(double dt) {
        bool moved = false;
        std::size_t seen = 0;
        for (std::size_t i = 0; i < Slots && seen < count_; ++i) {
            if (!used_[i])
                continue;
            ++seen;
            moved = entries_[i].step(dt) || moved;
        }
        return moved;
    }

private:
    std::array<Entry, Slots> entries_;
    std::array<bool, Slots> used_{};
    std::size_t count_ = 0;
};

} // namespace wexaAnimation
