#pragma once
// How the script bindings destroy an object that a script deletes (its `delete` method, or
// the collector of an object the script owns). Besides destroying the object, the script's
// handle to it is emptied and forgotten, so that:
// - a later call through the same handle raises "invalid 'self' ..." instead of reaching
//   freed memory;
// - the collector of a script-owned object that was deleted by hand does not delete it again;
// - a new object that happens to get the same address gets a handle of its own.
// Included by every binding group after the binding runtime's header, whose macro it replaces.
#include <lua.hpp>
#include <tolua++.h>

namespace wexaAnimation {

// Forgets the address `object` in the binding runtime's registry table `table` (keyed by
// address), if there is such a table.
inline void forgetScriptAddress(lua_State* L, int tableIndex, const void* object) {
    if (!lua_istable(L, tableIndex))
        return;
    lua_pushlightuserdata(L, const_cast<void*>(object));
    lua_pushnil(L);
    lua_rawset(L, tableIndex < 0 ? tableIndex - 2 : tableIndex);
}

// Empties the handle at stack index 1 when it holds `object`, then destroys the object.
template <typename T>
void deleteFromScript(lua_State* L, T* object) {
    if (object && lua_type(L, 1) == LUA_TUSERDATA) {
        void** handle = static_cast<void**>(lua_touserdata(L, 1));
        if (*handle == object) {
            *handle = nullptr;
            // One handle per address: kept in the class's "tolua_ubox" table, or the registry's.
            if (lua_getmetatable(L, 1)) {
                lua_pushstring(L, "tolua_ubox");
                lua_rawget(L, -2);
                if (!lua_istable(L, -1)) {
                    lua_pop(L, 1);
                    lua_pushstring(L, "tolua_ubox");
                    lua_rawget(L, LUA_REGISTRYINDEX);
                }
                forgetScriptAddress(L, -1, object);
                lua_pop(L, 2);
            }
            // Objects the script owns are listed with their collector by address.
            lua_pushstring(L, "tolua_gc");
            lua_rawget(L, LUA_REGISTRYINDEX);
            forgetScriptAddress(L, -1, object);
            lua_pop(L, 1);
        }
    }
    delete object;
}

// The `delete` method with one more check than the generated form: the checks of the
// generated form (self of the bound type typeName, nothing after it), then, when
// refuse(self) is true, the error `refusal` instead of the deletion.
template <typename T, typename Refuse>
int deleteFromScriptUnless(lua_State* L, const char* typeName, Refuse refuse, const char* refusal) {
    tolua_Error error;
    if (!tolua_isusertype(L, 1, typeName, 0, &error) || !tolua_isnoobj(L, 2, &error)) {
        tolua_error(L, "#ferror in function 'delete'.", &error);
        return 0;
    }
    T* self = static_cast<T*>(tolua_tousertype(L, 1, 0));
    if (!self)
        tolua_error(L, "invalid 'self' in function 'delete'", nullptr);
    if (refuse(self))
        return luaL_error(L, "%s", refusal);
    deleteFromScript(L, self);
    return 0;
}

} // namespace wexaAnimation

#undef Mtolua_delete
#define Mtolua_delete(EXP) wexaAnimation::deleteFromScript(tolua_S, EXP)
