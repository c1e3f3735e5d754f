#include "media/MovieFrameTransfer.h"

#include "media/MovieDecoder.h"

namespace wexaMedia {

namespace {

// Tightly packed unpack state and the given unpack buffer (0: client memory) for one upload;
// the caller's state and binding come back afterwards.
class UnpackScope {
public:
    explicit UnpackScope(GLuint buffer) {
        glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &previous_);
        if (static_cast<GLuint>(previous_) != buffer)
            glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer);
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
        glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
        buffer_ = buffer;
    }
    ~UnpackScope() {
        glPopClientAttrib();
        if (static_cast<GLuint>(previous_) != buffer_)
            glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(previous_));
    }
    UnpackScope(const UnpackScope&) = delete;
    UnpackScope& operator=(const UnpackScope&) = delete;

private:
    GLint previous_ = 0;
    GLuint buffer_ = 0;
};

} // namespace

unsigned movieBytesPerPixel(GLenum format) {
    return format == GL_RGBA || format == GL_BGRA ? 4u : 3u;
}

bool pixelBuffersAvailable() {
    return epoxy_gl_version() >= 21 || epoxy_has_gl_extension("GL_ARB_pixel_buffer_object");
}

void MovieFrameTransfer::allocate(std::size_t bytes, bool usePixelBuffer) {
    reset();
    if (!usePixelBuffer || bytes == 0 || !pixelBuffersAvailable())
        return;
    buffer_ = wexaUtil::makeGlBuffer();
    bytes_ = bytes;
    UnpackScope scope(buffer_.get());
    glBufferData(GL_PIXEL_UNPACK_BUFFER, static_cast<GLsizeiptr>(bytes_), nullptr, GL_STREAM_DRAW);
}

void MovieFrameTransfer::reset() {
    buffer_.reset();
    bytes_ = 0;
}

bool MovieFrameTransfer::stepThroughBuffer(MovieDecoder& decoder, const Upload& upload) {
    UnpackScope scope(buffer_.get());
    // A plain write-only map of the same storage every frame: on Mesa's software driver the
    // upload has finished reading it by now, and handing out fresh storage instead (an
    // invalidating map or orphaning) costs the page faults of a whole new picture each frame.
    void* mapped = glMapBuffer(GL_PIXEL_UNPACK_BUFFER, GL_WRITE_ONLY);
    if (!mapped)
        return false;
    const bool copied = decoder.copyFrame(static_cast<unsigned char*>(mapped));
    // Unmapping fails when the buffer's contents were lost meanwhile: nothing to upload then.
    const bool intact = glUnmapBuffer(GL_PIXEL_UNPACK_BUFFER) == GL_TRUE;
    decoder.frameDone();
    if (copied && intact)
        upload(nullptr);
    return true;
}

bool MovieFrameTransfer::step(MovieDecoder& decoder, const Upload& upload) {
    bool taken = false;
    if (decoder.isFrameReady()) {
        taken = buffer_ && stepThroughBuffer(decoder, upload);
        if (!taken) {
            const unsigned char* pixels = decoder.frameData();
            if (pixels) {
                UnpackScope scope(0);
                upload(pixels);
            }
            decoder.frameDone();
            taken = true;
        }
    }
    decoder.frameDone();
    return taken;
}

} // namespace wexaMedia
