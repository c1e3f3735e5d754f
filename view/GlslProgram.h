#pragma once
// Building GLSL programs from source text and drawing the quad that covers the viewport, for
// the sky's per-pixel programs. A current GL context is needed.
#include "util/GlObject.h"

#include <string>

namespace wexaMedia {

// The program of the two shaders; an empty handle when either does not compile or the two do
// not link.
wexaUtil::GlProgram linkGlslProgram(const std::string& vertexSource, const std::string& fragmentSource);

// GLSL text declaring sourceCb and sourceCr (units 1 and 2, beside `source` on unit 0 holding
// Y) and `vec4 planesAt(vec2 st)`: the JPEG's full-range Y, Cb and Cr at st as RGB.
const char* planarSourceGlsl();

// One quad with its corners at the viewport's corners in normalised device coordinates.
void drawViewportQuad();

} // namespace wexaMedia
