#pragma once
// Whole-number arguments of the script bindings: script numbers are doubles, and a double
// outside the int range has no int value. Such arguments are truncated toward zero and held
// to the int range (NaN reads as 0), so a huge frame number means the last possible frame
// rather than an arbitrary one. The type check and its error texts are those of any number.
#include <lua.hpp>
#include <tolua++.h>

#include "util/ClampToInt.h"


inline int tolua_isvarnelint(lua_State* L, int lo, int def, tolua_Error* err) {
    return tolua_isnumber(L, lo, def, err);
}

inline int tolua_tovarnelint(lua_State* L, int narg, lua_Number def) {
    return wexaUtil::clampToInt(tolua_tonumber(L, narg, def));
}

#define tolua_pushvarnelint(L, value) tolua_pushnumber(L, value)
