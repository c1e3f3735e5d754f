/*
 * Sets the fixed-function viewport, projection and model-view for the two flat layouts; each call
 * leaves GL_MODELVIEW as the matrix mode.
 */
#include "view/DomeMasterProjection.h"

#include "view/CentredSquare.h"

#include <algorithm>

namespace wexaMedia {

void setDomeMasterProjection(GLint x, GLint y, GLint width, GLint height) {
    const CentredSquare square = centredSquare(x, y, width, height);
    glViewport(square.x, square.y, square.width, square.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom +0.5 and top -0.5 turn y downwards; scaleX and scaleY widen the extent to cover the
    // extra viewport pixel.
    glOrtho(-0.5 * square.scaleX, 0.5 * square.scaleX, 0.5 * square.scaleY, -0.5 * square.scaleY, 0.01, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -5.0f);
    glScalef(0.5f, 0.5f, 0.5f);
    glDisable(GL_LIGHTING);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void setPanoramaProjection(GLint width, GLint height) {
    // The largest 2:1 rectangle centred in the view, to the unit square (y down).
    const double w = std::min(static_cast<double>(width), 2.0 * height);
    const double h = w / 2.0;
    const double x0 = (width - w) / 2.0;
    const double y0 = (height - h) / 2.0;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A zero width or height makes w zero; the projection then stays identity instead of dividing
    // by zero.
    if (w > 0.0)
        glOrtho(-x0 / w, (width - x0) / w, 1.0 + y0 / h, -y0 / h, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

} // namespace wexaMedia
