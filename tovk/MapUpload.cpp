/*
 * Hands the plain map data to OpenGL on the current context. createMapTexture uploads the pixels
 * as a texture, and picks a one-byte luminance texture when every RGB pixel is grey. The two
 * compilers each record their geometry into one display list. A map without pixels gives an empty
 * texture, and a list that tests false is returned without being filled.
 */
#include "tovk/MapUpload.h"

#include <epoxy/gl.h>

namespace tovk {

wexaUtil::GlTexture createMapTexture(const MapImage& map) {
    if (map.pixels.empty())
        return {};
    wexaUtil::GlTexture texture = wexaUtil::makeGlTexture();
    glBindTexture(GL_TEXTURE_2D, texture.get());
    // The pixel-store state is pushed and popped so the caller's unpack settings survive.
    // Alignment 1 is needed because packed RGB rows need not be a multiple of four bytes: width 5
    // gives 15.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    const GLenum format = map.channels == 4 ? GL_RGBA : GL_RGB;
    // Four bytes a texel samples faster than three on software renderers; a grey RGB map keeps
    // one byte a texel and reads back the same through the luminance format.
    bool grey = map.channels == 3;
    // The first pixel whose three bytes differ ends the scan; a four-channel map is never treated
    // as grey.
    for (size_t i = 0; grey && i < map.pixels.size(); i += 3)
        grey = map.pixels[i] == map.pixels[i + 1] && map.pixels[i] == map.pixels[i + 2];
    if (grey) {
        std::vector<unsigned char> luminance(static_cast<size_t>(map.width) * map.height);
        for (size_t i = 0; i < luminance.size(); ++i)
            luminance[i] = map.pixels[i * 3];
        // Only the first byte of each pixel is kept, so (128, 128, 128) becomes 128.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE8, map.width, map.height, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                     luminance.data());
    } else {
        // The internal format is RGBA8 for both three- and four-channel maps; for RGB data OpenGL
        // fills alpha with 1.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, map.width, map.height, 0, format, GL_UNSIGNED_BYTE, map.pixels.data());
    }
    glPopClientAttrib();
    return texture;
}

wexaUtil::GlDisplayLists compileDistortionMesh(const DistortionMesh& mesh) {
    wexaUtil::GlDisplayLists list(1);
    if (!list)
        return list;
    const size_t strip = mesh.stripLength();
    glNewList(list.base(), GL_COMPILE);
    // Only whole strips are drawn: a trailing partial strip is left out, and an empty mesh gives
    // an empty list.
    for (size_t start = 0; start + strip <= mesh.vertices.size(); start += strip) {
        glBegin(GL_QUAD_STRIP);
        for (size_t i = start; i < start + strip; ++i) {
            const MeshVertex& v = mesh.vertices[i];
            glTexCoord2f(v.s, v.t);
            glVertex3f(v.x, v.y, 0.0f);
        }
        glEnd();
    }
    glEndList();
    return list;
}

wexaUtil::GlDisplayLists compileBlendQuads(const std::vector<BlendQuad>& quads) {
    wexaUtil::GlDisplayLists list(1);
    if (!list)
        return list;
    glNewList(list.base(), GL_COMPILE);
    glBegin(GL_QUADS);
    // Corners run around the rectangle in one turn, as GL_QUADS needs, so a quad from s 0 to 1
    // spans x -0.5 to 0.5.
    for (const BlendQuad& q : quads) {
        glTexCoord2f(q.s0, q.t0);
        glVertex3f(q.s0 - 0.5f, q.t0 - 0.5f, -1.0f);
        glTexCoord2f(q.s1, q.t0);
        glVertex3f(q.s1 - 0.5f, q.t0 - 0.5f, -1.0f);
        glTexCoord2f(q.s1, q.t1);
        glVertex3f(q.s1 - 0.5f, q.t1 - 0.5f, -1.0f);
        glTexCoord2f(q.s0, q.t1);
        glVertex3f(q.s0 - 0.5f, q.t1 - 0.5f, -1.0f);
    }
    glEnd();
    glEndList();
    return list;
}

} // namespace tovk
