#pragma once
// Script:delete() with one more check than the generated form: an engine cannot be destroyed
// by code that runs in its own Lua state (the state would be closed under the running code);
// that call raises an error instead.
#include "animation/CoroutineLibrary.h"
#include "animation/Script.h"
#include "animation/ScriptObjectDelete.h"

#include <lua.hpp>
#include <tolua++.h>

#define TOLUA_DISABLE_tolua_script_Script_delete00
static int tolua_script_Script_delete00(lua_State* tolua_S) {
    return wexaAnimation::deleteFromScriptUnless<Script>(
        tolua_S, "Script",
        [tolua_S](Script* self) {
            return self->isRunning() || wexaAnimation::CoroutineLibrary::mainThreadOf(tolua_S) == self->state();
        },
        "cannot delete the script engine that runs this code");
}
