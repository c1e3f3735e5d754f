#pragma once
// A function that runs on its own C stack and can suspend itself in the middle of any call
// chain, to be resumed later from wherever the caller is. The script engine's coroutines run
// on fibers so that a script may yield across calls into native code.
#include <cstddef>
#include <ucontext.h>

namespace wexaAnimation {

class Fiber {
public:
    using Entry = void (*)(void* argument);

    // Prepares a fiber that will run entry(argument) on its first resume().
    Fiber(Entry entry, void* argument);
    // Frees the stack; a fiber that never finished is abandoned where it stopped.
    ~Fiber();
    Fiber(const Fiber&) = delete;
    Fiber& operator=(const Fiber&) = delete;

    // Runs the fiber until it suspends itself or its entry returns. Called from outside it.
    void resume();
    // Called on the fiber: returns control to the caller of resume().
    void suspend();
    bool finished() const { return finished_; }

    // Fibers whose stacks are currently allocated (live and unfinished or not yet freed).
    static std::size_t liveCount();

private:
    static void trampoline(unsigned low, unsigned high);
    [[noreturn]] void finish();
    void afterSwitchIn();

    Entry entry_;
    void* argument_;
    char* stack_ = nullptr;
    std::size_t stackSize_ = 0;
    ucontext_t context_{};
    ucontext_t callerContext_{};
    bool finished_ = false;
    // AddressSanitizer bookkeeping of the two stacks we switch between.
    void* fiberFakeStack_ = nullptr;
    void* callerFakeStack_ = nullptr;
    const void* callerBottom_ = nullptr;
    std::size_t callerSize_ = 0;
};

} // namespace wexaAnimation
