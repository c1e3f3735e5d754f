#pragma once
// The script engine's `coroutine` library: every coroutine runs in its own Lua thread on its
// own fiber (C stack), so it may yield across calls into native functions (pcall, a sort
// comparator, a bound method that evaluates script text). `coroutine.coco` is true.
struct lua_State;

namespace wexaAnimation {

class CoroutineLibrary {
public:
    // Replaces create, resume, yield, status, wrap and running of the `coroutine` table
    // (opened by the base library) in the state whose main thread is `mainThread`.
    static void install(lua_State* mainThread);

    // The Lua thread that is running now in the state of `mainThread`: the running
    // coroutine's thread, or the main thread when no coroutine of that state runs.
    static lua_State* runningThread(lua_State* mainThread);

    // The main thread of the state that `L` (any of its threads) belongs to; null for a
    // state where install() was not called.
    static lua_State* mainThreadOf(lua_State* L);

    // Whether `thread` is a coroutine that is suspended (has yielded and waits for resume).
    static bool isSuspended(lua_State* thread);
};

} // namespace wexaAnimation
