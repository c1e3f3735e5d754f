/*
 * Replays DomeMesh data as immediate-mode GL, with one glBegin/glEnd per group. v runs on across
 * groups, so groupSizes {4, 4} with 2D coordinates start the second group at texture offset 8 and
 * position offset 12.
 */
#include "view/MeshGL.h"

#include <epoxy/gl.h>

#include <cstddef>

namespace wexaMedia {

void emitMesh(const DomeMesh::MeshData& mesh) {
    const GLenum mode = mesh.primitive == DomeMesh::MeshData::Primitive::QuadStrip ? GL_QUAD_STRIP : GL_QUADS;
    const auto texSize = static_cast<std::size_t>(mesh.texCoordSize);
    std::size_t v = 0;
    for (const int size : mesh.groupSizes) {
        glBegin(mode);
        for (int i = 0; i < size; ++i, ++v) {
            const float* tc = mesh.texCoords.data() + v * texSize;
            if (texSize == 3)
                glTexCoord3fv(tc);
            else
                glTexCoord2fv(tc);
            glVertex3fv(mesh.positions.data() + v * 3);
        }
        glEnd();
    }
}

} // namespace wexaMedia
