#include "tovk/RttHostCopyMethods.h"

namespace tovk {

RttWindowMethod::RttWindowMethod(const RttFormat& format) : RttMethod(format) {
    const void* data = host.allocate(format_);
    glTexImage2D(GL_TEXTURE_2D, 0, format_.internalFormat(), format_.width, format_.height, 0, format_.pixelFormat(),
                 format_.pixelType(), data);
}

void RttWindowMethod::endRender(GLenum target) {
    copyToTexture(target);
}

void RttReadPixelMethod::copyToTexture(GLenum target) {
    void* data = host.data();
    if (!data)
        return;
    glBindTexture(target, texture());
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Read and upload the rendered size (the host copy has room for it), so that a frame of any
    // size fills the texture coordinates 0 to 1 as with the other methods.
    glReadPixels(0, 0, format_.width, format_.height, format_.pixelFormat(), format_.pixelType(), data);
    glTexImage2D(target, 0, format_.internalFormat(), format_.width, format_.height, 0, format_.pixelFormat(),
                 format_.pixelType(), data);
    glPopClientAttrib();
}

void copyFramebufferToTexture(GLuint texture, GLenum target, int width, int height) {
    glBindTexture(target, texture);
    glCopyTexSubImage2D(target, 0, 0, 0, 0, 0, width, height);
}

void RttCopySubTexMethod::copyToTexture(GLenum target) {
    copyFramebufferToTexture(texture(), target, format_.width, format_.height);
}

} // namespace tovk
