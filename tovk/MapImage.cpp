#include "tovk/MapImage.h"

#include <epoxy/gl.h>

#include <OpenImageIO/imagebuf.h>
#include <OpenImageIO/imagebufalgo.h>

#include <algorithm>

namespace tovk {

bool MapImage::load(const char* path) {
    if (!path || !*path)
        return false;
    OIIO::ImageBuf source(path);
    // A map larger than the largest texture cannot be drawn; refuse it from its header, before
    // its pixels are decoded into memory.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (!source.init_spec(path, 0, 0) || source.spec().width > maxSize || source.spec().height > maxSize) {
        source.geterror();
        return false;
    }
    if (!source.read(0, 0, true, OIIO::TypeDesc::UINT8)) {
        source.geterror();
        return false;
    }
    const OIIO::ImageSpec& spec = source.spec();
    if (spec.width <= 0 || spec.height <= 0 || spec.nchannels <= 0)
        return false;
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
        if (!OIIO::ImageBufAlgo::channels(converted, source, count, OIIO::cspan<int>(order, count))) {
            converted.geterror();
            return false;
        }
        image = &converted;
    }
    width = image->spec().width;
    height = image->spec().height;
    channels = image->spec().nchannels;
    pixels.assign(static_cast<size_t>(width) * height * channels, 0);
    return image->get_pixels(OIIO::ROI(0, width, 0, height, 0, 1, 0, channels), OIIO::TypeDesc::UINT8, pixels.data());
}

unsigned int MapImage::createTexture() const {
    if (pixels.empty())
        return 0;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    const GLenum format = channels == 4 ? GL_RGBA : GL_RGB;
    // Four bytes a texel samples faster than three on software renderers; a grey RGB map
    // keeps one byte a texel and reads back the same through the luminance format.
    bool grey = channels == 3;
    for (size_t i = 0; grey && i < pixels.size(); i += 3)
        grey = pixels[i] == pixels[i + 1] && pixels[i] == pixels[i + 2];
    // Row 0 of the texture (t = 0) is the map's first stored row.
    if (grey) {
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        std::vector<unsigned char> luminance(static_cast<size_t>(width) * height);
        for (size_t i = 0; i < luminance.size(); ++i)
            luminance[i] = pixels[i * 3];
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE8, width, height, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                     luminance.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, format, GL_UNSIGNED_BYTE, pixels.data());
    }
    glPopClientAttrib();
    return texture;
}

bool MapImage::isWhite(int x, int row, int w, int h) const {
    for (int r = row; r < row + h && r < height; ++r) {
        const unsigned char* p = pixels.data() + (static_cast<size_t>(r) * width + x) * channels;
        const int count = std::min(w, width - x) * channels;
        for (int i = 0; i < count; ++i)
            if (p[i] != 255)
                return false;
    }
    return true;
}

} // namespace tovk
