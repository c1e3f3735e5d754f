// The pbuffer mode-string parser and the attribute lists it builds.
#include "tovk/PBuffer.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

using namespace tovk;

// Each helper builds a throwaway PBuffer from the mode string, with the second constructor
// argument false as everywhere in these tests, and returns one of its two attribute lists. Every
// list is key and value pairs ended by a single 0.
std::vector<int> pixelFormat(const char* mode) {
    return PBuffer(mode, false).getPixelFormatAttributes();
}
std::vector<int> pbufferList(const char* mode) {
    return PBuffer(mode, false).getPBufferAttributes();
}

// Traced cases: a bare "depth" gives DEPTH_BITS 1, and "rgb" gives no ALPHA_BITS pair.
// "ati_float=16" switches the pixel type to TYPE_RGBA_FLOAT with 16 bits a channel, while
// "float=32" keeps TYPE_RGBA and adds FLOAT_COMPONENTS. An empty mode leaves only the two leading
// pairs. "mipmap" alone adds PIXEL_TYPE but no MIPMAP_TEXTURE, because the pbuffer list gains
// texture pairs only after a texture token.
TEST(PBufferModeTest, AttributeListsOfTypicalModes) {
    struct Case {
        const char* mode;
        std::vector<int> pixelFormat;
        std::vector<int> pbuffer;
    };
    const Case cases[] = {
        {"rgba depth",
         {pb::DRAW_TO_PBUFFER, 1, pb::SUPPORT_OPENGL, 1, pb::PIXEL_TYPE, pb::TYPE_RGBA, pb::DEPTH_BITS, 1, pb::RED_BITS,
          8, pb::GREEN_BITS, 8, pb::BLUE_BITS, 8, pb::ALPHA_BITS, 8, 0},
         {pb::LARGEST_PBUFFER, 1, 0}},
        {"rgb ati_float=16 depth texture2D",
         {pb::DRAW_TO_PBUFFER, 1, pb::SUPPORT_OPENGL, 1, pb::PIXEL_TYPE, pb::TYPE_RGBA_FLOAT, pb::DEPTH_BITS, 1,
          pb::BIND_TO_TEXTURE_RGB, 1, pb::RED_BITS, 16, pb::GREEN_BITS, 16, pb::BLUE_BITS, 16, 0},
         {pb::LARGEST_PBUFFER, 1, pb::TEXTURE_TARGET, pb::TEXTURE_2D, pb::TEXTURE_FORMAT, pb::TEXTURE_RGB, 0}},
        {"float=32 rgba texture2D",
         {pb::DRAW_TO_PBUFFER, 1, pb::SUPPORT_OPENGL, 1, pb::PIXEL_TYPE, pb::TYPE_RGBA, pb::FLOAT_COMPONENTS, 1,
          pb::BIND_TO_TEXTURE_RECTANGLE_FLOAT_RGBA, 1, pb::RED_BITS, 32, pb::GREEN_BITS, 32, pb::BLUE_BITS, 32,
          pb::ALPHA_BITS, 32, 0},
         {pb::LARGEST_PBUFFER, 1, pb::TEXTURE_TARGET, pb::TEXTURE_RECTANGLE, pb::TEXTURE_FORMAT, pb::TEXTURE_FLOAT_RGBA,
          0}},
        {"rgba depth textureCUBE mipmap",
         {pb::DRAW_TO_PBUFFER, 1, pb::SUPPORT_OPENGL, 1, pb::PIXEL_TYPE, pb::TYPE_RGBA, pb::DEPTH_BITS, 1,
          pb::BIND_TO_TEXTURE_RGBA, 1, pb::RED_BITS, 8, pb::GREEN_BITS, 8, pb::BLUE_BITS, 8, pb::ALPHA_BITS, 8, 0},
         {pb::LARGEST_PBUFFER, 1, pb::TEXTURE_TARGET, pb::TEXTURE_CUBE_MAP, pb::TEXTURE_FORMAT, pb::TEXTURE_RGBA,
          pb::MIPMAP_TEXTURE, 1, 0}},
        {"rgb stencil=4 samples=4 aux=2 double depth=24 textureRECT=depth",
         {pb::DRAW_TO_PBUFFER,
          1,
          pb::SUPPORT_OPENGL,
          1,
          pb::PIXEL_TYPE,
          pb::TYPE_RGBA,
          pb::STENCIL_BITS,
          8,
          pb::SAMPLE_BUFFERS,
          1,
          pb::SAMPLES,
          4,
          pb::AUX_BUFFERS,
          2,
          pb::DOUBLE_BUFFER,
          1,
          pb::DEPTH_BITS,
          24,
          pb::BIND_TO_TEXTURE_RGB,
          1,
          pb::BIND_TO_TEXTURE_DEPTH,
          1,
          pb::RED_BITS,
          8,
          pb::GREEN_BITS,
          8,
          pb::BLUE_BITS,
          8,
          0},
         {pb::LARGEST_PBUFFER, 1, pb::TEXTURE_TARGET, pb::TEXTURE_RECTANGLE, pb::TEXTURE_FORMAT, pb::TEXTURE_RGB,
          pb::DEPTH_TEXTURE_FORMAT, pb::TEXTURE_DEPTH_COMPONENT, 0}},
        {"", {pb::DRAW_TO_PBUFFER, 1, pb::SUPPORT_OPENGL, 1, 0}, {pb::LARGEST_PBUFFER, 1, 0}},
        {"mipmap",
         {pb::DRAW_TO_PBUFFER, 1, pb::SUPPORT_OPENGL, 1, pb::PIXEL_TYPE, pb::TYPE_RGBA, 0},
         {pb::LARGEST_PBUFFER, 1, 0}},
    };
    // The trace names the mode, so a failing comparison says which case broke.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(pixelFormat(c.mode), c.pixelFormat);
        EXPECT_EQ(pbufferList(c.mode), c.pbuffer);
    }
}

// Components are counted over the whole mode, whatever the token order: "rgba alpha" and "alpha
// rgb" both give 4. Repeating a token adds nothing, so "rgb rgb" stays at 3. "depth" names no
// colour and gives 0.
TEST(PBufferModeTest, ColourTokensCountComponents) {
    const struct {
        const char* mode;
        int components;
    } cases[] = {
        {"rgba alpha", 4}, {"alpha rgb", 4}, {"rgb rgb", 3}, {"r", 1},     {"rg", 2},
        {"r rgb", 4},      {"rgba rgb", 4},  {"rg rg", 2},   {"depth", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(PBuffer(c.mode, false).getNumComponents(), c.components);
    }
    EXPECT_EQ(PBuffer("ati_float=16", false).getBitsPerComponent(), 16);
    // Values read as atoi reads them, those beyond an int clamped.
    EXPECT_EQ(PBuffer("ati_float=abc", false).getBitsPerComponent(), 0);
    // An "=" followed by nothing gives 1, the same value a bare flag such as "depth" puts in the
    // attribute list; "abc" gives 0 because atoi stops at the first non-digit.
    EXPECT_EQ(PBuffer("ati_float=", false).getBitsPerComponent(), 1);
    EXPECT_EQ(PBuffer("ati_float=99999999999999999999", false).getBitsPerComponent(), INT_MAX);
    // A null mode is accepted and stored as an empty string rather than kept as null.
    EXPECT_EQ(PBuffer(nullptr, false).getMode(), "");
}

} // namespace
