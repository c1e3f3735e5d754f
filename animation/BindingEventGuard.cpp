#include "animation/BindingEventGuard.h"

#include <lua.hpp>

namespace wexaAnimation {

namespace {

// Calls the original event (upvalue 1) with exactly the arguments the language passes it
// (upvalue 2 of them: missing ones nil, extra ones dropped), and returns what it returns.
int paddedEvent(lua_State* L) {
    lua_settop(L, static_cast<int>(lua_tointeger(L, lua_upvalueindex(2))));
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// Calls the original collector (upvalue 1) only for a userdata whose metatable is the one
// this event belongs to (upvalue 2), as the garbage collector does.
int collectorEvent(lua_State* L) {
    if (lua_type(L, 1) != LUA_TUSERDATA || !lua_getmetatable(L, 1))
        return 0;
    const bool own = lua_rawequal(L, -1, lua_upvalueindex(2)) != 0;
    lua_pop(L, 1);
    if (!own)
        return 0;
    lua_settop(L, 1);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, 1, 0);
    return 0;
}

bool isGuard(lua_State* L, int index) {
    const lua_CFunction f = lua_tocfunction(L, index);
    return f == paddedEvent || f == collectorEvent;
}

// Wraps one event of the metatable at the top of the stack, if it is an unguarded C function.
void wrapEvent(lua_State* L, const char* name, int wantedArguments) {
    lua_pushstring(L, name);
    lua_rawget(L, -2);
    if (!lua_iscfunction(L, -1) || isGuard(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    if (wantedArguments > 0) {
        lua_pushinteger(L, wantedArguments);
        lua_pushcclosure(L, paddedEvent, 2);
    } else {
        lua_pushvalue(L, -2); // the metatable itself
        lua_pushcclosure(L, collectorEvent, 2);
    }
    lua_pushstring(L, name);
    lua_insert(L, -2);
    lua_rawset(L, -3);
}

// The table at the top of the stack, seen as a metatable.
void guardMetatable(lua_State* L) {
    wrapEvent(L, "__index", 2);
    wrapEvent(L, "__newindex", 3);
    wrapEvent(L, "__gc", 0);
}

} // namespace

void guardBindingEvents(lua_State* L) {
    // Metatables of the bound types are kept in the registry.
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX) != 0) {
        if (lua_istable(L, -1))
            guardMetatable(L);
        lua_pop(L, 1);
    }
    // The globals table and the module tables in it have module metatables.
    if (lua_getmetatable(L, LUA_GLOBALSINDEX)) {
        guardMetatable(L);
        lua_pop(L, 1);
    }
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
        if (lua_istable(L, -1) && lua_getmetatable(L, -1)) {
            guardMetatable(L);
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
}

} // namespace wexaAnimation
