// The flat texture: target and padding choice, texture-matrix scale, padding content,
// upload-only re-creation, the size limits, and copying from the framebuffer.
#include "tests/support/EglOffscreen.h"
#include "tests/media/MediaTestSupport.h"
#include "media/TextureGL.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

using wexaMedia::TextureGL;

namespace {

// The texture matrix is reset to identity first, so what is read while bound is only what bind
// loads into it; the matrix mode goes back to GL_MODELVIEW before bind is called.
std::array<float, 16> textureMatrixWhileBound(TextureGL& texture) {
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    texture.bind();
    std::array<float, 16> m{};
    glGetFloatv(GL_TEXTURE_MATRIX, m.data());
    texture.unbind();
    return m;
}

// One size case: the picture size and whether rectangles are allowed, against the expected target,
// padded texture size and texture-matrix scale.
struct SizeCase {
    unsigned width, height;
    bool rectangleAllowed;
    GLenum target;
    unsigned textureWidth, textureHeight;
    float scaleX, scaleY; // expected diagonal of the texture matrix while bound
};

class TextureGLSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(TextureGLSizes, ChoosesTargetPaddingAndTextureMatrix) {
    EglOffscreen gl(64, 64);
    ASSERT_TRUE(gl.ok());
    const SizeCase c = GetParam();
    // Every byte is 200; only the chosen sizes are checked here, not the content.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(c.width) * c.height * 3, 200);
    TextureGL texture;
    texture.setRectangleTexturesAllowed(c.rectangleAllowed);
    texture.create(c.width, c.height, GL_RGB, GL_RGB, pixels.data());
    EXPECT_EQ(texture.target(), c.target);
    EXPECT_EQ(texture.textureWidth(), c.textureWidth);
    EXPECT_EQ(texture.textureHeight(), c.textureHeight);
    EXPECT_EQ(texture.width(), c.width);
    EXPECT_EQ(texture.height(), c.height);

    // For a padded 2D texture the scale is picture size over texture size (640 / 1024 = 0.625, 480
    // / 512 = 0.9375); for a rectangle it is the picture size itself (640, 480), since that target
    // is addressed in texels.
    const std::array<float, 16> m = textureMatrixWhileBound(texture);
    EXPECT_FLOAT_EQ(m[0], c.scaleX);
    EXPECT_FLOAT_EQ(m[5], c.scaleY);
    EXPECT_FLOAT_EQ(m[10], 1.0f);
    // unbind restored the matrix and the target is off again
    std::array<float, 16> after{};
    glGetFloatv(GL_TEXTURE_MATRIX, after.data());
    EXPECT_FLOAT_EQ(after[0], 1.0f);
    EXPECT_FLOAT_EQ(after[5], 1.0f);
    // After unbind the texture matrix must be identity again and the target disabled, or the state
    // would carry into later drawing.
    EXPECT_FALSE(glIsEnabled(c.target));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The cases include a 512 x 512 picture that gets a 2D texture at scale 1 although rectangles are
// allowed, a 16 x 16 one padded to 64 x 64, and an 8 x 8 one that gets a rectangle when allowed
// but is padded to 64 x 64 when not.
INSTANTIATE_TEST_SUITE_P(Sizes, TextureGLSizes,
                         ::testing::Values(SizeCase{640, 480, true, GL_TEXTURE_RECTANGLE_ARB, 640, 480, 640.0f, 480.0f},
                                           SizeCase{640, 480, false, GL_TEXTURE_2D, 1024, 512, 0.625f, 0.9375f},
                                           SizeCase{512, 512, true, GL_TEXTURE_2D, 512, 512, 1.0f, 1.0f},
                                           SizeCase{16, 16, true, GL_TEXTURE_2D, 64, 64, 0.25f, 0.25f},
                                           SizeCase{32, 256, true, GL_TEXTURE_2D, 64, 256, 0.5f, 1.0f},
                                           SizeCase{8, 8, true, GL_TEXTURE_RECTANGLE_ARB, 8, 8, 8.0f, 8.0f},
                                           SizeCase{8, 8, false, GL_TEXTURE_2D, 64, 64, 0.125f, 0.125f}));

TEST(TextureGL, PaddedTextureHoldsPictureThenEdgeGuardThenZeros) {
    EglOffscreen gl(64, 64);
    ASSERT_TRUE(gl.ok());
    const int w = 5, h = 3;
    // Red grows with x and green with y from 0x102030, so each pixel of the 5 x 3 picture has its
    // own colour and a misplaced pixel shows.
    const auto picture =
        makePicture(w, h, [](int x, int y) { return 0x102030u + unsigned(x) * 0x010000u + unsigned(y) * 0x000100u; });
    TextureGL texture;
    texture.setRectangleTexturesAllowed(false);
    texture.create(w, h, GL_RGB, GL_RGB, picture.data());
    int tw = 0, th = 0;
    const auto pixels = readTexture(GL_TEXTURE_2D, texture.texture(), GL_TEXTURE_2D, tw, th);
    ASSERT_EQ(tw, 64);
    ASSERT_EQ(th, 64);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            EXPECT_EQ(rgbAt(pixels, y * tw + x), rgbAt(picture, y * w + x)) << x << "," << y;
    // Guard column and row repeat the edge so filtering at the picture's edge stays clean.
    for (int y = 0; y < h; ++y)
        EXPECT_EQ(rgbAt(pixels, y * tw + w), rgbAt(picture, y * w + w - 1));
    for (int x = 0; x < w; ++x)
        EXPECT_EQ(rgbAt(pixels, h * tw + x), rgbAt(picture, (h - 1) * w + x));
    // One texel past the guard column, one past the guard row, and the last texel (63, 63) must
    // all be zero.
    EXPECT_EQ(rgbAt(pixels, 0 * tw + w + 1), 0u);
    EXPECT_EQ(rgbAt(pixels, (h + 1) * tw + 0), 0u);
    EXPECT_EQ(rgbAt(pixels, 63 * tw + 63), 0u);
}

TEST(TextureGL, CreateWithSameSizeAndFormatOnlyUploads) {
    EglOffscreen gl(64, 64);
    ASSERT_TRUE(gl.ok());
    TextureGL texture;
    std::vector<unsigned char> red(64 * 64 * 3, 0), green(64 * 64 * 3, 0);
    for (std::size_t i = 0; i < red.size(); i += 3) {
        red[i] = 255;
        green[i + 1] = 255;
    }
    texture.create(64, 64, GL_RGB, GL_RGB, red.data());
    // Mark the texture object: a re-created texture would get the default filter back.
    glBindTexture(GL_TEXTURE_2D, texture.texture());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);

    texture.create(64, 64, GL_RGB, GL_RGB, green.data());
    GLint filter = 0;
    glBindTexture(GL_TEXTURE_2D, texture.texture());
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_NEAREST);
    int tw = 0, th = 0;
    EXPECT_EQ(rgbAt(readTexture(GL_TEXTURE_2D, texture.texture(), GL_TEXTURE_2D, tw, th), 0), 0x00FF00u);

    // Null pixels, or another format, make a new texture object.
    texture.create(64, 64, GL_RGB, GL_RGB, nullptr);
    glBindTexture(GL_TEXTURE_2D, texture.texture());
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_LINEAR);
}

TEST(TextureGL, FitToMaxSizeKeepsAspect) {
    using Size = std::pair<unsigned, unsigned>;
    // The longer side is brought to the limit and the other is scaled and truncated: 1000 x 3000
    // at 2048 gives 2048 / 3000 × 1000 = 682.67, so 682.
    EXPECT_EQ(TextureGL::fitToMaxSize(8000, 4000, 4096), Size(4096, 2048));
    EXPECT_EQ(TextureGL::fitToMaxSize(1000, 3000, 2048), Size(682, 2048));
    EXPECT_EQ(TextureGL::fitToMaxSize(4096, 4096, 4096), Size(4096, 4096));
    EXPECT_EQ(TextureGL::fitToMaxSize(100, 50, 4096), Size(100, 50));
    // 10 × 4096 / 100000 is 0.4, which would truncate to 0; the result keeps at least one row.
    EXPECT_EQ(TextureGL::fitToMaxSize(100000, 10, 4096), Size(4096, 1));
    // paddedSize rounds up to a power of two of at least 64: 1 gives 64, 640 gives 1024, and 4096
    // stays.
    EXPECT_EQ(TextureGL::paddedSize(1), 64u);
    EXPECT_EQ(TextureGL::paddedSize(640), 1024u);
    EXPECT_EQ(TextureGL::paddedSize(4096), 4096u);
}

// With rectangles refused, a 5000 x 20 picture is shrunk to 4096 x 16 (20 × 4096 / 5000 = 16.38)
// and its height padded to 64.
TEST(TextureGL, PaddedPathScalesPicturesWiderThan4096InsteadOfRefusing) {
    EglOffscreen gl(64, 64);
    ASSERT_TRUE(gl.ok());
    const int w = 5000, h = 20;
    const auto picture = makePicture(w, h, [&](int x, int) { return x < w / 2 ? 0xFF0000u : 0x0000FFu; });
    TextureGL texture;
    texture.setRectangleTexturesAllowed(false);
    texture.create(w, h, GL_RGB, GL_RGB, picture.data());
    EXPECT_EQ(texture.target(), static_cast<GLenum>(GL_TEXTURE_2D));
    EXPECT_EQ(texture.width(), 4096u);
    EXPECT_EQ(texture.height(), 16u); // trunc(20 / 5000 * 4096)
    EXPECT_EQ(texture.textureWidth(), 4096u);
    EXPECT_EQ(texture.textureHeight(), 64u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    int tw = 0, th = 0;
    const auto pixels = readTexture(GL_TEXTURE_2D, texture.texture(), GL_TEXTURE_2D, tw, th);
    // Row 8 lies inside the 16 rows; column 10 is in the red left half and column 4085 in the blue
    // right half after the shrinking.
    EXPECT_EQ(rgbAt(pixels, 8 * tw + 10), 0xFF0000u);
    EXPECT_EQ(rgbAt(pixels, 8 * tw + 4085), 0x0000FFu);
}

TEST(TextureGL, CopyFromFramebufferOnlyIntoLargeEnoughTexture) {
    EglOffscreen gl(64, 64);
    ASSERT_TRUE(gl.ok());
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    TextureGL capture;
    // A texture with no pixels still has a size, which copyFromFramebuffer needs to receive the
    // copy.
    capture.create(32, 32, GL_RGB, GL_RGB, nullptr);
    capture.copyFromFramebuffer(32, 32);
    int tw = 0, th = 0;
    EXPECT_EQ(rgbAt(readTexture(capture.target(), capture.texture(), capture.target(), tw, th), 0), 0x00FF00u);

    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The copy is refused as a whole, so the texture keeps the green from the first copy and GL
    // reports no error.
    capture.copyFromFramebuffer(65, 16); // wider than the texture: ignored
    EXPECT_EQ(rgbAt(readTexture(capture.target(), capture.texture(), capture.target(), tw, th), 0), 0x00FF00u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A TextureGL never created has texture name 0; copying, binding and unbinding it must do
    // nothing.
    TextureGL empty;
    empty.copyFromFramebuffer(8, 8); // no texture: nothing happens
    empty.bind();
    empty.unbind();
    EXPECT_EQ(empty.texture(), 0u);
}

// Level 0 of a GL_TEXTURE_2D as RGBA bytes (alpha 255 for RGB textures), row 0 first.
std::vector<unsigned char> readTextureRgba(GLuint texture, int& width, int& height) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
    // With an alignment of 1 the rows are read back without padding, matching the width × height ×
    // 4 buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// One upload case: the picture size and format, and the padded 2D texture size expected for them.
struct UploadCase {
    unsigned width, height;
    GLenum format;
    unsigned textureWidth, textureHeight;
};

class TextureGLPaddedUpload : public ::testing::TestWithParam<UploadCase> {};

// An image sequence creates the texture once and then only uploads each new frame: the
// picture area and the one-pixel guard column and row (and their corner) must all come from
// the new frame, or the edge of the picture blends in the previous one.
TEST_P(TextureGLPaddedUpload, UploadReplacesThePictureAndItsGuardBorder) {
    EglOffscreen gl(64, 64);
    ASSERT_TRUE(gl.ok());
    const UploadCase c = GetParam();
    const unsigned bpp = c.format == GL_RGBA ? 4 : 3;
    // Each byte depends on x, y, channel and seed, wrapping at 256; the seeds 11 and 137 differ by
    // 126, so every byte of the second frame differs from the first and any texel left over from
    // the first frame is caught.
    const auto frame = [&](unsigned seed) {
        std::vector<unsigned char> pixels(static_cast<std::size_t>(c.width) * c.height * bpp);
        for (unsigned y = 0; y < c.height; ++y)
            for (unsigned x = 0; x < c.width; ++x)
                for (unsigned k = 0; k < bpp; ++k)
                    pixels[(static_cast<std::size_t>(y) * c.width + x) * bpp + k] =
                        static_cast<unsigned char>(seed + 3 * x + 5 * y + 40 * k);
        return pixels;
    };
    const auto first = frame(11), second = frame(137);

    TextureGL texture;
    texture.setRectangleTexturesAllowed(false);
    texture.create(c.width, c.height, c.format, c.format, first.data());
    ASSERT_EQ(texture.target(), static_cast<GLenum>(GL_TEXTURE_2D));
    ASSERT_EQ(texture.textureWidth(), c.textureWidth);
    ASSERT_EQ(texture.textureHeight(), c.textureHeight);
    // The texture name is kept so the check after upload can show that no new object was made.
    const GLuint name = texture.texture();
    texture.upload(second.data());
    EXPECT_EQ(texture.texture(), name); // the same texture object, only new content
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    int tw = 0, th = 0;
    const auto tex = readTextureRgba(texture.texture(), tw, th);
    ASSERT_EQ(tw, static_cast<int>(c.textureWidth));
    ASSERT_EQ(th, static_cast<int>(c.textureHeight));
    // The texel at (x, y) should hold the second frame's pixel (px, py); -1: padding (zero).
    const auto expectTexel = [&](unsigned x, unsigned y, int px, int py, const char* what) {
        const unsigned char* t = tex.data() + (static_cast<std::size_t>(y) * tw + x) * 4;
        for (unsigned k = 0; k < bpp; ++k) {
            const int expected = px < 0 ? 0 : second[(static_cast<std::size_t>(py) * c.width + px) * bpp + k];
            ASSERT_EQ(int(t[k]), expected) << what << " texel (" << x << ", " << y << ") channel " << k;
        }
    };
    for (unsigned y = 0; y < c.height; ++y)
        for (unsigned x = 0; x < c.width; ++x)
            expectTexel(x, y, int(x), int(y), "picture");
    // A guard column or row is only checked where padding exists: 64 x 20 in 64 x 64 has a guard
    // row but no column, so the corner is skipped.
    const bool column = c.textureWidth > c.width, row = c.textureHeight > c.height;
    const int lastX = int(c.width) - 1, lastY = int(c.height) - 1;
    if (column)
        for (unsigned y = 0; y < c.height; ++y)
            expectTexel(c.width, y, lastX, int(y), "guard column");
    if (row)
        for (unsigned x = 0; x < c.width; ++x)
            expectTexel(x, c.height, int(x), lastY, "guard row");
    if (column && row)
        expectTexel(c.width, c.height, lastX, lastY, "guard corner");
    // Beyond the guard the padding stays empty.
    if (c.textureWidth > c.width + 1)
        expectTexel(c.width + 1, 0, -1, -1, "padding right of the guard");
    if (c.textureHeight > c.height + 1)
        expectTexel(0, c.height + 1, -1, -1, "padding below the guard");
    // In every case the last texel is past both guards, so it must be padding.
    expectTexel(c.textureWidth - 1, c.textureHeight - 1, -1, -1, "last texel");
}

// The cases cover RGB and RGBA, a width equal to its padded size (64), a narrow tall picture (3 x
// 70 into 64 x 128) and odd sizes (33 x 33 into 64 x 64).
INSTANTIATE_TEST_SUITE_P(Sizes, TextureGLPaddedUpload,
                         ::testing::Values(UploadCase{100, 50, GL_RGB, 128, 64}, UploadCase{100, 50, GL_RGBA, 128, 64},
                                           UploadCase{64, 20, GL_RGB, 64, 64}, UploadCase{3, 70, GL_RGBA, 64, 128},
                                           UploadCase{33, 33, GL_RGB, 64, 64}));

TEST(TextureGL, MipmapsFollowEveryUpload) {
    EglOffscreen gl(64, 64);
    ASSERT_TRUE(gl.ok());
    TextureGL texture;
    texture.setMipmapsWanted(true);
    std::vector<unsigned char> white(100 * 50 * 3, 255), black(100 * 50 * 3, 0);
    texture.create(100, 50, GL_RGB, GL_RGB, white.data());
    ASSERT_TRUE(texture.mipmapped());
    EXPECT_EQ(texture.target(), static_cast<GLenum>(GL_TEXTURE_2D));
    // With mipmaps this context gives a 2D texture of the exact 100 x 50, without padding, so
    // texture coordinates need no scaling.
    EXPECT_EQ(texture.textureWidth(), 100u);
    EXPECT_FALSE(texture.scaleTexCoords());
    const GLuint name = texture.texture();
    // Level 2 of a 100 x 50 chain is 25 x 12 (each level halves and truncates); texel (12, 6) lies
    // near its middle, so it reflects the whole picture.
    const auto level2Texel = [&] {
        unsigned char rgb[25 * 12 * 3] = {};
        glBindTexture(GL_TEXTURE_2D, texture.texture());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 2, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        return int(rgb[(6 * 25 + 12) * 3]);
    };
    EXPECT_EQ(level2Texel(), 255);
    // Same size and format: an upload into the same texture, and the chain follows it.
    texture.create(100, 50, GL_RGB, GL_RGB, black.data());
    EXPECT_EQ(texture.texture(), name);
    EXPECT_EQ(level2Texel(), 0);
    // No longer wanted: the next creation makes a plain texture.
    texture.setMipmapsWanted(false);
    texture.create(100, 50, GL_RGB, GL_RGB, white.data());
    EXPECT_FALSE(texture.mipmapped());
    // Once mipmaps are not wanted, the same 100 x 50 picture gets a rectangle texture, so the
    // previous layout is not kept.
    EXPECT_EQ(texture.target(), static_cast<GLenum>(GL_TEXTURE_RECTANGLE_ARB));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A readable form of a layout for failure messages, since a failed == alone would not show which
// field differs.
std::string describeLayout(const TextureGL::Layout& l) {
    std::ostringstream s;
    s << (l.target == GL_TEXTURE_2D              ? "2D"
          : l.target == GL_TEXTURE_RECTANGLE_ARB ? "rectangle"
                                                 : "other")
      << " picture " << l.width << "x" << l.height << " in " << l.textureWidth << "x" << l.textureHeight
      << (l.scaleTexCoords ? " scaled" : " unscaled") << (l.mipmapped ? " mipmapped" : "") << " formats 0x" << std::hex
      << l.internalFormat << "/0x" << l.format;
    return s.str();
}

// The size policy alone, under limits of the test's choosing (no context).
TEST(TextureGL, LayoutFollowsTheLimitsGiven) {
    using wexaMedia::TextureLimits;
    // The fourth field, set only in the anySize limits, changes the mipmapped layouts; zero
    // limits, as in unknown, are passed as they stand.
    const TextureLimits rect16k{true, 16384, 16384}, rect4k{true, 16384, 4096}, noRect{false, 16384, 0},
        noRect2k{false, 2048, 0}, unknown{false, 0, 0}, anySize{true, 16384, 16384, true},
        anySize8k{true, 8192, 16384, true};
    constexpr GLenum R = GL_TEXTURE_RECTANGLE_ARB, T = GL_TEXTURE_2D;
    struct Case {
        unsigned width, height;
        TextureLimits limits;
        bool rectangleAllowed;
        GLenum target;
        unsigned pictureWidth, pictureHeight, textureWidth, textureHeight;
        bool scale;
        bool mipmapped = false;
    };
    // Worked cases: 1000 x 3000 under a 2048 limit becomes 682 x 2048 padded to 1024 x 2048, and
    // 8000 x 4000 under a rectangle limit of 4096 becomes 4096 x 2048.
    const Case cases[] = {
        {640, 480, rect16k, true, R, 640, 480, 640, 480, true},
        {640, 480, rect16k, false, T, 640, 480, 1024, 512, true},
        {640, 480, noRect, true, T, 640, 480, 1024, 512, true},
        {512, 512, rect16k, true, T, 512, 512, 512, 512, false},
        {16, 16, rect16k, true, T, 16, 16, 64, 64, true},
        {16, 24, rect16k, true, R, 16, 24, 16, 24, true},
        {1, 1, noRect, true, T, 1, 1, 64, 64, true},
        {4096, 4096, noRect, true, T, 4096, 4096, 4096, 4096, false},
        // Too large for the target: scaled to fit, keeping the aspect.
        {8000, 4000, rect16k, true, R, 8000, 4000, 8000, 4000, true},
        {8000, 4000, rect4k, true, R, 4096, 2048, 4096, 2048, true},
        {8000, 4000, noRect, true, T, 4096, 2048, 4096, 2048, false},
        {8000, 4000, noRect2k, true, T, 2048, 1024, 2048, 1024, false},
        {1000, 3000, noRect2k, true, T, 682, 2048, 1024, 2048, true},
        {5000, 5000, rect16k, false, T, 4096, 4096, 4096, 4096, false},
        {5000, 20, unknown, true, T, 4096, 16, 4096, 64, true},
        // Mipmapped: never a rectangle; the exact size where 2D takes any size, else padded.
        {640, 480, anySize, true, T, 640, 480, 640, 480, false, true},
        {640, 480, rect16k, true, T, 640, 480, 1024, 512, true, true},
        {512, 512, anySize, true, T, 512, 512, 512, 512, false, true},
        {8000, 4000, anySize, true, T, 8000, 4000, 8000, 4000, false, true},
        {10000, 5000, anySize8k, true, T, 8192, 4096, 8192, 4096, false, true},
        {8000, 4000, rect16k, true, T, 4096, 2048, 4096, 2048, false, true},
    };
    for (const Case& c : cases) {
        TextureGL::Layout expected;
        expected.target = c.target;
        expected.width = c.pictureWidth;
        expected.height = c.pictureHeight;
        expected.textureWidth = c.textureWidth;
        expected.textureHeight = c.textureHeight;
        expected.scaleTexCoords = c.scale;
        // The formats are passed in as GL_RGBA8 and GL_RGBA and must come back unchanged in the
        // layout.
        expected.internalFormat = GL_RGBA8;
        expected.format = GL_RGBA;
        expected.mipmapped = c.mipmapped;
        // layoutFor needs no context, so every limit can be tried here, whatever the GL in use
        // would report.
        const TextureGL::Layout got =
            TextureGL::layoutFor(c.width, c.height, GL_RGBA8, GL_RGBA, c.limits, c.rectangleAllowed, c.mipmapped);
        EXPECT_TRUE(got == expected) << c.width << "x" << c.height << " (rectangles "
                                     << (c.limits.rectangleTextures ? "available" : "missing") << ", max "
                                     << c.limits.maxTextureSize << "/" << c.limits.maxRectangleSize << ", allowed "
                                     << c.rectangleAllowed << ", mipmapped " << c.mipmapped << "): got "
                                     << describeLayout(got) << ", expected " << describeLayout(expected);
    }
}

} // namespace
