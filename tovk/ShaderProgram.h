// Compiles and links the compositor's GLSL program through the ARB shader-object interface,
// reporting compile and link failures on standard error.
#ifndef TOVK_SHADERPROGRAM_H
#define TOVK_SHADERPROGRAM_H

namespace tovk {

// The linked program object, or 0 when compiling or linking failed.
unsigned int createShader(const char* vertexSource, const char* fragmentSource);

void deleteShaderProgram(unsigned int program);

} // namespace tovk

#endif
