#pragma once
// Argument types of the timeline's script bindings. A TimelinePath accepts only a real
// string (not a number), so that Timeline:addKey(frame, value, mode) is never taken for the
// form Timeline:addKey(path, frame, value): numbers would otherwise pass as paths.
#include <lua.hpp>
#include <tolua++.h>

#include <cstdlib>
#include <string>

typedef std::string TimelinePath;

inline int tolua_istimelinepath(lua_State* L, int lo, int def, tolua_Error* err) {
    if (def && lua_gettop(L) < std::abs(lo))
        return 1;
    if (lua_type(L, lo) == LUA_TSTRING)
        return 1;
    err->index = lo;
    err->array = 0;
    err->type = "string";
    return 0;
}

#define tolua_totimelinepath(L, n, d) tolua_tocppstring(L, n, d)
#define tolua_pushtimelinepath(L, s) tolua_pushcppstring(L, s)
