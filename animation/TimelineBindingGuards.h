#pragma once
// Timeline:delete() with one more check than the generated form: a timeline cannot be
// destroyed by a statement that it is itself running (a frame script, a key, a recording);
// that call raises an error instead.
#include "animation/ScriptObjectDelete.h"
#include "animation/Timeline.h"

#include <lua.hpp>
#include <tolua++.h>

#define TOLUA_DISABLE_tolua_timeline_wexaAnimation_Timeline_delete00
static int tolua_timeline_wexaAnimation_Timeline_delete00(lua_State* tolua_S) {
    return wexaAnimation::deleteFromScriptUnless<wexaAnimation::Timeline>(
        tolua_S, "wexaAnimation::Timeline", [](wexaAnimation::Timeline* self) { return self->isBusy(); },
        "cannot delete the timeline while it runs this code");
}
