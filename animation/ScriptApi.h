#pragma once
// The whole script API in one place: everything the script engine installs into its Lua
// state when it starts, and the links it makes between the engine, the state manager and the
// animation tick.
class Script;

namespace wexaAnimation {

// Opens every binding group (Script, StateContainer and StateManager, wexaAnimation.GlobalTime,
// wexaAnimation.Object, Property and Timeline) in the engine's Lua state; defines the globals
// `GlobalTime` and `Timeline`, which always give the current clock and timeline (creating
// them on first read), and `State`, the state manager; lets the state manager's lock flag
// gate the engine's evaluations and the state manager run its text in the engine; and has
// the animation tick step the timeline. Called by every engine that starts.
void installScriptApi(Script& engine);

} // namespace wexaAnimation
