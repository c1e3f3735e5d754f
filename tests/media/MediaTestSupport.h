#pragma once
// Shared helpers of the media tests: a temporary folder (also made HOME, so the environment
// configuration is written there), picture files written with OpenImageIO, and texture
// read-back.
#include "tests/support/TempDir.h"
#include "tests/support/TempHome.h"

#include <epoxy/gl.h>

#include <OpenImageIO/imageio.h>

#include <fstream>
#include <string>
#include <vector>

// A fresh lower-case folder under the system's temporary folder, removed with its contents.
using TempFolder = varnelTest::TempDir;

// RGB pixel helpers: colour of a pixel as 0xRRGGBB.
inline unsigned rgbAt(const std::vector<unsigned char>& pixels, int index, int channels = 3) {
    const unsigned char* p = pixels.data() + static_cast<std::size_t>(index) * channels;
    return (unsigned(p[0]) << 16) | (unsigned(p[1]) << 8) | unsigned(p[2]);
}

// width x height RGB picture whose pixel (x, y) is colour(x, y) (0xRRGGBB).
template <typename F>
std::vector<unsigned char> makePicture(int width, int height, F colour) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned c = colour(x, y);
            unsigned char* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 3;
            p[0] = static_cast<unsigned char>(c >> 16);
            p[1] = static_cast<unsigned char>(c >> 8);
            p[2] = static_cast<unsigned char>(c);
        }
    return pixels;
}

// Writes 8-bit pixels (top row first) to path with OpenImageIO; the format follows the suffix.
inline bool writePicture(const std::string& path, int width, int height, int channels,
                         const std::vector<unsigned char>& pixels) {
    auto out = OIIO::ImageOutput::create(path);
    if (!out)
        return false;
    OIIO::ImageSpec spec(width, height, channels, OIIO::TypeUInt8);
    spec.attribute("oiio:UnassociatedAlpha", 1); // the bytes given are straight alpha
    if (path.size() > 4 && (path.substr(path.size() - 4) == ".jpg" || path.substr(path.size() - 4) == ".JPG"))
        spec.attribute("CompressionQuality", 100);
    return out->open(path, spec) && out->write_image(OIIO::TypeUInt8, pixels.data()) && out->close();
}

inline bool writeSolid(const std::string& path, int width, int height, unsigned colour) {
    return writePicture(path, width, height, 3, makePicture(width, height, [&](int, int) { return colour; }));
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Level 0 of a 2D-style texture target (or cube face) as tightly packed RGB rows, row 0 first.
inline std::vector<unsigned char> readTexture(GLenum bindTarget, GLuint texture, GLenum imageTarget, int& width,
                                              int& height) {
    glBindTexture(bindTarget, texture);
    glGetTexLevelParameteriv(imageTarget, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(imageTarget, 0, GL_TEXTURE_HEIGHT, &height);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(imageTarget, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Makes a temporary HOME for the whole test program (the environment configuration writes
// its global.ini under the user's documents folder).
class TemporaryHome : public varnelTest::TempHome {
public:
    TemporaryHome() : TempHome(WorkingDirectory::Keep) {}
};
