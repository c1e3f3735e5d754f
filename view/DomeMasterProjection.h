#pragma once
// The flat dome-master layout's GL set-up, shared by the renderer and the sky: the disc
// fills the largest centred square of a viewport rectangle, seen through an orthographic
// projection (y downwards) with the unit disc scaled to the square.
#include <epoxy/gl.h>

namespace wexaMedia {

// Viewport := the largest square centred in (x, y, width, height); projection orthographic
// -0.5..0.5 (top edge +0.5 at the bottom), near 0.01, far 100; model-view translated to
// z = -5 and scaled by 0.5; lighting off; colour opaque white.
void setDomeMasterProjection(GLint x, GLint y, GLint width, GLint height);

} // namespace wexaMedia
