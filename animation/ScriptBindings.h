#pragma once
// Registration of the generated script bindings, one group per class family. Each opens the
// script API of its classes in the given Lua state; installScriptApi (ScriptApi.h) opens them
// all when an engine starts.
struct lua_State;

int tolua_script_open(lua_State* L);   // Script, __g_bResult, the WAIT_ constants
int tolua_state_open(lua_State* L);    // StateContainer, StateManager
int tolua_time_open(lua_State* L);     // wexaAnimation.GlobalTime
int tolua_timeline_open(lua_State* L); // wexaAnimation.Object, Property, Timeline
