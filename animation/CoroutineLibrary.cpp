#include "animation/CoroutineLibrary.h"

#include "animation/Fiber.h"

#include <lua.hpp>

#include <algorithm>
#include <memory>
#include <new>

namespace wexaAnimation {

namespace {

const char* const MetatableName = "wexaAnimation.coroutine";
// Registry key of the weak table that maps each coroutine thread to its record.
char threadTableKey;
// Unfinished fibers beyond this many make the creator run a full collection first, so that
// abandoned coroutines give their stacks back even when Lua sees little memory pressure.
// The bound then doubles with the fibers that survive a collection, so that many coroutines
// the script still holds do not cost a full collection for every new one.
constexpr std::size_t CollectAboveLiveFibers = 1024;
std::size_t collectAbove = CollectAboveLiveFibers;
// Unfinished coroutines with a stack, at most: each stack is a mapping of its own, and the
// system's limit on mappings must not be reached (that would end the program).
constexpr std::size_t MaxLiveFibers = 10000;
// Coroutines resumed inside one another, at most: each level holds a fiber, so a script that
// resumes without end gets an error instead of taking all memory (the same bound and text
// as Lua's own limit on nested native calls).
constexpr int MaxNesting = LUAI_MAXCCALLS;

enum class Status { Suspended, Running, Normal, Dead };

struct Coroutine {
    lua_State* thread = nullptr;     // the coroutine's own Lua thread
    lua_State* mainThread = nullptr; // main thread of the state it belongs to
    std::unique_ptr<Fiber> fiber;
    Status status = Status::Suspended;
    Coroutine* resumer = nullptr;
    int depth = 0;    // coroutines below this one in the chain of resumers, plus one
    int transfer = 0; // values handed over by the last switch
    bool failed = false;
    bool killing = false; // being collected while suspended: unwinding its stack
};

thread_local Coroutine* running = nullptr;

Coroutine* lookup(lua_State* L, lua_State* thread) {
    lua_pushlightuserdata(L, &threadTableKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_pushthread(thread);
    lua_xmove(thread, L, 1);
    lua_rawget(L, -2);
    auto* c = static_cast<Coroutine*>(lua_touserdata(L, -1));
    lua_pop(L, 2);
    return c;
}

Coroutine* checkCoroutine(lua_State* L, int index) {
    lua_State* thread = lua_tothread(L, index);
    Coroutine* c = thread ? lookup(L, thread) : nullptr;
    if (!c)
        luaL_argerror(L, index, "coroutine expected");
    return c;
}

void fiberEntry(void* argument) {
    auto* c = static_cast<Coroutine*>(argument);
    lua_State* co = c->thread;
    // Stack: [1] the record, [2] the function, then the arguments of the first resume.
    if (lua_pcall(co, c->transfer, LUA_MULTRET, 0) != 0) {
        c->failed = true;
        c->transfer = 1;
    } else {
        c->transfer = lua_gettop(co) - 1;
    }
    c->status = Status::Dead;
}

const char* const CollectedMessage = "coroutine collected";

// Raised before every instruction of a coroutine that is being unwound, so that no pcall
// can keep it running.
void killHook(lua_State* L, lua_Debug*) {
    luaL_error(L, CollectedMessage);
}

// Runs c on its own stack until it yields or ends. The coroutine running now (if any) is its
// resumer and counts as normal meanwhile.
void switchInto(Coroutine* c) {
    c->resumer = running;
    if (c->resumer)
        c->resumer->status = Status::Normal;
    c->status = Status::Running;
    running = c;
    c->fiber->resume();
    running = c->resumer;
    if (running)
        running->status = Status::Running;
}

int gcCoroutine(lua_State* L) {
    auto* c = static_cast<Coroutine*>(lua_touserdata(L, 1));
    if (c->fiber && c->status == Status::Suspended) {
        // Collected in the middle of its work: native frames on its stack (a bound method,
        // a pcall) may own memory. Resume it once more with an error that nothing can catch
        // so that every frame returns and frees what it holds, then free the stack.
        c->killing = true;
        switchInto(c);
    }
    c->~Coroutine(); // frees the fiber's stack; the thread goes in the next collection
    return 0;
}

// Resumes c with the nargs values on top of L. Returns the number of results pushed on L
// (after true), or -1 with the error value pushed on L.
int resumeCoroutine(lua_State* L, Coroutine* c, int nargs) {
    if (c->status != Status::Suspended) {
        lua_pop(L, nargs);
        lua_pushstring(L, c->status == Status::Dead ? "cannot resume dead coroutine"
                                                    : "cannot resume non-suspended coroutine");
        return -1;
    }
    if (running && running->depth >= MaxNesting) {
        lua_pop(L, nargs);
        lua_pushstring(L, "C stack overflow");
        return -1;
    }
    if (!lua_checkstack(c->thread, nargs + LUA_MINSTACK)) {
        lua_pop(L, nargs);
        lua_pushstring(L, "too many arguments to resume");
        return -1;
    }
    if (!c->fiber) {
        if (Fiber::liveCount() > collectAbove) {
            lua_gc(L, LUA_GCCOLLECT, 0);
            collectAbove = std::max(CollectAboveLiveFibers, 2 * Fiber::liveCount());
        }
        const char* failure = nullptr;
        if (Fiber::liveCount() >= MaxLiveFibers) {
            failure = "too many unfinished coroutines";
        } else {
            try {
                c->fiber = std::make_unique<Fiber>(&fiberEntry, c);
            } catch (const std::bad_alloc&) {
                failure = "not enough memory";
            }
        }
        if (failure) {
            lua_pop(L, nargs);
            lua_pushstring(L, failure);
            return -1;
        }
    }
    lua_xmove(L, c->thread, nargs);
    c->transfer = nargs;
    c->depth = running ? running->depth + 1 : 1;
    switchInto(c);
    c->resumer = nullptr;

    const int n = c->transfer;
    if (c->status == Status::Dead)
        c->fiber.reset(); // finished: its stack goes back to the pool now
    if (c->failed) {
        lua_xmove(c->thread, L, 1);
        return -1;
    }
    if (!lua_checkstack(L, n + LUA_MINSTACK)) {
        lua_pop(c->thread, n);
        lua_pushstring(L, "too many results to resume");
        return -1;
    }
    lua_xmove(c->thread, L, n);
    return n;
}

int coCreate(lua_State* L) {
    luaL_checktype(L, 1, LUA_TFUNCTION);
    lua_State* co = lua_newthread(L);
    void* memory = lua_newuserdata(co, sizeof(Coroutine));
    auto* c = new (memory) Coroutine;
    c->thread = co;
    lua_pushlightuserdata(L, &threadTableKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_rawgeti(L, -1, 0);
    c->mainThread = lua_tothread(L, -1);
    lua_pop(L, 1);
    // The record rides on the coroutine's own stack: it lives exactly as long as the thread.
    luaL_getmetatable(co, MetatableName);
    lua_setmetatable(co, -2);
    // The record's environment holds the thread, so the thread still exists when the
    // record is finalised and a suspended coroutine can be unwound then.
    lua_createtable(co, 1, 0);
    lua_pushthread(co);
    lua_rawseti(co, -2, 1);
    lua_setfenv(co, -2);
    lua_pushvalue(L, -2); // the thread
    lua_pushlightuserdata(L, c);
    lua_rawset(L, -3);
    lua_pop(L, 1); // the table; the thread stays on top
    lua_pushvalue(L, 1);
    lua_xmove(L, co, 1);
    return 1;
}

int coResume(lua_State* L) {
    Coroutine* c = checkCoroutine(L, 1);
    const int n = resumeCoroutine(L, c, lua_gettop(L) - 1);
    if (n < 0) {
        lua_pushboolean(L, 0);
        lua_insert(L, -2);
        return 2;
    }
    lua_pushboolean(L, 1);
    lua_insert(L, -(n + 1));
    return n + 1;
}

int coYield(lua_State* L) {
    Coroutine* c = running;
    if (!c || c->thread != L)
        return luaL_error(L, "attempt to yield from outside a coroutine");
    if (!c->killing) {
        c->transfer = lua_gettop(L);
        c->status = Status::Suspended;
        c->fiber->suspend();
    }
    if (c->killing) {
        lua_sethook(L, &killHook, LUA_MASKCOUNT, 1);
        return luaL_error(L, CollectedMessage);
    }
    return c->transfer;
}

int coStatus(lua_State* L) {
    lua_State* thread = lua_tothread(L, 1);
    luaL_argcheck(L, thread, 1, "coroutine expected");
    Coroutine* c = lookup(L, thread);
    const char* text = "suspended";
    if (!c) {
        // The main thread: running unless a coroutine of its state runs above it.
        text = running && running->mainThread == thread ? "normal" : "running";
    } else {
        switch (c->status) {
        case Status::Suspended: text = "suspended"; break;
        case Status::Running: text = "running"; break;
        case Status::Normal: text = "normal"; break;
        case Status::Dead: text = "dead"; break;
        }
    }
    lua_pushstring(L, text);
    return 1;
}

int coRunning(lua_State* L) {
    if (running && running->thread == L)
        lua_pushthread(L);
    else
        lua_pushnil(L);
    return 1;
}

int coWrapCall(lua_State* L) {
    Coroutine* c = lookup(L, lua_tothread(L, lua_upvalueindex(1)));
    const int n = resumeCoroutine(L, c, lua_gettop(L));
    if (n < 0) {
        if (lua_isstring(L, -1)) {
            luaL_where(L, 1);
            lua_insert(L, -2);
            lua_concat(L, 2);
        }
        return lua_error(L);
    }
    return n;
}

int coWrap(lua_State* L) {
    coCreate(L);
    lua_pushcclosure(L, &coWrapCall, 1);
    return 1;
}

} // namespace

void CoroutineLibrary::install(lua_State* L) {
    luaL_newmetatable(L, MetatableName);
    lua_pushcfunction(L, &gcCoroutine);
    lua_setfield(L, -2, "__gc");
    lua_pop(L, 1);

    // thread -> record, weak in its keys; index 0 holds the main thread.
    lua_pushlightuserdata(L, &threadTableKey);
    lua_newtable(L);
    lua_newtable(L);
    lua_pushstring(L, "k");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_pushthread(L);
    lua_rawseti(L, -2, 0);
    lua_rawset(L, LUA_REGISTRYINDEX);

    lua_getglobal(L, "coroutine");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setglobal(L, "coroutine");
    }
    const luaL_Reg functions[] = {{"create", &coCreate}, {"resume", &coResume}, {"yield", &coYield},
                                  {"status", &coStatus}, {"wrap", &coWrap},     {"running", &coRunning}};
    for (const luaL_Reg& f : functions) {
        lua_pushcfunction(L, f.func);
        lua_setfield(L, -2, f.name);
    }
    lua_pushboolean(L, 1);
    lua_setfield(L, -2, "coco");
    lua_pop(L, 1);
}

lua_State* CoroutineLibrary::mainThreadOf(lua_State* L) {
    lua_pushlightuserdata(L, &threadTableKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_State* main = nullptr;
    if (lua_istable(L, -1)) {
        lua_rawgeti(L, -1, 0);
        main = lua_tothread(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return main;
}

bool CoroutineLibrary::isSuspended(lua_State* thread) {
    if (!lua_checkstack(thread, 3))
        return false;
    const Coroutine* c = lookup(thread, thread);
    return c && c->status == Status::Suspended;
}

lua_State* CoroutineLibrary::runningThread(lua_State* mainThread) {
    if (running && running->mainThread == mainThread)
        return running->thread;
    return mainThread;
}

} // namespace wexaAnimation
