#include "tovk/MapImage.h"

#include "tovk/Diagnostics.h"

#include <OpenImageIO/imagebuf.h>
#include <OpenImageIO/imagebufalgo.h>

#include <algorithm>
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
    OIIO::ImageBuf source(path);
    if (!source.init_spec(path, 0, 0))
        return failed(path, source.geterror());
    // A map larger than the largest texture cannot be drawn; refuse it from its header, before
    // its pixels are decoded into memory.
    const OIIO::ImageSpec& header = source.spec();
    if (header.width > maxSize || header.height > maxSize)
        return failed(path, std::to_string(header.width) + " x " + std::to_string(header.height) +
                                " pixels is larger than the largest texture (" + std::to_string(maxSize) + ")");
    if (!source.read(0, 0, true, OIIO::TypeDesc::UINT8))
        return failed(path, source.geterror());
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
