#include "tovk/MapImage.h"

#include "tovk/Diagnostics.h"

#include <OpenImageIO/imagebuf.h>
#include <OpenImageIO/imagebufalgo.h>
#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <string>

namespace tovk {

namespace {

bool failed(const char* path, const std::string& reason) {
    printDiagnostic(std::string("tovk: cannot load the map ") + path, reason);
    return false;
}

} // namespace

bool MapImage::load(const char* path, int maxSize) {
    if (!path || !*path)
        return false;
    // Only regular files go to the image library: some of its readers, handed a folder or a
    // device, read on without end or ask for gigabytes.
    std::error_code fileError;
    if (std::filesystem::exists(path, fileError) && !std::filesystem::is_regular_file(path, fileError))
        return failed(path, "not a regular file");
    auto input = OIIO::ImageInput::open(path);
    if (!input)
        return failed(path, OIIO::geterror());
    // A map larger than the largest texture cannot be drawn; refuse it from its header, before
    // its pixels are decoded into memory.
    const OIIO::ImageSpec& header = input->spec();
    if (header.width > maxSize || header.height > maxSize)
        return failed(path, std::to_string(header.width) + " x " + std::to_string(header.height) +
                                " pixels is larger than the largest texture (" + std::to_string(maxSize) + ")");
    if (header.width <= 0 || header.height <= 0 || header.nchannels <= 0)
        return failed(path, "the image has no pixels");
    OIIO::ImageBuf source(OIIO::ImageSpec(header.width, header.height, header.nchannels, OIIO::TypeDesc::UINT8));
    // A damaged file can come back as a partly filled picture with only an error message (a
    // JPEG cut short): such a map would warp or blend by made-up values, so it is refused too.
    const bool read = input->read_image(0, 0, 0, header.nchannels, OIIO::TypeDesc::UINT8, source.localpixels()) &&
                      !input->has_error();
    const std::string error = input->geterror();
    if (!read)
        return failed(path, error.empty() ? std::string("the pixels cannot be read") : error);
    const OIIO::ImageSpec& spec = source.spec();
    if (spec.width <= 0 || spec.height <= 0 || spec.nchannels <= 0)
        return failed(path, "the image has no pixels");
    // Grey maps spread to RGB; anything beyond RGBA is dropped.
    OIIO::ImageBuf converted;
    const OIIO::ImageBuf* image = &source;
    if (spec.nchannels != 3 && spec.nchannels != 4) {
        int order[4] = {0, 1, 2, 3};
        int count = 3;
        if (spec.nchannels == 1) {
            order[1] = order[2] = 0;
        } else if (spec.nchannels == 2) {
            order[1] = order[2] = 0;
            order[3] = 1;
            count = 4;
        } else {
            count = 4;
        }
        if (!OIIO::ImageBufAlgo::channels(converted, source, count, OIIO::cspan<int>(order, count)))
            return failed(path, converted.geterror());
        image = &converted;
    }
    width = image->spec().width;
    height = image->spec().height;
    channels = image->spec().nchannels;
    pixels.assign(static_cast<size_t>(width) * height * channels, 0);
    if (!image->get_pixels(OIIO::ROI(0, width, 0, height, 0, 1, 0, channels), OIIO::TypeDesc::UINT8, pixels.data()))
        return failed(path, image->geterror());
    return true;
}

bool MapImage::isWhite(int x, int row, int w, int h) const {
    for (int r = row; r < row + h && r < height; ++r) {
        const unsigned char* p = pixel(x, r);
        const int count = std::min(w, width - x) * channels;
        for (int i = 0; i < count; ++i)
            if (p[i] != 255)
                return false;
    }
    return true;
}

} // namespace tovk
