#include "media/MovieFrameTransfer.h"

#include "media/MovieDecoder.h"
#include "media/TightUnpack.h"

namespace wexaMedia {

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
    TightUnpack scope(buffer_.get());
    glBufferData(GL_PIXEL_UNPACK_BUFFER, static_cast<GLsizeiptr>(bytes_), nullptr, GL_STREAM_DRAW);
}

void MovieFrameTransfer::reset() {
    buffer_.reset();
    bytes_ = 0;
}

bool MovieFrameTransfer::stepThroughBuffer(MovieDecoder& decoder, const Upload& upload) {
    TightUnpack scope(buffer_.get());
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
                TightUnpack scope(0);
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
