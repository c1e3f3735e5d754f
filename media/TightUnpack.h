#pragma once
// Unpacks tightly packed rows for the duration of one upload, from client memory or from the
// given pixel-unpack buffer, whatever pixel-store state or unpack buffer the rest of the
// program left bound; both come back afterwards. A current GL context is needed for its
// whole life.
#include <epoxy/gl.h>

namespace wexaMedia {

class TightUnpack {
public:
    explicit TightUnpack(GLuint buffer = 0) : buffer_(buffer) {
        glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &previous_);
        if (static_cast<GLuint>(previous_) != buffer_)
            glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer_);
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
        glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    }
    ~TightUnpack() {
        glPopClientAttrib();
        if (static_cast<GLuint>(previous_) != buffer_)
            glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(previous_));
    }
    TightUnpack(const TightUnpack&) = delete;
    TightUnpack& operator=(const TightUnpack&) = delete;

private:
    GLuint buffer_ = 0;
    GLint previous_ = 0;
};

} // namespace wexaMedia
