# Rewrites a generated binding file so that each method checks for a null `self` right after
# reading it, before its other arguments are converted. The check raises a script error, which
# leaves the function without running destructors: arguments converted before it (strings)
# would otherwise never be freed.
#   cmake -DFILE=<generated .cpp> -P SelfCheckFirst.cmake
file(READ "${FILE}" text)
set(self_line "(  [^\n]* self = [^\n]*;\n)")
set(arguments "((  [^\n]+ = [^\n]*;\n)+)")
set(check "(#ifndef TOLUA_RELEASE\n  if \\(!self\\) tolua_error\\(tolua_S,\"invalid 'self' in function '[^']*'\", NULL\\);\n#endif\n)")
string(REGEX REPLACE "${self_line}${arguments}${check}" "\\1\\4\\2" text "${text}")
file(WRITE "${FILE}" "${text}")
