/*
 * Uploads a planar decoded picture into three one-channel textures and binds them on units 0 to 2.
 * upload() walks the planes, which are packed one after another in the picture's pixel array. It
 * makes new texture storage only when a plane's size changes, otherwise overwrites the old
 * contents, and restores the previous 2-D binding afterwards. release() drops the textures, so the
 * next upload creates them afresh.
 */
#include "media/PlaneTextures.h"

#include "media/TightUnpack.h"

#include <epoxy/gl.h>

namespace wexaMedia {

bool PlaneTextures::supported() {
    // GL_R8 textures with GL_RED data need GL 3.0 or the texture_rg extension.
    return epoxy_gl_version() >= 30 || epoxy_has_gl_extension("GL_ARB_texture_rg");
}

void PlaneTextures::upload(const DecodedImage& image) {
    // An interleaved picture leaves the textures as they were.
    if (!image.planar)
        return;
    TightUnpack unpack;
    GLint previous = 0;
    // The binding on the active unit is saved so that the caller's texture is bound again once the
    // planes are uploaded.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    const unsigned char* plane = image.pixels.data();
    for (int i = 0; i < 3; ++i) {
        // The Y plane's padding beyond the picture is left out, so that coordinates 0 to 1
        // span the picture in every plane.
        const unsigned planeWidth = i == 0 ? image.width : image.planeWidth[i];
        const unsigned planeHeight = i == 0 ? image.height : image.planeHeight[i];
        const auto w = static_cast<GLsizei>(planeWidth), h = static_cast<GLsizei>(planeHeight);
        // The row length is the stored plane width, so GL skips each row's padding whenever the
        // uploaded width is smaller, as it can be for the Y plane.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(image.planeWidth[i]));
        // A missing texture or a changed size gets fresh storage; an unchanged size reuses it
        // through glTexSubImage2D.
        if (!planes_[i] || width_[i] != planeWidth || height_[i] != planeHeight) {
            planes_[i] = wexaUtil::makeGlTexture();
            glBindTexture(GL_TEXTURE_2D, planes_[i].get());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, plane);
            width_[i] = planeWidth;
            height_[i] = planeHeight;
        } else {
            glBindTexture(GL_TEXTURE_2D, planes_[i].get());
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RED, GL_UNSIGNED_BYTE, plane);
        }
        // Planes lie back to back at their stored sizes, so the next plane starts after this
        // plane's whole padded area; for example, a stored 1920 x 1088 Y plane puts Cb at byte
        // 2088960.
        plane += static_cast<std::size_t>(image.planeWidth[i]) * image.planeHeight[i];
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
}

void PlaneTextures::bind() const {
    // Counting down leaves unit 0 active when the loop ends.
    for (int i = 2; i >= 0; --i) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + i));
        glBindTexture(GL_TEXTURE_2D, planes_[static_cast<std::size_t>(i)].get());
    }
    // glEnable acts on the active unit, so only unit 0 has GL_TEXTURE_2D enabled.
    glEnable(GL_TEXTURE_2D);
}

void PlaneTextures::unbind() const {
    // Only units 1 and 2 are cleared; unit 0 keeps its texture, is made active again and has
    // texturing disabled.
    for (int i = 2; i >= 1; --i) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + i));
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_TEXTURE_2D);
}

void PlaneTextures::release() {
    for (auto& plane : planes_)
        plane.reset();
    for (int i = 0; i < 3; ++i)
        width_[i] = height_[i] = 0;
}

} // namespace wexaMedia
