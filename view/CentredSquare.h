#pragma once
// The largest square centred in a viewport rectangle, as the centred-square views (the flat
// dome master, a cube face) draw it. When the rectangle's sides differ by an odd number of
// pixels the exact square starts half a pixel into a pixel; GL viewports are whole pixels, so
// the viewport is then one pixel wider (or taller) than the square, centred on it, and the
// projection's extent along that axis grows by the same factor.
#include <epoxy/gl.h>

namespace wexaMedia {

struct CentredSquare {
    GLint x = 0, y = 0, width = 0, height = 0; // the viewport to set
    double scaleX = 1.0, scaleY = 1.0;         // the viewport's size over the square's side
};

CentredSquare centredSquare(GLint x, GLint y, GLint width, GLint height);

} // namespace wexaMedia
