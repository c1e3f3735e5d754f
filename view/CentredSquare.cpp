/*
 * Computes the centred square viewport, one pixel wider or taller when the sides differ by an odd
 * count.
 */
#include "view/CentredSquare.h"

#include <algorithm>

namespace wexaMedia {

CentredSquare centredSquare(GLint x, GLint y, GLint width, GLint height) {
    const GLint side = std::min(width, height);
    CentredSquare square;
    square.x = x + (width - side) / 2;
    square.y = y + (height - side) / 2;
    // For 101 x 100 at (0, 0): side 100, x 0, width 101, scaleX 1.01; a side of zero leaves both
    // scales at 1.
    square.width = side + (width - side) % 2;
    square.height = side + (height - side) % 2;
    if (side > 0) {
        square.scaleX = static_cast<double>(square.width) / side;
        square.scaleY = static_cast<double>(square.height) / side;
    }
    return square;
}

} // namespace wexaMedia
