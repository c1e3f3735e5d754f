#pragma once
// Script:delete() with one more check than the generated form: an engine cannot be destroyed
// by code that runs in its own Lua state (the state would be closed under the running code);
// that call raises an error instead.
#include "CoroutineLibrary.h"
#include "Script.h"
#include "ScriptObjectDelete.h"

#include <lua.hpp>
#include <tolua++.h>

#define TOLUA_DISABLE_tolua_script_Script_delete00
static int tolua_script_Script_delete00(lua_State* tolua_S) {
    tolua_Error tolua_err;
    if (!tolua_isusertype(tolua_S, 1, "Script", 0, &tolua_err) || !tolua_isnoobj(tolua_S, 2, &tolua_err)) {
        tolua_error(tolua_S, "#ferror in function 'delete'.", &tolua_err);
        return 0;
    }
    Script* self = static_cast<Script*>(tolua_tousertype(tolua_S, 1, 0));
    if (!self)
        tolua_error(tolua_S, "invalid 'self' in function 'delete'", nullptr);
    if (self->isRunning() || wexaAnimation::CoroutineLibrary::mainThreadOf(tolua_S) == self->state())
        return luaL_error(tolua_S, "cannot delete the script engine that runs this code");
    wexaAnimation::deleteFromScript(tolua_S, self);
    return 0;
}
