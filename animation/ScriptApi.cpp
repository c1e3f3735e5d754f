#include "animation/ScriptApi.h"

#include "animation/AnimationTick.h"
#include "animation/BindingEventGuard.h"
#include "animation/GlobalTime.h"
#include "animation/Script.h"
#include "animation/ScriptBindings.h"
#include "animation/StateManager.h"
#include "animation/Timeline.h"

#include <lua.hpp>
#include <tolua++.h>

namespace wexaAnimation {

namespace {

// Getters of the globals `GlobalTime` and `Timeline`: read through the globals table's
// variable table, so a script always reaches the current object, also after the one it
// had was deleted and a fresh one took over.
int currentClock(lua_State* L) {
    tolua_pushusertype(L, GlobalTime::instance(), "wexaAnimation::GlobalTime");
    return 1;
}

int currentTimeline(lua_State* L) {
    tolua_pushusertype(L, Timeline::instance(), "wexaAnimation::Timeline");
    return 1;
}

void defineSingletonGlobals(lua_State* L) {
    tolua_module(L, nullptr, 1);
    tolua_beginmodule(L, nullptr);
    // No setter: a script that assigns the name keeps its own value there, as with any global.
    tolua_variable(L, "GlobalTime", currentClock, nullptr);
    tolua_variable(L, "Timeline", currentTimeline, nullptr);
    tolua_endmodule(L);
}

} // namespace

void installScriptApi(Script& engine) {
    lua_State* L = engine.state();
    tolua_script_open(L);
    tolua_state_open(L);
    tolua_time_open(L);
    tolua_timeline_open(L);
    defineSingletonGlobals(L);
    guardBindingEvents(L);

    engine.setLockQuery([] {
        const StateManager* manager = StateManager::existing();
        return manager && manager->isLocked();
    });
    StateManager::setEvaluator([](const std::string& text) { Script::instance()->eval(text); });
    setTimelineStep([] { Timeline::instance()->update(); });

    engine.eval("State = StateManager:instance();", true, true);
}

} // namespace wexaAnimation
