// The flat texture: target and padding choice, texture-matrix scale, padding content,
// upload-only re-creation, the size limits, and copying from the framebuffer.
#include "tests/support/EglOffscreen.h"
#include "tests/media/MediaTestSupport.h"
#include "media/TextureGL.h"

#include <gtest/gtest.h>

#include <array>

using wexaMedia::TextureGL;

namespace {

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
    std::vector<unsigned char> pixels(static_cast<std::size_t>(c.width) * c.height * 3, 200);
    TextureGL texture;
    texture.setRectangleTexturesAllowed(c.rectangleAllowed);
    texture.create(c.width, c.height, GL_RGB, GL_RGB, pixels.data());
    EXPECT_EQ(texture.target(), c.target);
    EXPECT_EQ(texture.textureWidth(), c.textureWidth);
    EXPECT_EQ(texture.textureHeight(), c.textureHeight);
    EXPECT_EQ(texture.width(), c.width);
    EXPECT_EQ(texture.height(), c.height);

    const std::array<float, 16> m = textureMatrixWhileBound(texture);
    EXPECT_FLOAT_EQ(m[0], c.scaleX);
    EXPECT_FLOAT_EQ(m[5], c.scaleY);
    EXPECT_FLOAT_EQ(m[10], 1.0f);
    // unbind restored the matrix and the target is off again
    std::array<float, 16> after{};
    glGetFloatv(GL_TEXTURE_MATRIX, after.data());
    EXPECT_FLOAT_EQ(after[0], 1.0f);
    EXPECT_FLOAT_EQ(after[5], 1.0f);
    EXPECT_FALSE(glIsEnabled(c.target));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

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
    EXPECT_EQ(TextureGL::fitToMaxSize(8000, 4000, 4096), Size(4096, 2048));
    EXPECT_EQ(TextureGL::fitToMaxSize(1000, 3000, 2048), Size(682, 2048));
    EXPECT_EQ(TextureGL::fitToMaxSize(4096, 4096, 4096), Size(4096, 4096));
    EXPECT_EQ(TextureGL::fitToMaxSize(100, 50, 4096), Size(100, 50));
    EXPECT_EQ(TextureGL::fitToMaxSize(100000, 10, 4096), Size(4096, 1));
    EXPECT_EQ(TextureGL::paddedSize(1), 64u);
    EXPECT_EQ(TextureGL::paddedSize(640), 1024u);
    EXPECT_EQ(TextureGL::paddedSize(4096), 4096u);
}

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
    EXPECT_EQ(rgbAt(pixels, 8 * tw + 10), 0xFF0000u);
    EXPECT_EQ(rgbAt(pixels, 8 * tw + 4085), 0x0000FFu);
}

TEST(TextureGL, CopyFromFramebufferOnlyIntoLargeEnoughTexture) {
    EglOffscreen gl(64, 64);
    ASSERT_TRUE(gl.ok());
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    TextureGL capture;
    capture.create(32, 32, GL_RGB, GL_RGB, nullptr);
    capture.copyFromFramebuffer(32, 32);
    int tw = 0, th = 0;
    EXPECT_EQ(rgbAt(readTexture(capture.target(), capture.texture(), capture.target(), tw, th), 0), 0x00FF00u);

    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    capture.copyFromFramebuffer(65, 16); // wider than the texture: ignored
    EXPECT_EQ(rgbAt(readTexture(capture.target(), capture.texture(), capture.target(), tw, th), 0), 0x00FF00u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    TextureGL empty;
    empty.copyFromFramebuffer(8, 8); // no texture: nothing happens
    empty.bind();
    empty.unbind();
    EXPECT_EQ(empty.texture(), 0u);
}

} // namespace
