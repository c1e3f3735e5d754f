/*
 * Builds known pictures as RGBA bytes with rows bottom-up, puts them on screen as the host's
 * frame, writes RGB images to disk and measures how far two pixels differ. Bottom-up is the order
 * drawPicture passes to glDrawPixels, so a picture's pixel (x, y) lands on window pixel (x, y).
 * writeImage instead takes rows top-down, which is the order OpenImageIO writes scanlines.
 */
#include "tests/tovk/TestSupport.h"

#include <epoxy/gl.h>

#include <OpenImageIO/imageio.h>

#include <cmath>
#include <cstdlib>

// Red grows with x and green with y, each scaled so that the last column or row reaches 255. Width
// 256 gives red equal to x; width 64 gives 129 at x = 32. Width and height must be at least 2,
// because both minus one are divisors.
Picture Picture::gradient(int width, int height) {
    Picture p;
    p.width = width;
    p.height = height;
    p.rgba.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* px = &p.rgba[(static_cast<size_t>(y) * width + x) * 4];
            px[0] = static_cast<unsigned char>(x * 255 / (width - 1));
            px[1] = static_cast<unsigned char>(y * 255 / (height - 1));
            px[2] = 128;
            px[3] = 255;
        }
    return p;
}

// The quadrant index is 2 for the upper half plus 1 for the right half, which picks red, green,
// blue or white. With odd sizes the middle column goes right and the middle row goes up; width 5
// puts x = 2 on the right.
Picture Picture::quadrants(int width, int height) {
    Picture p;
    p.width = width;
    p.height = height;
    p.rgba.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* px = &p.rgba[(static_cast<size_t>(y) * width + x) * 4];
            const bool right = x >= width / 2, top = y >= height / 2;
            const unsigned char colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
            const int index = (top ? 2 : 0) + (right ? 1 : 0);
            px[0] = colours[index][0];
            px[1] = colours[index][1];
            px[2] = colours[index][2];
            px[3] = 255;
        }
    return p;
}

// Alpha is always 255.
Picture Picture::solid(int width, int height, unsigned char r, unsigned char g, unsigned char b) {
    Picture p;
    p.width = width;
    p.height = height;
    p.rgba.resize(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < p.rgba.size(); i += 4) {
        p.rgba[i] = r;
        p.rgba[i + 1] = g;
        p.rgba[i + 2] = b;
        p.rgba[i + 3] = 255;
    }
    return p;
}

// The enable bits are saved, so depth test and blending return to their previous state. The unpack
// alignment of 1 is outside that save and stays set. glWindowPos2i puts the raster position at the
// window origin without passing through the matrices.
void drawPicture(const Picture& picture) {
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glWindowPos2i(0, 0);
    glDrawPixels(picture.width, picture.height, GL_RGBA, GL_UNSIGNED_BYTE, picture.rgba.data());
    glPopAttrib();
}

// The callback fills row 0 first, and OpenImageIO writes that row as the top scanline. The result
// is false when no writer exists for the path or when opening, writing or closing fails; the &&
// chain stops at the first failure.
bool writeImage(const std::string& path, int width, int height,
                const std::function<void(int, int, unsigned char[3])>& pixel) {
    std::vector<unsigned char> data(static_cast<size_t>(width) * height * 3);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x)
            pixel(x, row, &data[(static_cast<size_t>(row) * width + x) * 3]);
    auto out = OIIO::ImageOutput::create(path);
    if (!out)
        return false;
    OIIO::ImageSpec spec(width, height, 3, OIIO::TypeDesc::UINT8);
    return out->open(path, spec) && out->write_image(OIIO::TypeDesc::UINT8, data.data()) && out->close();
}

// Alpha is not compared. (10, 200, 30) against (12, 190, 30) gives 10.
int channelDifference(const unsigned char* a, const unsigned char* b) {
    int worst = 0;
    for (int c = 0; c < 3; ++c)
        worst = std::max(worst, std::abs(static_cast<int>(a[c]) - static_cast<int>(b[c])));
    return worst;
}
