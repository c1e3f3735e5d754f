// Compiles and links the compositor's GLSL program through the ARB shader-object interface,
// reporting compile and link failures on standard error.
#ifndef TOVK_SHADERPROGRAM_H
#define TOVK_SHADERPROGRAM_H

#include "util/GlObject.h"

namespace tovk {

// The linked program object, or an empty handle when compiling or linking failed.
wexaUtil::GlProgram createShader(const char* vertexSource, const char* fragmentSource);

} // namespace tovk

#endif
