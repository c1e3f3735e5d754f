#pragma once
// A named event for handing work between threads: manual or auto reset, with an initial
// state and waits that time out. The name is kept for diagnostics only (process-local).
#include <condition_variable>
#include <mutex>
#include <string>

namespace wexaUtil {

class Event {
public:
    static constexpr unsigned Infinite = 0xFFFFFFFFu;

    Event(bool manualReset, bool initialState, std::string name = {});
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Signals the event. An auto-reset event releases one waiter and resets itself;
    // a manual-reset event stays signalled and releases every waiter until reset().
    void set();
    void reset();
    // Waits until the event is signalled or timeoutMs milliseconds pass (Infinite waits
    // for ever). Returns true when signalled; an auto-reset event is consumed by the wait.
    bool wait(unsigned timeoutMs = Infinite);
    bool isSet() const;

    const std::string& name() const { return name_; }
    bool manualReset() const { return manualReset_; }

private:
    mutable std::mutex mutex_;
    std::condition_variable cond_;
    const bool manualReset_;
    bool signalled_;
    const std::string name_;
};

} // namespace wexaUtil
