#pragma once
// Guards the event functions that the binding runtime puts into its metatables against calls
// a script can make directly, such as `Script.__index(Script)`, `getmetatable(_G).__newindex(_G, 1)`
// or `Timeline.__gc(1)`. The runtime reads its arguments without checking that they are
// there or of the right kind, and such calls crashed the program. An index event now gets
// exactly an object and a key, an assignment event an object, a key and a value (nil when
// missing, extra arguments dropped); a collector event acts only on a userdata whose
// metatable it belongs to. Calls through the language itself are
// unchanged.
struct lua_State;

namespace wexaAnimation {

// Wraps the events of every binding metatable found in the registry, of the globals table's
// metatable and of the metatables of tables held in globals. Safe to call again after more
// bindings were opened: events already wrapped are left as they are.
void guardBindingEvents(lua_State* L);

} // namespace wexaAnimation
