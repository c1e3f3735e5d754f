/*
 * Writes RGBA pictures to image files through OpenImageIO, choosing the writer by file name and
 * deleting any file left half-written.
 */
#include "view/OffscreenImageFile.h"

#include <OpenImageIO/imageio.h>

#include <cstdio>
#include <memory>

bool isWritableImageName(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    // The suffix must follow the last slash: "dir.d/frame" has its dot before the slash and is
    // refused without asking OpenImageIO.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    std::unique_ptr<OIIO::ImageOutput> out = OIIO::ImageOutput::create(path);
    return static_cast<bool>(out);
}

bool writeOffscreenPicture(const std::string& path, const OffscreenPicture& picture, int quality, std::string& error) {
    std::unique_ptr<OIIO::ImageOutput> out = OIIO::ImageOutput::create(path);
    if (!out) {
        error = "no image format is known for the name " + path + " (use .png, .jpg, .tif or .exr)";
        OIIO::geterror(); // the library's own message is kept per thread: clear it
        return false;
    }
    // Alpha is kept only when the picture has it and the format can store it; otherwise three
    // channels are written.
    const bool alpha = picture.withAlpha && out->supports("alpha");
    const int channels = alpha ? 4 : 3;
    const std::string format = out->format_name();
    OIIO::ImageSpec spec(picture.width, picture.height, channels,
                         format == "openexr" ? OIIO::TypeDesc::HALF : OIIO::TypeDesc::UINT8);
    if (alpha)
        spec.alpha_channel = 3;
    if (format == "jpeg")
        spec.attribute("CompressionQuality", quality);
    if (format == "openexr")
        spec.attribute("oiio:ColorSpace", "sRGB");
    if (!out->open(path, spec)) {
        error = "cannot write " + path + ": " + out->geterror();
        return false;
    }
    // From the 4-byte pixels, with their alpha or without.
    const OIIO::stride_t pixelStride = 4;
    // The source always has 4 bytes per pixel, so with 3 channels these strides skip each alpha
    // byte.
    const OIIO::stride_t rowStride = static_cast<OIIO::stride_t>(picture.width) * 4;
    bool ok = out->write_image(OIIO::TypeDesc::UINT8, picture.rgba.data(), pixelStride, rowStride);
    if (!ok)
        error = "cannot write " + path + ": " + out->geterror();
    // A close error is reported only when the write itself succeeded, which keeps the first
    // reason.
    if (!out->close() && ok) {
        ok = false;
        error = "cannot finish " + path + ": " + out->geterror();
    }
    if (!ok)
        std::remove(path.c_str());
    return ok;
}
