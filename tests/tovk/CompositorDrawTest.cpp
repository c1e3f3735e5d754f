// Draws known frames through tovk::Compositor on a real Mesa context and checks the pixels.
#include "tests/tovk/EglTestContext.h"
#include "tests/tovk/TestSupport.h"

#include "tovk/Compositor.h"
#include "tovk/Matrix.h"
#include "tovk/tovk.h"

#include <epoxy/gl.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <limits>

namespace {

// The render target, the maps and every expected picture are size x size pixels.
constexpr int size = 64;

// Each test starts from a compositor set up as a 2D FBO render target with no alpha. Tests that
// need other settings replace it or call setup again.
class CompositorDrawTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        compositor = std::make_unique<tovk::Compositor>();
        compositor->setup(GL_TEXTURE_2D, TOVK_RTT_FBO, size, size, false, false);
    }
    void TearDown() override {
        // The compositor is destroyed before the base fixture's own teardown runs.
        compositor.reset();
        GlTest::TearDown();
    }

    // Everything drawn between beginRender and endRender becomes the compositor's input frame. The
    // clear makes the frame start from opaque black.
    void renderFrame(const Picture& picture) {
        compositor->beginRender(GL_TEXTURE_2D);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawPicture(picture);
        compositor->endRender(GL_TEXTURE_2D);
    }

    // This draws the last rendered frame into the default framebuffer, over opaque black, and
    // reads it back. It can be called repeatedly without rendering a new frame.
    std::vector<unsigned char> composite() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, windowWidth, windowHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        compositor->drawCompositedResult();
        return readWindow();
    }

    // A size x size map for the source point of each output pixel (x, row from the top).
    std::string writeMap(const std::string& name, int mapSize,
                         const std::function<void(int x, int row, unsigned char rgb[3])>& pixel) {
        const std::string path = dir.file(name);
        EXPECT_TRUE(writeImage(path, mapSize, mapSize, pixel));
        return path;
    }

    // The readback is indexed as rows of `size` pixels with four bytes each, and y counts rows
    // from the bottom.
    static const unsigned char* windowPixel(const std::vector<unsigned char>& window, int x, int y) {
        return &window[(static_cast<size_t>(y) * size + x) * 4];
    }

    TempDir dir;
    std::unique_ptr<tovk::Compositor> compositor;
};

// Each case is run through the shader path or the mesh path, with or without antialiasing.
struct MapCase {
    const char* name;
    bool mesh;
    bool antialias;
    // Source point (u from left, v from top) of output pixel centre (x, row); for the mesh the
    // map is one pixel larger and its pixels sit on the grid points.
    std::function<void(double x, double row, double& u, double& v)> map;
    // The input pixel (bottom-up) expected at output pixel (x, y) (bottom-up).
    std::function<void(int x, int y, int& sx, int& sy)> expected;
};

// Every case checks each output pixel against the input pixel its map sends it to, within 3
// levels.
TEST_F(CompositorDrawTest, DistortionMapsMoveThePictureAsEncoded) {
    const MapCase cases[] = {
        {"identity through the shader", false, false,
         [](double x, double row, double& u, double& v) {
             u = x;
             v = row;
         },
         [](int x, int y, int& sx, int& sy) {
             sx = x;
             sy = y;
         }},
        {"identity through the antialiased shader", false, true,
         [](double x, double row, double& u, double& v) {
             u = x;
             v = row;
         },
         [](int x, int y, int& sx, int& sy) {
             sx = x;
             sy = y;
         }},
        {"identity through the mesh", true, false,
         [](double x, double row, double& u, double& v) {
             u = x;
             v = row;
         },
         [](int x, int y, int& sx, int& sy) {
             sx = x;
             sy = y;
         }},
        {"horizontal mirror", false, false,
         [](double x, double row, double& u, double& v) {
             u = 1.0 - x;
             v = row;
         },
         [](int x, int y, int& sx, int& sy) {
             // The mirror maps output x to input size - 1 - x; for example, x = 0 reads column 63.
             sx = size - 1 - x;
             sy = y;
         }},
        {"vertical mirror", false, false,
         [](double x, double row, double& u, double& v) {
             u = x;
             v = 1.0 - row;
         },
         [](int x, int y, int& sx, int& sy) {
             sx = x;
             sy = size - 1 - y;
         }},
        {"horizontal mirror through the mesh", true, false,
         [](double x, double row, double& u, double& v) {
             u = 1.0 - x;
             v = row;
         },
         [](int x, int y, int& sx, int& sy) {
             sx = size - 1 - x;
             sy = y;
         }},
    };
    const Picture input = Picture::gradient(size, size);
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new compositor, so mesh, antialias and map settings do not carry over
        // from the case before.
        compositor = std::make_unique<tovk::Compositor>();
        compositor->setup(GL_TEXTURE_2D, TOVK_RTT_FBO, size, size, false, false);
        compositor->setMeshDistortion(c.mesh);
        compositor->setAntialiasDistortion(c.antialias);
        compositor->setEffectMode(TOVK_EFFECT_DISTORTION);
        // Worked example: on the shader path, x = 0 encodes 0.5 / 64 ≈ 0.0078. On the mesh path, x
        // = 0 encodes 0 and x = 64 encodes 1, so 65 points are needed.
        const int mapSize = c.mesh ? size + 1 : size;
        const std::string path =
            writeMap(std::string(c.name) + ".png", mapSize, [&](int x, int row, unsigned char rgb[3]) {
                // Shader maps address pixel centres; mesh maps the grid points between them.
                const double fx = c.mesh ? x / double(size) : (x + 0.5) / size;
                const double frow = c.mesh ? row / double(size) : (row + 0.5) / size;
                double u, v;
                c.map(fx, frow, u, v);
                encodeMapPixel(u, v, rgb);
            });
        ASSERT_TRUE(compositor->setDistortionMap(path.c_str()));
        renderFrame(input);
        const auto window = composite();
        int worst = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                int sx, sy;
                c.expected(x, y, sx, sy);
                worst = std::max(worst, channelDifference(windowPixel(window, x, y), input.at(sx, sy)));
            }
        EXPECT_LE(worst, 3);
    }
}

// A curved map: a horizontal bulge that grows down the picture and a vertical stretch that is
// not linear. Source point (u from the left, v from the top) of the output point (x, row from
// the top), all within 0..1 so that nothing is clamped.
void curvedMap(double x, double row, double& u, double& v) {
    // With x and row in 0..1, u stays within 0.1..0.98 and v within 0.05..0.95.
    const double pi = 3.14159265358979323846;
    u = 0.1 + 0.8 * x + 0.08 * std::sin(pi * row);
    v = 0.05 + 0.9 * row * (0.5 + 0.5 * row);
}

TEST_F(CompositorDrawTest, CurvedMapLooksTheSameThroughTheShaderAndACoarseMesh) {
    // The shader reads one map pixel per output pixel (encoded at pixel centres); the mesh takes
    // the map at its grid points, so its map holds columns + 1 by rows + 1 points.
    const struct {
        const char* name;
        bool mesh;
        bool antialias;
        // The mesh path takes its resolution from `cells`. The shader path ignores it and reads a
        // map the size of the picture.
        int cells; // mesh columns and rows
    } paths[] = {
        {"shader", false, false, 0},
        {"antialiased shader", false, true, 0},
        {"coarse mesh", true, false, 16},
        {"fine mesh", true, false, 64},
    };
    const Picture input = Picture::gradient(size, size);
    std::vector<std::vector<unsigned char>> pictures;
    for (const auto& path : paths) {
        SCOPED_TRACE(path.name);
        compositor = std::make_unique<tovk::Compositor>();
        compositor->setup(GL_TEXTURE_2D, TOVK_RTT_FBO, size, size, false, false);
        compositor->setMeshDistortion(path.mesh);
        compositor->setAntialiasDistortion(path.antialias);
        if (path.mesh)
            compositor->setDistortionMeshResolution(path.cells, path.cells);
        compositor->setEffectMode(TOVK_EFFECT_DISTORTION);
        // The mesh map holds cells + 1 points per side; for example, 17 for the 16-cell mesh.
        const int mapSize = path.mesh ? path.cells + 1 : size;
        const std::string map =
            writeMap(std::string("curved-") + path.name + ".png", mapSize, [&](int x, int row, unsigned char rgb[3]) {
                double u, v;
                if (path.mesh)
                    curvedMap(double(x) / path.cells, double(row) / path.cells, u, v);
                else
                    curvedMap((x + 0.5) / size, (row + 0.5) / size, u, v);
                encodeMapPixel(u, v, rgb);
            });
        ASSERT_TRUE(compositor->setDistortionMap(map.c_str()));
        renderFrame(input);
        pictures.push_back(composite());

        // Each path shows the gradient where the map sends each output pixel: red grows with
        // the source column, green with the source row (bottom-up). A shift of one pixel
        // changes a channel by 4.
        int worst = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                double u, v;
                // The window's y counts from the bottom, so it becomes a row from the top before
                // the map is applied.
                curvedMap((x + 0.5) / size, (size - 1 - y + 0.5) / size, u, v);
                // This converts texture coordinates back to pixel indices, with y flipped to
                // bottom-up. Worked example: for x = 0 at the top row, u ≈ 0.108, so sourceX ≈ 6.4
                // and the expected red is about 26.
                const double sourceX = u * size - 0.5, sourceY = (1.0 - v) * size - 0.5;
                const unsigned char* px = windowPixel(pictures.back(), x, y);
                // In the gradient, red goes from 0 at column 0 to 255 at column 63.
                worst = std::max(worst, static_cast<int>(std::lround(std::abs(px[0] - sourceX * 255.0 / (size - 1)))));
                worst = std::max(worst, static_cast<int>(std::lround(std::abs(px[1] - sourceY * 255.0 / (size - 1)))));
            }
        EXPECT_LE(worst, 3);
    }
    ASSERT_EQ(pictures.size(), std::size(paths));
    // The mesh interpolates the map linearly between its grid points; on this smooth map the
    // pictures stay within a couple of levels of the shader's, pixel for pixel.
    for (size_t i = 1; i < pictures.size(); ++i) {
        SCOPED_TRACE(paths[i].name);
        int worst = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                worst =
                    std::max(worst, channelDifference(windowPixel(pictures[i], x, y), windowPixel(pictures[0], x, y)));
        EXPECT_LE(worst, 2);
    }
}

TEST_F(CompositorDrawTest, MarkedMapPixelsComeOutOpaqueBlackOnTheShaderPath) {
    // Here the map is read per pixel; the test checks marked pixels only on this shader path.
    compositor->setMeshDistortion(false);
    compositor->setEffectMode(TOVK_EFFECT_DISTORTION);
    const std::string path = writeMap("marked.png", size, [](int x, int row, unsigned char rgb[3]) {
        // Black map pixels mark the first 8 columns. In the output those columns must be black
        // with alpha 255, not the picture.
        if (x < 8) {
            rgb[0] = rgb[1] = rgb[2] = 0;
            return;
        }
        encodeMapPixel((x + 0.5) / size, (row + 0.5) / size, rgb);
    });
    ASSERT_TRUE(compositor->setDistortionMap(path.c_str()));
    renderFrame(Picture::solid(size, size, 200, 150, 100));
    glClearColor(0, 0, 1, 1);
    const auto window = composite();
    for (int y = 0; y < size; y += 7) {
        const unsigned char* marked = windowPixel(window, 3, y);
        EXPECT_EQ(marked[0], 0);
        EXPECT_EQ(marked[1], 0);
        EXPECT_EQ(marked[2], 0);
        EXPECT_EQ(marked[3], 255);
        // Column 40 is outside the marked band and must show the solid picture's red of 200.
        EXPECT_NEAR(windowPixel(window, 40, y)[0], 200, 1);
    }
}

// The blend map is applied only while distortion is in the effect mode.
TEST_F(CompositorDrawTest, HalfGreyBlendMapHalvesThePictureOnlyWithDistortion) {
    compositor->setMeshDistortion(false);
    compositor->setEffectMode(TOVK_EFFECT_DISTORTION);
    const std::string map = writeMap("identity.png", size, [](int x, int row, unsigned char rgb[3]) {
        encodeMapPixel((x + 0.5) / size, (row + 0.5) / size, rgb);
    });
    const std::string blend =
        writeMap("blend.png", size, [](int, int, unsigned char rgb[3]) { rgb[0] = rgb[1] = rgb[2] = 128; });
    ASSERT_TRUE(compositor->setDistortionMap(map.c_str()));
    ASSERT_TRUE(compositor->setBlendMap(blend.c_str()));
    // The compositor reports back the blend map's file name exactly as it was given.
    EXPECT_STREQ(compositor->getBlendMapFileName(), blend.c_str());
    const Picture input = Picture::solid(size, size, 200, 100, 50);
    renderFrame(input);
    auto window = composite();
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(windowPixel(window, 20, 30)[c], input.at(20, 30)[c] * 128.0 / 255.0, 1.5);

    // Effect mode 0 leaves out the blend map, so the picture comes out exactly.
    compositor->setEffectMode(0);
    window = composite();
    EXPECT_EQ(channelDifference(windowPixel(window, 20, 30), input.at(20, 30)), 0);

    // A map white but for a band down the right and a spot at the top-left: only those change.
    const std::string band = dir.file("band.png");
    // This map is 100 x 100, so it is scaled onto the 64-pixel window.
    ASSERT_TRUE(writeImage(band, 100, 100, [](int x, int row, unsigned char rgb[3]) {
        rgb[0] = rgb[1] = rgb[2] = (x >= 75 || (x < 5 && row < 5)) ? 128 : 255;
    }));
    ASSERT_TRUE(compositor->setBlendMap(band.c_str()));
    compositor->setEffectMode(TOVK_EFFECT_DISTORTION);
    window = composite();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Worked example: the band from map column 75 of 100 starts at 0.75 * 64 = 48. The
            // spot covers the first 5 of 100 columns and rows, which is 3.2 pixels. So x < 3 in
            // the top three rows, y >= 61 counted from the bottom, is grey.
            const bool grey = x >= 48 || (x < 3 && y >= size - 3);
            const double factor = grey ? 128.0 / 255.0 : 1.0;
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(windowPixel(window, x, y)[c], input.at(x, y)[c] * factor, grey ? 1.5 : 1.0)
                    << x << "," << y;
        }
}

// `expected` gives each output channel, from 0..1, from the input colour in 0..1. The comparison
// clamps it to 1.
struct ColourCase {
    const char* name;
    unsigned int mode;
    float exposure;
    float gamma;
    float matrix[16];
    std::function<double(const double in[3], int channel)> expected;
};

TEST_F(CompositorDrawTest, ExposureGammaAndColourMatrixActInShaderOrder) {
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Column-major: out = M * in; this one sends red to blue, green to red, blue to green.
    const float rotateChannels[16] = {0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    const float half[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1};
    ColourCase cases[] = {
        {"exposure", TOVK_EFFECT_HDR, 1.5f, 1.0f, {}, [](const double in[3], int c) { return in[c] * 1.5; }},
        {"gamma is the exponent",
         TOVK_EFFECT_HDR,
         1.0f,
         2.0f,
         {},
         [](const double in[3], int c) { return in[c] * in[c]; }},
        {"colour matrix",
         TOVK_EFFECT_COLORMATRIX,
         1.0f,
         1.0f,
         {},
         [](const double in[3], int c) { return c == 0   ? in[1]
                                                : c == 1 ? in[2]
                                                         : in[0]; }},
        {"exposure, then gamma, then matrix",
         TOVK_EFFECT_HDR | TOVK_EFFECT_COLORMATRIX,
         2.0f,
         0.5f,
         {},
         [](const double in[3], int c) { return std::sqrt(in[c] * 2.0) * 0.5; }},
    };
    // The matrices are copied in after construction, because a named C array cannot initialise the
    // array member of an aggregate.
    std::copy(identity, identity + 16, cases[0].matrix);
    std::copy(identity, identity + 16, cases[1].matrix);
    std::copy(rotateChannels, rotateChannels + 16, cases[2].matrix);
    std::copy(half, half + 16, cases[3].matrix);

    const Picture input = Picture::solid(size, size, 100, 50, 25);
    // Worked example for the last case: red sqrt(100 / 255 * 2) * 0.5 ≈ 0.443, or about 113. Gamma
    // before exposure would give sqrt(0.392) * 2 * 0.5 ≈ 0.626, so the order shows.
    const double in[3] = {100 / 255.0, 50 / 255.0, 25 / 255.0};
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.name);
        compositor->setEffectMode(c.mode);
        compositor->setExposure(c.exposure);
        compositor->setGamma(c.gamma);
        float a[4][4];
        // The flat array is copied row by row into a[row][column] for tovk::Matrix.
        for (int i = 0; i < 16; ++i)
            a[i / 4][i % 4] = c.matrix[i];
        compositor->setColorMatrix(tovk::Matrix(a));
        renderFrame(input);
        const auto window = composite();
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_NEAR(windowPixel(window, 32, 32)[ch], std::min(1.0, c.expected(in, ch)) * 255.0, 1.5) << ch;
    }
}

struct GeometryCase {
    const char* name;
    std::function<void(tovk::Compositor&)> configure;
    struct Probe {
        int x, y; // bottom-up window pixel
        unsigned char r, g, b;
    };
    std::vector<Probe> probes;
};

// The probes sit at quadrant centres, away from every edge, so each must match exactly.
TEST_F(CompositorDrawTest, ViewportRotationScaleAndFlipsPlaceThePicture) {
    // Quadrants of the input: bottom-left red, bottom-right green, top-left blue, top-right white.
    const GeometryCase cases[] = {
        {"unchanged",
         [](tovk::Compositor&) {},
         {{16, 16, 255, 0, 0}, {48, 16, 0, 255, 0}, {16, 48, 0, 0, 255}, {48, 48, 255, 255, 255}}},
        {"right half of the viewport",
         [](tovk::Compositor& c) { c.setViewport(0.5f, 0.0f, 0.5f, 1.0f); },
         {{16, 16, 0, 0, 0}, {16, 48, 0, 0, 0}, {40, 16, 255, 0, 0}, {56, 16, 0, 255, 0}, {40, 48, 0, 0, 255}}},
        {"quarter turn runs clockwise on screen",
         [](tovk::Compositor& c) { c.setRotation(90.0f); },
         {{48, 48, 0, 0, 255}, {48, 16, 255, 255, 255}, {16, 16, 0, 255, 0}, {16, 48, 255, 0, 0}}},
        {"half scale",
         [](tovk::Compositor& c) { c.setScale(0.5f, 0.5f); },
         {{4, 4, 0, 0, 0},
          {60, 60, 0, 0, 0},
          {26, 26, 255, 0, 0},
          {38, 26, 0, 255, 0},
          {26, 38, 0, 0, 255},
          {38, 38, 255, 255, 255}}},
        {"a viewport of no number draws nothing",
         [](tovk::Compositor& c) {
             const float nan = std::numeric_limits<float>::quiet_NaN();
             c.setViewport(nan, nan, nan, nan);
         },
         {{16, 16, 0, 0, 0}, {48, 48, 0, 0, 0}}},
        {"horizontal flip",
         [](tovk::Compositor& c) { c.setFlip(TOVK_FLIP_HORIZONTAL); },
         {{16, 16, 0, 255, 0}, {48, 16, 255, 0, 0}, {16, 48, 255, 255, 255}, {48, 48, 0, 0, 255}}},
        {"vertical flip",
         [](tovk::Compositor& c) { c.setFlip(TOVK_FLIP_VERTICAL); },
         {{16, 16, 0, 0, 255}, {48, 16, 255, 255, 255}, {16, 48, 255, 0, 0}, {48, 48, 0, 255, 0}}},
    };
    const Picture input = Picture::quadrants(size, size);
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.name);
        compositor = std::make_unique<tovk::Compositor>();
        compositor->setup(GL_TEXTURE_2D, TOVK_RTT_FBO, size, size, false, false);
        // Effect mode 0 keeps each case to geometry alone, with no colour or distortion step.
        compositor->setEffectMode(0);
        c.configure(*compositor);
        renderFrame(input);
        const auto window = composite();
        for (const auto& probe : c.probes) {
            const unsigned char* px = windowPixel(window, probe.x, probe.y);
            const unsigned char want[3] = {probe.r, probe.g, probe.b};
            EXPECT_EQ(channelDifference(px, want), 0)
                << "at " << probe.x << "," << probe.y << ": " << int(px[0]) << " " << int(px[1]) << " " << int(px[2]);
        }
    }
}

// Each result is drawn over blue so the amount of blending can be read from the blue channel.
TEST_F(CompositorDrawTest, TranslucentResultsBlendOntoTheWindow) {
    auto compositeOnBlue = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, windowWidth, windowHeight);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        compositor->drawCompositedResult();
        return readWindow();
    };
    auto renderRed = [&](float alpha) {
        compositor->beginRender(GL_TEXTURE_2D);
        glClearColor(1, 0, 0, alpha);
        glClear(GL_COLOR_BUFFER_BIT);
        compositor->endRender(GL_TEXTURE_2D);
    };

    // A buffer with alpha: half-transparent red over blue.
    compositor->setup(GL_TEXTURE_2D, TOVK_RTT_FBO, size, size, true, false);
    compositor->setEffectMode(0);
    renderRed(0.5f);
    auto window = compositeOnBlue();
    // Half-transparent red over blue gives about 128 in both red and blue.
    EXPECT_NEAR(windowPixel(window, 10, 10)[0], 128, 1);
    EXPECT_NEAR(windowPixel(window, 10, 10)[2], 128, 1);

    // Exposure and gamma act on the colour only (their alpha components are 1): red
    // (1 * 0.5)^2 = 0.25 at alpha 0.5 over blue.
    compositor->setEffectMode(TOVK_EFFECT_HDR);
    compositor->setExposure(0.5f);
    compositor->setGamma(2.0f);
    renderRed(0.5f);
    window = compositeOnBlue();
    // Worked example: (1 * 0.5)^2 = 0.25, and at alpha 0.5 that is 0.125 * 255 ≈ 32. Blue keeps
    // 0.5 * 255 ≈ 128.
    EXPECT_NEAR(windowPixel(window, 10, 10)[0], 32, 1);
    EXPECT_NEAR(windowPixel(window, 10, 10)[2], 128, 1);

    // Without alpha the result is opaque...
    compositor->setup(GL_TEXTURE_2D, TOVK_RTT_FBO, size, size, false, false);
    compositor->setEffectMode(TOVK_EFFECT_COLORMATRIX);
    // The clear asks for alpha 0, but a target without alpha composites as opaque red.
    renderRed(0.0f);
    window = compositeOnBlue();
    EXPECT_EQ(windowPixel(window, 10, 10)[0], 255);
    EXPECT_EQ(windowPixel(window, 10, 10)[2], 0);

    // ...unless the colour matrix's bottom row makes it transparent.
    float a[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0.25f}};
    // The frame is not rendered again; the same frame is composited with the new matrix. Worked
    // example: alpha 1 * 0.25 gives red 0.25 * 255 ≈ 64 and blue 0.75 * 255 ≈ 191.
    compositor->setColorMatrix(tovk::Matrix(a));
    window = compositeOnBlue();
    EXPECT_NEAR(windowPixel(window, 10, 10)[0], 64, 1);
    EXPECT_NEAR(windowPixel(window, 10, 10)[2], 191, 1);

    // With blending off the result replaces the window, alpha and all.
    compositor->setBlendEnabled(false);
    // With blending disabled, the last frame replaces the blue outright.
    window = compositeOnBlue();
    EXPECT_EQ(windowPixel(window, 10, 10)[0], 255);
    EXPECT_EQ(windowPixel(window, 10, 10)[2], 0);
}

TEST_F(CompositorDrawTest, CorrectionMatricesFrameTheHostsRendering) {
    // The matrix halves x and y, so the full-screen quad from the host covers only window pixels
    // 16..47.
    float a[4][4] = {{0.5f, 0, 0, 0}, {0, 0.5f, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    compositor->setProjectionMatrix(tovk::Matrix(a));
    compositor->setProjectionMatrixEnabled(true);
    compositor->setEffectMode(0);
    GLint depthBefore = 0;
    // The projection stack depth is recorded so the test can check that beginRender and endRender
    // leave it balanced.
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depthBefore);

    compositor->beginRender(GL_TEXTURE_2D);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // This is fixed-function immediate drawing, as a host program would do it inside the begin/end
    // pair.
    glColor3f(1, 1, 0);
    glBegin(GL_QUADS);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
    compositor->endRender(GL_TEXTURE_2D);

    GLint depthAfter = 0;
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depthAfter);
    EXPECT_EQ(depthAfter, depthBefore);
    const auto window = composite();
    // Pixel (4, 4) is outside the halved quad and stays black. The centre is yellow.
    EXPECT_EQ(windowPixel(window, 4, 4)[0], 0);
    EXPECT_EQ(windowPixel(window, 32, 32)[0], 255);
    EXPECT_EQ(windowPixel(window, 32, 32)[1], 255);
}

// The map is written in the shader layout, one value per pixel centre. It is loaded first and then
// the mode switches to the mesh.
TEST_F(CompositorDrawTest, SwitchingToTheMeshReloadsTheMapInItsNewForm) {
    compositor->setMeshDistortion(false);
    compositor->setEffectMode(TOVK_EFFECT_DISTORTION);
    const std::string path = writeMap("mirror.png", size, [](int x, int row, unsigned char rgb[3]) {
        encodeMapPixel(1.0 - (x + 0.5) / size, (row + 0.5) / size, rgb);
    });
    ASSERT_TRUE(compositor->setDistortionMap(path.c_str()));
    compositor->setMeshDistortion(true);
    renderFrame(Picture::quadrants(size, size));
    auto window = composite();
    const unsigned char green[3] = {0, 255, 0};
    // The picture is mirrored, so the bottom-left probe shows the bottom-right quadrant, which is
    // green.
    EXPECT_EQ(channelDifference(windowPixel(window, 16, 16), green), 0);

    // A missing file keeps the mesh in place but records the new name.
    EXPECT_FALSE(compositor->setDistortionMap(dir.file("missing.png").c_str()));
    EXPECT_EQ(std::string(compositor->getDistortionMapFileName()), dir.file("missing.png"));
    window = composite();
    EXPECT_EQ(channelDifference(windowPixel(window, 16, 16), green), 0);
}

// A host that left another texture unit active, with textures of its own on units 1 and 2:
// the picture comes out the same by every path, and the host's active unit is kept.
TEST_F(CompositorDrawTest, TheHostsActiveTextureUnitNeitherMattersNorChanges) {
    const struct {
        const char* name;
        unsigned int mode;
        bool mesh;
    } cases[] = {
        {"fixed pipeline", 0, false},
        {"exposure through the shader", TOVK_EFFECT_HDR, false},
        {"distortion through the shader", TOVK_EFFECT_DISTORTION, false},
        {"distortion through the mesh", TOVK_EFFECT_DISTORTION, true},
    };
    // A single (size + 1)-pixel map that encodes centres serves both the shader and the mesh
    // cases.
    const std::string map = writeMap("identity.png", size + 1, [](int x, int row, unsigned char rgb[3]) {
        encodeMapPixel((x + 0.5) / (size + 1), (row + 0.5) / (size + 1), rgb);
    });
    const Picture input = Picture::quadrants(size, size);
    GLuint hostTextures[2] = {0, 0};
    glGenTextures(2, hostTextures);
    // The host's textures are 1 x 1 grey. If the compositor sampled one of them by mistake, the
    // quadrant checks would fail.
    const unsigned char grey[4] = {90, 90, 90, 255};
    for (GLuint texture : hostTextures) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, grey);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        compositor = std::make_unique<tovk::Compositor>();
        compositor->setup(GL_TEXTURE_2D, TOVK_RTT_FBO, size, size, false, false);
        compositor->setMeshDistortion(c.mesh);
        compositor->setEffectMode(c.mode);
        ASSERT_TRUE(compositor->setDistortionMap(map.c_str()));
        renderFrame(input);

        // This leaves units 1 and 2 bound to host textures, with unit 2 active, exactly as a host
        // could leave them.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, hostTextures[0]);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, hostTextures[1]);
        const auto window = composite();
        GLint active = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        // The compositor must hand back the same active unit it found.
        EXPECT_EQ(active, GL_TEXTURE2);
        for (int y : {16, 48})
            for (int x : {16, 48})
                EXPECT_EQ(channelDifference(windowPixel(window, x, y), input.at(x, y)), 0) << x << "," << y;

        // activateShaders alone must also leave the active unit as it was.
        compositor->activateShaders();
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        EXPECT_EQ(active, GL_TEXTURE2);
        compositor->deactivateShaders();
        // Unit 0 is made active again before the next case renders.
        glActiveTexture(GL_TEXTURE0);
    }
    glDeleteTextures(2, hostTextures);
}

TEST_F(CompositorDrawTest, DefaultsAndShaderAssembly) {
    tovk::Compositor fresh;
    // Before setup, the effect mode holds all bits set, and the mesh path at 64 x 64 is the
    // default.
    EXPECT_EQ(fresh.getEffectMode(), 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(fresh.getGamma(), 1.0f);
    EXPECT_FLOAT_EQ(fresh.getX(), 0.0f);
    EXPECT_FLOAT_EQ(fresh.getWidth(), 1.0f);
    EXPECT_TRUE(fresh.isMeshDistortion());
    EXPECT_EQ(fresh.getHorizontalResolutionOfDisotrtionMesh(), 64);
    EXPECT_EQ(fresh.getVerticalResolutionOfDisotrtionMesh(), 64);
    EXPECT_TRUE(fresh.getBlendEnabled());
    EXPECT_TRUE(fresh.getEnabled());

    compositor->setEffectMode(0);
    // Mode 0 yields just a texture lookup in the fragment shader.
    EXPECT_EQ(compositor->getFragmentSource(), "uniform sampler2D textureImage;\nvoid main()\n{\n"
                                               "    gl_FragColor = texture2D(textureImage, gl_TexCoord[0].st);\n}\n");

    compositor->setEffectMode(TOVK_EFFECT_HDR);
    const std::string hdr = compositor->getFragmentSource();
    // HDR adds two vec4 uniforms, applied as a multiply by exposure and then pow with gamma.
    EXPECT_NE(hdr.find("uniform vec4 exposure;\nuniform vec4 gamma;\n"), std::string::npos);
    EXPECT_NE(hdr.find("gl_FragColor = texture2D(textureImage, gl_TexCoord[0].st);\n"
                       "    gl_FragColor = gl_FragColor * exposure;\n    gl_FragColor = pow(gl_FragColor, gamma);\n"),
              std::string::npos);
    EXPECT_NE(compositor->getProgram(), 0u);

    // The same mode again keeps the program.
    const unsigned int program = compositor->getProgram();
    compositor->setEffectMode(TOVK_EFFECT_HDR);
    EXPECT_EQ(compositor->getProgram(), program);

    // Mesh distortion: no distortion sampler and no program in use while drawing.
    compositor->setMeshDistortion(true);
    compositor->setEffectMode(TOVK_EFFECT_DISTORTION);
    EXPECT_EQ(compositor->getFragmentSource().find("textureDistortion"), std::string::npos);
    compositor->activateShaders();
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);

    // Every shader text compiles and links on Mesa.
    for (unsigned int mode = 0; mode < 8; ++mode)
        for (int aa = 0; aa < 2; ++aa) {
            compositor->setMeshDistortion(false);
            compositor->setAntialiasDistortion(aa == 1);
            compositor->setEffectMode(mode);
            EXPECT_NE(compositor->getProgram(), 0u) << "mode " << mode << " antialias " << aa;
        }

    // A cube-map buffer's text samples with the three-component direction and compiles.
    tovk::Compositor cube;
    // A cube-map target samples with textureCube and a three-component coordinate.
    cube.setup(GL_TEXTURE_CUBE_MAP, TOVK_RTT_FBO, 16, 16, false, false);
    cube.setEffectMode(TOVK_EFFECT_HDR);
    EXPECT_NE(cube.getFragmentSource().find("textureCube(textureImage, gl_TexCoord[0].stp)"), std::string::npos);
    EXPECT_NE(cube.getProgram(), 0u);

    // Mesh resolution: 0 means 64, and only the mesh path takes it.
    compositor->setMeshDistortion(true);
    compositor->setDistortionMeshResolution(32, 16);
    // A resolution of 0 falls back to 64 in both directions.
    compositor->setDistortionMeshResolution(0, 0);
    EXPECT_EQ(compositor->getHorizontalResolutionOfDisotrtionMesh(), 64);
    EXPECT_EQ(compositor->getVerticalResolutionOfDisotrtionMesh(), 64);
    compositor->setMeshDistortion(false);
    // Outside mesh mode the call has no effect, and the resolution stays at 64.
    compositor->setDistortionMeshResolution(10, 10);
    EXPECT_EQ(compositor->getHorizontalResolutionOfDisotrtionMesh(), 64);

    const float frustum[6] = {-1, 1, -1, 1, 1, 100};
    // Setting a frustum does not turn on the projection matrix.
    compositor->setProjectionFrustum(frustum);
    EXPECT_FALSE(compositor->getProjectionMatrixEnabled());
    compositor->setGamma(2.2f);
    EXPECT_FLOAT_EQ(compositor->getGamma(), 2.2f);
}

} // namespace
