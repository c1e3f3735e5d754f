/*
 * A thread-handoff event built on one mutex and condition variable: set() raises a flag, wait()
 * blocks until the flag is up, and reset() lowers it.
 */
#include "util/Event.h"

#include <chrono>

namespace wexaUtil {

Event::Event(bool manualReset, bool initialState, std::string name)
    : manualReset_(manualReset), signalled_(initialState), name_(std::move(name)) {}

void Event::set() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        signalled_ = true;
    }
    // The notify happens after the lock is released; auto-reset wakes only one waiter because only
    // one can consume the flag.
    if (manualReset_)
        cond_.notify_all();
    else
        cond_.notify_one();
}

void Event::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    signalled_ = false;
}

bool Event::wait(unsigned timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto ready = [this] { return signalled_; };
    if (timeoutMs == Infinite)
        cond_.wait(lock, ready);
    else if (!cond_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready))
        return false;
    // The flag is cleared while the lock is still held, so of several woken waiters only the first
    // sees true.
    if (!manualReset_)
        signalled_ = false;
    return true;
}

bool Event::isSet() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return signalled_;
}

} // namespace wexaUtil
