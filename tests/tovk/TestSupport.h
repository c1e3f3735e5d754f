// Helpers of the libtovk tests: a temporary folder, known pictures, distortion-map encoding and
// drawing a picture as the host's frame.
#ifndef TOVK_TESTS_TESTSUPPORT_H
#define TOVK_TESTS_TESTSUPPORT_H

#include "tests/support/DistortionMapPixel.h"
#include "tests/support/TempDir.h"

#include <functional>
#include <string>
#include <vector>

using varnelTest::TempDir;

// RGBA bytes, rows bottom-up (OpenGL order), pixel (x, y) = (4x, 4y, 128, 255) by default.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;

    static Picture gradient(int width, int height);
    // Four quadrants: bottom-left red, bottom-right green, top-left blue, top-right white.
    static Picture quadrants(int width, int height);
    static Picture solid(int width, int height, unsigned char r, unsigned char g, unsigned char b);
    const unsigned char* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Draws the picture into the current framebuffer with its pixel (0, 0) at the window's (0, 0).
void drawPicture(const Picture& picture);

// Writes an 8-bit RGB image (first row = top) whose pixel (x, row) is given by `pixel`.
bool writeImage(const std::string& path, int width, int height,
                const std::function<void(int x, int row, unsigned char rgb[3])>& pixel);

// The largest difference of colour channels (RGB) between two pixels.
int channelDifference(const unsigned char* a, const unsigned char* b);

#endif
