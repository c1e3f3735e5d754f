-- Binding generator hooks: script variables of the "wexa" kind read and write through the
-- class's getName/setName methods.
function get_property_methods_hook(ptype, name)
  if ptype == "wexa" then
    local cap = string.upper(string.sub(name, 1, 1)) .. string.sub(name, 2)
    return "get" .. cap, "set" .. cap
  end
end

-- A path argument that must be a real string (see TimelineBindingTypes.h).
_basic['TimelinePath'] = 'timelinepath'
_basic_ctype['timelinepath'] = 'const char*'

-- Whole numbers held to the int range when read (see ScriptNumbers.h).
_basic['int'] = 'varnelint'
_basic_ctype['varnelint'] = 'lua_Number'
