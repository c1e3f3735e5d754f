/*
 * A bounded queue of packets and markers shared between a producer thread and a consumer thread.
 * Data items count toward packets_ and bytes_; markers carry a serial and count toward neither, so
 * the limits never hold them back. One mutex guards all state, and one condition variable wakes
 * both sides on each change. After abort, put and get return false.
 */
#include "media/PacketQueue.h"

#include <chrono>

namespace wexaMedia {

bool PacketQueue::full() const {
    // packets_ > 0 lets one packet in even when it alone exceeds MaxBytes, so an oversized packet
    // cannot block an empty queue forever.
    return packets_ > 0 && (packets_ >= MaxPackets || bytes_ >= MaxBytes);
}

bool PacketQueue::put(PacketPtr packet, const std::function<bool()>& giveUp) {
    std::unique_lock<std::mutex> lock(mutex_);
    // giveUp() reads flags of other threads that do not notify this queue: look again every
    // 10 ms while waiting.
    while (full() && !aborted_) {
        if (giveUp && giveUp())
            return false;
        changed_.wait_for(lock, std::chrono::milliseconds(10));
    }
    if (aborted_)
        return false;
    packets_ += 1;
    // A negative size counts as 0 bytes; get subtracts by the same rule, so the total returns to
    // 0.
    bytes_ += static_cast<std::size_t>(packet->size > 0 ? packet->size : 0);
    items_.push_back(Item{Kind::Data, std::move(packet), 0});
    changed_.notify_all();
    return true;
}

void PacketQueue::putMarker(Kind kind, std::uint64_t serial) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Markers skip the fullness wait and are queued even after abort.
    items_.push_back(Item{kind, nullptr, serial});
    changed_.notify_all();
}

bool PacketQueue::get(Item& item, bool wait) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (wait)
        changed_.wait(lock, [&] { return aborted_ || !items_.empty(); });
    // After abort, get returns false even while items remain queued.
    if (aborted_ || items_.empty())
        return false;
    item = std::move(items_.front());
    items_.pop_front();
    if (item.kind == Kind::Data) {
        packets_ -= 1;
        bytes_ -= static_cast<std::size_t>(item.packet->size > 0 ? item.packet->size : 0);
    }
    changed_.notify_all();
    return true;
}

void PacketQueue::flush() {
    std::lock_guard<std::mutex> lock(mutex_);
    items_.clear();
    // Zeroing both counters with the items lets waiting producers see room at once.
    packets_ = bytes_ = 0;
    changed_.notify_all();
}

void PacketQueue::abort() {
    std::lock_guard<std::mutex> lock(mutex_);
    aborted_ = true;
    changed_.notify_all();
}

bool PacketQueue::empty() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return items_.empty();
}

} // namespace wexaMedia
