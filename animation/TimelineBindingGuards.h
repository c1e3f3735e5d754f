#pragma once
// Timeline:delete() with one more check than the generated form: a timeline cannot be
// destroyed by a statement that it is itself running (a frame script, a key, a recording);
// that call raises an error instead.
#include "ScriptObjectDelete.h"
#include "Timeline.h"

#include <lua.hpp>
#include <tolua++.h>

#define TOLUA_DISABLE_tolua_timeline_wexaAnimation_Timeline_delete00
static int tolua_timeline_wexaAnimation_Timeline_delete00(lua_State* tolua_S) {
    tolua_Error tolua_err;
    if (!tolua_isusertype(tolua_S, 1, "wexaAnimation::Timeline", 0, &tolua_err) || !tolua_isnoobj(tolua_S, 2, &tolua_err)) {
        tolua_error(tolua_S, "#ferror in function 'delete'.", &tolua_err);
        return 0;
    }
    auto* self = static_cast<wexaAnimation::Timeline*>(tolua_tousertype(tolua_S, 1, 0));
    if (!self)
        tolua_error(tolua_S, "invalid 'self' in function 'delete'", nullptr);
    if (self->isBusy())
        return luaL_error(tolua_S, "cannot delete the timeline while it runs this code");
    wexaAnimation::deleteFromScript(tolua_S, self);
    return 0;
}
