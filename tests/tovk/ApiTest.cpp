// The flat function interface: registry, binding, error codes and enum edge cases as one table,
// and the one-shot renderers.
#include "tests/tovk/EglTestContext.h"
#include "tests/tovk/TestSupport.h"

#include "tovk/tovk.h"

#include <epoxy/gl.h>

#include <cstring>
#include <functional>

namespace {

class ApiTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        tovkDestroy();
        tovkInit();
        tovkGetError();
    }
    void TearDown() override {
        tovkDestroy();
        GlTest::TearDown();
    }
};

unsigned int genOne() {
    unsigned int id = 99;
    tovkGenCompositors(1, &id);
    return id;
}

unsigned int genAndBind() {
    const unsigned int id = genOne();
    tovkBindCompositor(0, id);
    return id;
}

struct ApiCase {
    const char* name;
    std::function<void()> arrange; // runs after a fresh tovkInit, errors cleared afterwards
    std::function<double()> act;
    double expected;
    int expectedError; // what tovkGetError returns right after act
};

TEST_F(ApiTest, RegistryBindingErrorsAndEnums) {
    const ApiCase cases[] = {
        {"first ids are 0 and 1", [] {},
         [] {
             unsigned int ids[2] = {7, 7};
             tovkGenCompositors(2, ids);
             return ids[0] * 10 + ids[1];
         },
         1, 0},
        {"generating none does nothing", [] {},
         [] {
             tovkGenCompositors(0, nullptr);
             return tovkIsCompositor(0);
         },
         0, 0},
        {"a deleted slot is not reused",
         [] {
             unsigned int ids[2];
             tovkGenCompositors(2, ids);
             tovkDeleteCompositors(1, ids);
         },
         [] { return tovkIsCompositor(0) * 100 + genOne(); }, 2, 0},
        {"deleting invalid ids is silent", [] { genOne(); },
         [] {
             const unsigned int ids[3] = {5, 0, 0};
             tovkDeleteCompositors(3, ids);
             return tovkIsCompositor(0);
         },
         0, 0},
        {"binding with a non-zero target binds nothing", [] { genOne(); },
         [] {
             tovkBindCompositor(1, 0);
             return tovkGetRenderWidth();
         },
         1.0, TOVK_NO_BOUND_COMPOSITOR},
        {"binding an unknown id binds nothing", [] { genOne(); },
         [] {
             tovkBindCompositor(0, 3);
             return tovkGetGamma();
         },
         1.0, TOVK_NO_BOUND_COMPOSITOR},
        {"unbound render width is 1", [] {}, [] { return tovkGetRenderWidth(); }, 1.0, TOVK_NO_BOUND_COMPOSITOR},
        {"unbound scale is 1", [] {}, [] { return tovkGetScaleY(); }, 1.0, TOVK_NO_BOUND_COMPOSITOR},
        {"unbound exposure is 1", [] {}, [] { return tovkGetExposure(); }, 1.0, TOVK_NO_BOUND_COMPOSITOR},
        {"unbound rotation is 0", [] {}, [] { return tovkGetRotation(); }, 0.0, TOVK_NO_BOUND_COMPOSITOR},
        {"unbound buffer type is 0", [] {}, [] { return tovkGetBufferType(); }, 0, TOVK_NO_BOUND_COMPOSITOR},
        {"unbound effect mode is 0", [] {}, [] { return tovkGetEffectMode(); }, 0, TOVK_NO_BOUND_COMPOSITOR},
        {"unbound file name is empty", [] {}, [] { return std::strlen(tovkGetDistortionMapFileName()); }, 0,
         TOVK_NO_BOUND_COMPOSITOR},
        {"unbound matrix is left unwritten", [] {},
         [] {
             float m[16];
             std::fill(m, m + 16, 42.0f);
             tovkGetModelViewMatrix(m);
             return m[5];
         },
         42, TOVK_NO_BOUND_COMPOSITOR},
        {"unbound texture use reports 0", [] {}, [] { return tovkBeginUseRenderedTexture(); }, 0,
         TOVK_NO_BOUND_COMPOSITOR},
        {"bound texture use reports 1", [] { genAndBind(); }, [] { return tovkActivateShaders(); }, 1, 0},
        {"an unknown capability changes nothing", [] { genAndBind(); },
         [] {
             tovkEnable(7);
             tovkDisable(-1);
             return tovkIsEnabled(7) * 10 + tovkIsEnabled(TOVK_COMPOSITOR);
         },
         1, 0},
        {"capabilities switch their settings", [] { genAndBind(); },
         [] {
             tovkDisable(TOVK_BLEND);
             tovkEnable(TOVK_MODELVIEW_MATRIX);
             tovkEnable(TOVK_ANTIALIAS_DISTORTION);
             tovkDisable(TOVK_MESH_DISTORTION);
             return tovkIsEnabled(TOVK_BLEND) * 1000 + tovkIsEnabled(TOVK_MODELVIEW_MATRIX) * 100 +
                    tovkIsEnabled(TOVK_ANTIALIAS_DISTORTION) * 10 + tovkIsEnabled(TOVK_MESH_DISTORTION);
         },
         110, 0},
        {"only 1 counts as true for alpha and fp", [] { genAndBind(); },
         [] {
             tovkSetupBuffer(GL_TEXTURE_2D, TOVK_RTT_FBO, 32, 32, 2, 2);
             return tovkHasAlpha() * 10 + tovkIsFPBuffer();
         },
         0, 0},
        {"default method is the framebuffer object", [] { genAndBind(); },
         [] {
             tovkSetupBuffer(GL_TEXTURE_2D, TOVK_RTT_DEFAULT, 100, 50, 1, 1);
             return tovkGetBufferType() * 10000 + tovkGetBufferWidth() * 10 + tovkHasAlpha() + tovkIsFPBuffer();
         },
         5 * 10000 + 1000 + 2, 0},
        {"init twice with nothing bound", [] { genOne(); },
         [] {
             tovkInit();
             tovkInit();
             return tovkIsCompositor(0);
         },
         0, 0},
        {"init with a compositor bound", [] { genAndBind(); },
         [] {
             tovkInit();
             return tovkIsCompositor(0);
         },
         1, TOVK_ALREADY_INITIALIZED},
        {"deleting the bound compositor clears the binding", [] { genAndBind(); },
         [] {
             const unsigned int id = 0;
             tovkDeleteCompositors(1, &id);
             tovkSetGamma(3.0f);
             return tovkGetGamma();
         },
         1.0, TOVK_NO_BOUND_COMPOSITOR},
        {"one-shot rendering leaves nothing bound", [] { genAndBind(); },
         [] {
             unsigned char pixels[4 * 4 * 3];
             const int ok = tovkRenderToBuffer(pixels, 4, 4, 0, 0, nullptr);
             return ok * 10 + tovkIsCompositor(1) + tovkGetRenderHeight();
         },
         10 + 0 + 1.0, TOVK_NO_BOUND_COMPOSITOR},
        {"a later error overwrites an earlier one", [] {},
         [] {
             tovkSetError(5);
             tovkGetRotation();
             return 0;
         },
         0, TOVK_NO_BOUND_COMPOSITOR},
        {"the mesh resolution reaches the compositor", [] { genAndBind(); },
         [] {
             tovkSetDistortionMeshResolution(512, 256);
             return tovkGetHorizontalResolutionOfDisotrtionMesh();
         },
         512, 0},
        {"matrices cross the interface in OpenGL order", [] { genAndBind(); },
         [] {
             float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1};
             tovkSetModelViewMatrix(m);
             float x = 0, y = 0, z = 0;
             tovkGetModelViewTranslation(&x, &y, &z);
             return x * 100 + y * 10 + z;
         },
         456, 0},
    };
    for (const ApiCase& c : cases) {
        SCOPED_TRACE(c.name);
        tovkDestroy();
        tovkInit();
        c.arrange();
        tovkGetError();
        EXPECT_DOUBLE_EQ(c.act(), c.expected);
        EXPECT_EQ(tovkGetError(), c.expectedError);
        EXPECT_EQ(tovkGetError(), 0); // reading clears it
    }
}

void drawQuadrants() {
    drawPicture(Picture::quadrants(32, 16));
}

TEST_F(ApiTest, OneShotRenderingReadsTheFrameAndRefusesFloatBytes) {
    std::vector<unsigned char> pixels(32 * 16 * 3, 7);
    ASSERT_EQ(tovkRenderToBuffer(pixels.data(), 32, 16, 0, 0, drawQuadrants), 1);
    const Picture expected = Picture::quadrants(32, 16);
    for (int y : {2, 13})
        for (int x : {3, 30})
            EXPECT_EQ(channelDifference(&pixels[(static_cast<size_t>(y) * 32 + x) * 3], expected.at(x, y)), 0);

    std::vector<unsigned char> untouched(32 * 16 * 4, 7);
    EXPECT_EQ(tovkRenderToBuffer(untouched.data(), 32, 16, 1, 1, drawQuadrants), 0);
    EXPECT_EQ(std::count(untouched.begin(), untouched.end(), 7), static_cast<long>(untouched.size()));

    // The bound compositor before the call is not bound again afterwards.
    genAndBind();
    tovkRenderToBuffer(pixels.data(), 32, 16, 0, 0, nullptr);
    tovkGetEffectMode();
    EXPECT_EQ(tovkGetError(), TOVK_NO_BOUND_COMPOSITOR);
}

TEST_F(ApiTest, TheHostsFrameLoopDrawsTheCorrectedFrame) {
    TempDir dir;
    const unsigned int id = genAndBind();
    tovkSetupBuffer(GL_TEXTURE_2D, TOVK_RTT_PBUFFER_RTT, 64, 64, 0, 0);
    tovkSetDistortionMeshResolution(64, 64);
    tovkSetEffectMode(TOVK_EFFECT_DISTORTION);
    tovkDisable(TOVK_MESH_DISTORTION);
    tovkEnable(TOVK_ANTIALIAS_DISTORTION);
    const std::string map = dir.file("distort.png");
    ASSERT_TRUE(writeImage(map, 64, 64, [](int x, int row, unsigned char rgb[3]) {
        encodeMapPixel(1.0 - (x + 0.5) / 64, (row + 0.5) / 64, rgb);
    }));
    tovkSetDistortionMap(map.c_str());
    EXPECT_STREQ(tovkGetDistortionMapFileName(), map.c_str());
    tovkSetBlendMap(dir.file("missing-blend.png").c_str());
    EXPECT_EQ(tovkLoadMatrixFile(dir.file("missing-camera.cfg").c_str()), 0);

    for (int frame = 0; frame < 2; ++frame) {
        tovkBindCompositor(0, id);
        tovkBeginRender(GL_TEXTURE_2D);
        glClear(GL_COLOR_BUFFER_BIT);
        drawPicture(Picture::quadrants(64, 64));
        tovkEndRender(GL_TEXTURE_2D, 1);
    }
    EXPECT_EQ(tovkGetError(), 0);
    const auto window = readWindow();
    // Mirrored: the bottom-left shows green, the top-right blue.
    const unsigned char green[3] = {0, 255, 0}, blue[3] = {0, 0, 255};
    EXPECT_LE(channelDifference(&window[(static_cast<size_t>(16) * 64 + 16) * 4], green), 1);
    EXPECT_LE(channelDifference(&window[(static_cast<size_t>(48) * 64 + 48) * 4], blue), 1);
}

} // namespace
