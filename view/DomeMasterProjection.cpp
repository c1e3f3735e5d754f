#include "view/DomeMasterProjection.h"

#include <algorithm>

namespace wexaMedia {

void setDomeMasterProjection(GLint x, GLint y, GLint width, GLint height) {
    const GLint side = std::min(width, height);
    glViewport(x + (width - side) / 2, y + (height - side) / 2, side, side);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-0.5, 0.5, 0.5, -0.5, 0.01, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -5.0f);
    glScalef(0.5f, 0.5f, 0.5f);
    glDisable(GL_LIGHTING);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

} // namespace wexaMedia
