#include "animation/Fiber.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define VARNEL_FIBER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VARNEL_FIBER_ASAN 1
#endif
#endif

#ifdef VARNEL_FIBER_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace wexaAnimation {

namespace {

// Address space only: pages are committed as the fiber touches them. As large as a main
// thread's stack: Lua allows 200 nested native calls per coroutine, and some of them (a
// string.gsub with a function, say) hold buffers of several kilobytes each.
constexpr std::size_t StackSize = 8 * 1024 * 1024;
// A stack going back to the pool keeps this much of its top committed; pages below that,
// touched only by deep calls, are given back to the system.
constexpr std::size_t KeptCommitted = 256 * 1024;
constexpr std::size_t MaxPooledStacks = 32;

// Stacks of finished fibers are kept for reuse, so short-lived coroutines cost no mapping.
struct StackPool {
    std::mutex mutex;
    std::vector<char*> free;
    std::size_t live = 0;

    char* take() {
        std::lock_guard<std::mutex> lock(mutex);
        ++live;
        if (!free.empty()) {
            char* s = free.back();
            free.pop_back();
            return s;
        }
        void* p = mmap(nullptr, StackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p == MAP_FAILED) {
            --live;
            throw std::bad_alloc();
        }
        // A guard page below the stack turns an overflow into a fault instead of corruption.
        mprotect(p, static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), PROT_NONE);
        return static_cast<char*>(p);
    }

    void give(char* s) {
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#ifdef VARNEL_FIBER_ASAN
        // Frames abandoned on this stack leave poisoned red zones behind.
        ASAN_UNPOISON_MEMORY_REGION(s + page, StackSize - page);
#endif
        madvise(s + page, StackSize - KeptCommitted - page, MADV_DONTNEED);
        std::lock_guard<std::mutex> lock(mutex);
        --live;
        if (free.size() < MaxPooledStacks)
            free.push_back(s);
        else
            munmap(s, StackSize);
    }
};

StackPool& pool() {
    // Never destroyed: coroutines collected while the program ends still return stacks here.
    static StackPool* stacks = new StackPool;
    return *stacks;
}

} // namespace

std::size_t Fiber::liveCount() {
    std::lock_guard<std::mutex> lock(pool().mutex);
    return pool().live;
}

Fiber::Fiber(Entry entry, void* argument) : entry_(entry), argument_(argument) {
    stack_ = pool().take();
    stackSize_ = StackSize;
    getcontext(&context_);
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    context_.uc_stack.ss_sp = stack_ + page;
    context_.uc_stack.ss_size = stackSize_ - page;
    context_.uc_link = nullptr;
    const auto self = reinterpret_cast<std::uintptr_t>(this);
    makecontext(&context_, reinterpret_cast<void (*)()>(&Fiber::trampoline), 2,
                static_cast<unsigned>(self & 0xFFFFFFFFu), static_cast<unsigned>(self >> 32));
}

Fiber::~Fiber() {
    if (stack_)
        pool().give(stack_);
}

void Fiber::resume() {
    if (finished_)
        return;
#ifdef VARNEL_FIBER_ASAN
    __sanitizer_start_switch_fiber(&callerFakeStack_, context_.uc_stack.ss_sp, context_.uc_stack.ss_size);
#endif
    swapcontext(&callerContext_, &context_);
#ifdef VARNEL_FIBER_ASAN
    __sanitizer_finish_switch_fiber(callerFakeStack_, nullptr, nullptr);
#endif
}

void Fiber::afterSwitchIn() {
#ifdef VARNEL_FIBER_ASAN
    __sanitizer_finish_switch_fiber(fiberFakeStack_, &callerBottom_, &callerSize_);
#endif
}

void Fiber::suspend() {
#ifdef VARNEL_FIBER_ASAN
    __sanitizer_start_switch_fiber(&fiberFakeStack_, callerBottom_, callerSize_);
#endif
    swapcontext(&context_, &callerContext_);
    afterSwitchIn();
}

void Fiber::finish() {
    finished_ = true;
#ifdef VARNEL_FIBER_ASAN
    // Null: this fiber's fake stack is released, it never runs again.
    __sanitizer_start_switch_fiber(nullptr, callerBottom_, callerSize_);
#endif
    setcontext(&callerContext_);
    std::abort(); // setcontext does not return
}

void Fiber::trampoline(unsigned low, unsigned high) {
    auto* fiber =
        reinterpret_cast<Fiber*>(static_cast<std::uintptr_t>(low) | (static_cast<std::uintptr_t>(high) << 32));
    fiber->afterSwitchIn();
    fiber->entry_(fiber->argument_);
    fiber->finish();
}

} // namespace wexaAnimation
