#pragma once
// The flat layouts' GL set-up, shared by the renderer and the sky. The dome-master disc fills
// the largest centred square of a viewport rectangle, seen through an orthographic projection
// (y downwards) with the unit disc scaled to the square; the unwrapped panorama fills the
// largest centred 2:1 rectangle of the view.
#include <epoxy/gl.h>

namespace wexaMedia {

// Viewport := the largest square centred in (x, y, width, height), exactly (see
// CentredSquare); projection orthographic -0.5..0.5 over the square (top edge +0.5 at the
// bottom), near 0.01, far 100; model-view translated to z = -5 and scaled by 0.5; lighting
// off; colour opaque white.
void setDomeMasterProjection(GLint x, GLint y, GLint width, GLint height);

// Viewport := the whole view; projection orthographic with the largest centred 2:1 rectangle
// at x 0..1 (left to right) and y 0..1 (top to bottom); model-view identity; lighting off;
// colour opaque white.
void setPanoramaProjection(GLint width, GLint height);

} // namespace wexaMedia
