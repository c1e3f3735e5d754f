/*
 * Sets up and drives the framebuffer-object render target. The constructor gives the result
 * texture its storage, adds a 24-bit depth renderbuffer, attaches both, and then rebinds whatever
 * framebuffer was bound before. activate records the host's framebuffer and points colour
 * attachment 0 at the requested texture target or cube face. deactivate and endRender bind that
 * recorded framebuffer again.
 */
#include "tovk/RttFboMethod.h"

namespace tovk {

RttFboMethod::RttFboMethod(const RttFormat& format)
    : RttMethod(format), framebuffer_(wexaUtil::makeGlFramebuffer()), depthBuffer(wexaUtil::makeGlRenderbuffer()) {
    // Saved so that setup leaves the caller's framebuffer bound, which may be a toolkit's own
    // object rather than 0.
    GLint previousFramebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer());
    const GLint internalFormat = format_.internalFormat();
    const int width = format_.width, height = format_.height;
    if (format_.target == GL_TEXTURE_2D) {
        glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format_.pixelFormat(), format_.pixelType(),
                     nullptr);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture(), 0);
    } else {
        static const GLenum faces[6] = {GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
                                        GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Z,
                                        GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Y};
        // Every face gets storage here, since activate may attach any one of them later.
        for (GLenum face : faces)
            glTexImage2D(face, 0, internalFormat, width, height, 0, format_.pixelFormat(), format_.pixelType(),
                         nullptr);
        // Attaches one face so the framebuffer has a colour attachment from the start; activate
        // attaches the face actually rendered.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, texture(), 0);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer->get());
    // The depth buffer takes the rendered size, not the power-of-two host size.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer->get());
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    // The host keeps drawing into its own framebuffer until rendering begins.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
}

void RttFboMethod::activate(GLenum target) {
    // Remember the host's framebuffer (a toolkit may draw its window into a framebuffer object
    // of its own) so that ending the rendering returns to it.
    GLint current = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &current);
    // If this object is already bound, as when activate runs twice, the saved host framebuffer is
    // kept rather than replaced by ours, so deactivate still returns to the host.
    if (static_cast<GLuint>(current) != framebuffer())
        hostFramebuffer = static_cast<GLuint>(current);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer());
    // Attached again on each call because the target may be a different cube face each time.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, texture(), 0);
}

void RttFboMethod::deactivate() {
    glBindFramebuffer(GL_FRAMEBUFFER, hostFramebuffer);
}

// Nothing to copy: the frame was drawn straight into the texture.
void RttFboMethod::endRender(GLenum) {
    deactivate();
}

} // namespace tovk
