#include "tovk/HdrCodec.h"

#include "tovk/HdrImageInput.h"
#include "tovk/HdrImageOutput.h"

#include <OpenImageIO/imageio.h>

namespace tovk {

namespace {

OIIO::ImageInput* createHdrInput() {
    return new HdrImageInput;
}
OIIO::ImageOutput* createHdrOutput() {
    return new HdrImageOutput;
}

} // namespace

void registerHdrCodec() {
    static const char* extensions[] = {"hdr", nullptr};
    // The image library keeps the first codec declared for a format name. Declaring again is
    // harmless; what counts is that the declaration comes before its own catalogue is built,
    // which the load-time registration below makes sure of.
    OIIO::declare_imageio_format("hdr", createHdrInput, extensions, createHdrOutput, extensions, "tovk RGBE");
}

namespace {
// Runs when libtovk is loaded, before the host can have opened any image.
__attribute__((constructor)) void registerHdrCodecAtLoad() {
    registerHdrCodec();
}
} // namespace

} // namespace tovk
