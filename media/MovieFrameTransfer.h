#pragma once
// MovieFrameTransfer: takes the picture a movie decoder has ready and hands it to a texture
// upload, once per drawn frame on the GL thread. With a pixel-unpack buffer the decoder
// converts the picture straight into the mapped buffer and GL reads it from there; without
// one GL reads the decoder's own converted picture. Either way the picture is converted once
// and not copied again on the GL thread.
#include "util/GlObject.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <functional>

namespace wexaMedia {

class MovieDecoder;

// Bytes a pixel of an 8-bit upload in format: 4 for GL_RGBA and GL_BGRA, else 3.
unsigned movieBytesPerPixel(GLenum format);

// Whether this GL context has pixel-unpack buffers (GL_ARB_pixel_buffer_object or GL 2.1).
bool pixelBuffersAvailable();

// Where an upload reads pixel bytes from: base + offset in client memory, or, when base is
// null, offset into the bound pixel-unpack buffer.
inline const void* pixelSource(const unsigned char* base, std::size_t offset) {
    return base ? static_cast<const void*>(base + offset) : reinterpret_cast<const void*>(offset);
}

class MovieFrameTransfer {
public:
    // Receives the picture: pixelSource(pixels, offset) addresses its bytes (rows top first,
    // unpadded). It runs with tightly packed unpack state and, on the buffer path, the
    // pixel-unpack buffer bound.
    using Upload = std::function<void(const unsigned char* pixels)>;

    // Makes a pixel-unpack buffer of bytes when usePixelBuffer is true (and the context has
    // them); otherwise the transfer goes through client memory.
    void allocate(std::size_t bytes, bool usePixelBuffer);
    // Deletes the buffer (GL thread).
    void reset();
    bool hasPixelBuffer() const { return static_cast<bool>(buffer_); }

    // One update: when the decoder has a picture ready, passes it to upload and tells the
    // decoder it is done with it; then tells the decoder it is done once more in every case,
    // so that a decoder is never held longer than one update. True when a picture was taken.
    bool step(MovieDecoder& decoder, const Upload& upload);

private:
    // Decodes into the mapped buffer and uploads from it; false when the buffer could not be
    // mapped (nothing was taken from the decoder then).
    bool stepThroughBuffer(MovieDecoder& decoder, const Upload& upload);

    wexaUtil::GlBuffer buffer_;
    std::size_t bytes_ = 0;
};

} // namespace wexaMedia
