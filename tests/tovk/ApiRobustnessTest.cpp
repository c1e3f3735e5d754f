// The flat interface under hostile input: null pointers, sizes no texture can hold, damaged map
// files and calls made while no OpenGL context is current. Nothing may crash or hang.
#include "tests/tovk/EglTestContext.h"
#include "tests/tovk/TestSupport.h"

#include "tovk/tovk.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Each test starts with a fresh library and one compositor, generated and bound, with the stored
// error cleared.
class ApiRobustnessTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // Destroying first makes init start from an empty registry. Init refuses with a compositor
        // still bound, which is the case an earlier test leaves.
        tovkDestroy();
        tovkInit();
        unsigned int id = 0;
        tovkGenCompositors(1, &id);
        tovkBindCompositor(0, id);
        // Reading the error clears it, so each test starts from 0.
        tovkGetError();
    }
    void TearDown() override {
        // The library goes before the base fixture ends the GL context.
        tovkDestroy();
        GlTest::TearDown();
    }
};

TEST_F(ApiRobustnessTest, NullPointersAreRefusedQuietly) {
    // A set-up buffer lets the null calls reach the compositor's buffer code instead of stopping
    // at a missing binding.
    tovkSetupBuffer(GL_TEXTURE_2D, TOVK_RTT_FBO, 16, 16, 0, 0);
    tovkGenCompositors(3, nullptr);
    tovkGenCompositors(-2, nullptr);
    tovkDeleteCompositors(2, nullptr);
    tovkSetModelViewMatrix(nullptr);
    tovkGetModelViewMatrix(nullptr);
    tovkSetProjectionMatrix(nullptr);
    tovkGetProjectionMatrix(nullptr);
    tovkSetProjectionFrustum(nullptr);
    tovkGetProjectionFrustum(nullptr);
    tovkSetColorMatrix(nullptr);
    tovkGetColorMatrix(nullptr);
    tovkGetModelViewTranslation(nullptr, nullptr, nullptr);
    tovkGetModelViewRotation(nullptr, nullptr, nullptr, nullptr);
    tovkGetModelViewQuatenion(nullptr, nullptr, nullptr, nullptr);
    tovkGetModelViewScaling(nullptr, nullptr, nullptr);
    tovkSetDistortionMap(nullptr);
    tovkSetBlendMap(nullptr);
    EXPECT_STREQ("", tovkGetDistortionMapFileName());
    EXPECT_STREQ("", tovkGetBlendMapFileName());
    EXPECT_EQ(0, tovkLoadMatrixFile(nullptr));
    EXPECT_EQ(0, tovkSaveBuffer(nullptr));
    EXPECT_EQ(0, tovkGetBuffer(nullptr));
    EXPECT_EQ(0, tovkRenderToFile(nullptr, 16, 16, 0, 0, nullptr));
    EXPECT_EQ(0, tovkRenderToBuffer(nullptr, 16, 16, 0, 0, nullptr));
    // A compositor is bound throughout, so a nonzero code here would come from one of the null
    // calls.
    EXPECT_EQ(0, tovkGetError());
}

TEST_F(ApiRobustnessTest, SizesNoBufferCanHoldFailWithoutCrashing) {
    TempDir dir;
    struct Size {
        int width, height;
    };
    // Zero, a negative width, a negative height, then two areas past int: 2^20 by 2^20 is 2^40
    // pixels, and 2^30 by 2 is 2,147,483,648, one more than INT_MAX.
    const Size sizes[] = {{0, 0}, {-5, 16}, {16, -1}, {1 << 20, 1 << 20}, {1 << 30, 2}};
    const int methods[] = {TOVK_RTT_READPIXEL, TOVK_RTT_COPYSUBTEX, TOVK_RTT_PBUFFER, TOVK_RTT_PBUFFER_RTT,
                           TOVK_RTT_FBO};
    for (const Size& size : sizes) {
        for (int method : methods) {
            // fp 1 asks for a float buffer, saved under an .hdr name, and fp 0 for a byte buffer,
            // saved as .png.
            for (int fp = 0; fp <= 1; ++fp) {
                SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " method " +
                             std::to_string(method) + " fp " + std::to_string(fp));
                tovkSetupBuffer(GL_TEXTURE_2D, method, size.width, size.height, 1, fp);
                tovkBeginRender(GL_TEXTURE_2D);
                glClear(GL_COLOR_BUFFER_BIT);
                tovkEndRender(GL_TEXTURE_2D, 1);
                // Every method and format must refuse to save for every bad size.
                EXPECT_EQ(0, tovkSaveBuffer(dir.file(fp ? "huge.hdr" : "huge.png").c_str()));
            }
        }
        // 16 bytes of 7 is far less than any of these sizes would need at 3 bytes per pixel, so
        // the call must refuse before writing.
        std::vector<unsigned char> small(16, 7);
        EXPECT_EQ(0, tovkRenderToBuffer(small.data(), size.width, size.height, 0, 0, nullptr));
        EXPECT_EQ(0, tovkRenderToFile(dir.file("huge.png").c_str(), size.width, size.height, 0, 0, nullptr));
        // The temporary compositor is gone; bind ours again for the next size.
        tovkBindCompositor(0, 0);
    }
    // Drains the GL errors from the refused sizes so they cannot show in later checks.
    while (glGetError() != GL_NO_ERROR) {
    }
    // A sound size still works afterwards.
    tovkSetupBuffer(GL_TEXTURE_2D, TOVK_RTT_FBO, 8, 8, 0, 0);
    tovkBeginRender(GL_TEXTURE_2D);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    tovkEndRender(GL_TEXTURE_2D, 0);
    // 8 by 8 RGB is 192 bytes. The first byte is the red of the red clear.
    std::vector<unsigned char> pixels(8 * 8 * 3, 0);
    ASSERT_EQ(1, tovkGetBuffer(pixels.data()));
    EXPECT_EQ(255, pixels[0]);
}

TEST_F(ApiRobustnessTest, DamagedMapFilesLeaveThePictureUndistorted) {
    TempDir dir;
    const std::string good = dir.file("good.png");
    // An all-white 8 by 8 PNG whose bytes the damaged variants are built from.
    ASSERT_TRUE(writeImage(good, 8, 8, [](int, int, unsigned char rgb[3]) { rgb[0] = rgb[1] = rgb[2] = 255; }));
    std::ifstream in(good, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An empty file, the good PNG with its first four bytes replaced, a Radiance file whose
    // run-length data stops short, a Radiance header that claims 100000 by 100000 with no pixels,
    // and plain text under a .jpg name.
    const struct {
        const char* name;
        std::string content;
    } files[] = {
        {"empty.png", ""},
        {"bad-signature.png", "\x89PNX" + bytes.substr(4)},
        {"garbage.hdr", "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 4 +X 9\n\x02\x02\x00\x09\xff"},
        {"size-only.hdr", "#?RGBE\n\n-Y 100000 +X 100000\n"},
        {"text.jpg", "not a picture at all"},
    };
    tovkSetupBuffer(GL_TEXTURE_2D, TOVK_RTT_FBO, 16, 16, 0, 0);
    tovkSetEffectMode(TOVK_EFFECT_DISTORTION);
    // The pass with mesh 0 has mesh distortion off and the pass with mesh 1 has it on. Only the
    // second pass checks the window.
    for (int mesh = 0; mesh <= 1; ++mesh) {
        if (mesh)
            tovkEnable(TOVK_MESH_DISTORTION);
        else
            tovkDisable(TOVK_MESH_DISTORTION);
        for (const auto& file : files) {
            SCOPED_TRACE(file.name);
            const std::string path = dir.file(file.name);
            // Each damaged file is written before it is offered as both the distortion map and the
            // blend map.
            std::ofstream(path, std::ios::binary) << file.content;
            tovkSetDistortionMap(path.c_str());
            tovkSetBlendMap(path.c_str());
            // The name is stored as given even when the content was refused.
            EXPECT_EQ(path, tovkGetDistortionMapFileName());
        }
        // Wider than any texture: refused before its pixels are read. Had it taken, its black
        // pixels would blend the window to black.
        const std::string wide = dir.file("wide.png");
        // 40000 by 1 black pixels, written as a real PNG so that its size is the only reason to
        // refuse it.
        ASSERT_TRUE(writeImage(wide, 40000, 1, [](int, int, unsigned char rgb[3]) { rgb[0] = rgb[1] = rgb[2] = 0; }));
        tovkSetDistortionMap(wide.c_str());
        tovkSetBlendMap(wide.c_str());
        tovkSetDistortionMap(dir.file("missing.png").c_str());
        // An empty name gives the folder path with a trailing slash.
        tovkSetDistortionMap(dir.file("").c_str()); // the folder itself
        // Negative resolutions. The next test shows them falling back to 64 columns.
        tovkSetDistortionMeshResolution(-3, -7);
        tovkBeginRender(GL_TEXTURE_2D);
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        tovkEndRender(GL_TEXTURE_2D, 1);
        if (mesh) {
            // No mesh was built: the frame is drawn as it was rendered.
            const std::vector<unsigned char> window = readWindow();
            // The window is RGBA, 4 bytes per pixel, and the pixel at column 32, row 32 must keep
            // the green clear: green 255 and red 0.
            EXPECT_EQ(255, window[(32 * windowWidth + 32) * 4 + 1]);
            EXPECT_EQ(0, window[(32 * windowWidth + 32) * 4 + 0]);
        }
    }
    EXPECT_EQ(0, tovkGetError());
}

TEST_F(ApiRobustnessTest, MeshResolutionsOutsideTheMapsRangeAreBounded) {
    TempDir dir;
    const std::string map = dir.file("map.png");
    ASSERT_TRUE(writeImage(
        map, 8, 8, [](int x, int row, unsigned char rgb[3]) { encodeMapPixel((x + 0.5) / 8, (row + 0.5) / 8, rgb); }));
    tovkSetupBuffer(GL_TEXTURE_2D, TOVK_RTT_FBO, 16, 16, 0, 0);
    tovkSetEffectMode(TOVK_EFFECT_DISTORTION);
    tovkSetDistortionMap(map.c_str());
    const struct {
        int columns, rows, expected;
    } cases[] = {{-3, -7, 64}, {0, 0, 64}, {100, 2, 100}, {2147483647, 3, 4096}};
    for (const auto& c : cases) {
        tovkSetDistortionMeshResolution(c.columns, c.rows);
        EXPECT_EQ(c.expected, tovkGetHorizontalResolutionOfDisotrtionMesh()) << c.columns;
    }
    tovkBeginRender(GL_TEXTURE_2D);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    tovkEndRender(GL_TEXTURE_2D, 1);
    const std::vector<unsigned char> window = readWindow();
    // With the last, bounded resolution the identity map still shows green at the window's centre.
    EXPECT_EQ(255, window[(32 * windowWidth + 32) * 4 + 1]);
    EXPECT_EQ(0, tovkGetError());
}

// Registry work, plain settings and matrix files need no OpenGL context.
TEST(ApiWithoutContextTest, SettingsAndDeletionNeedNoContext) {
    TempDir dir;
    const std::string matrix = dir.file("camera.cfg");
    std::ofstream(matrix) << "Offset Translate 0 0 -1 Lens Frustum -1 1 -1 1 1 100\n";
    tovkInit();
    unsigned int ids[2] = {0, 0};
    tovkGenCompositors(2, ids);
    // Binds the second id, so the gamma and viewport settings go to it.
    tovkBindCompositor(0, ids[1]);
    tovkSetGamma(2.0f);
    tovkViewport(0.5f, 0.0f, 0.5f, 1.0f);
    EXPECT_EQ(1, tovkLoadMatrixFile(matrix.c_str()));
    float x = 0, y = 0, z = 0;
    tovkGetModelViewTranslation(&x, &y, &z);
    EXPECT_FLOAT_EQ(-1.0f, z);
    EXPECT_FLOAT_EQ(2.0f, tovkGetGamma());
    // Calls that do OpenGL work do nothing without a context.
    tovkSetEffectMode(TOVK_EFFECT_HDR);
    tovkSetupBuffer(GL_TEXTURE_2D, TOVK_RTT_FBO, 16, 16, 0, 0);
    tovkDisable(TOVK_MESH_DISTORTION);
    // A text file offered as a map. These calls must do nothing while no context is current.
    tovkSetDistortionMap(matrix.c_str());
    tovkSetBlendMap(matrix.c_str());
    tovkBeginRender(GL_TEXTURE_2D);
    tovkEndRender(GL_TEXTURE_2D, 1);
    unsigned char pixels[16 * 16 * 3];
    EXPECT_EQ(0, tovkGetBuffer(pixels));
    EXPECT_EQ(0, tovkSaveBuffer(dir.file("out.png").c_str()));
    EXPECT_EQ(0, tovkRenderToBuffer(pixels, 16, 16, 0, 0, nullptr));
    EXPECT_EQ(0, tovkActivateShaders());
    // The effect mode is stored even without a context. The next test shows it taking effect
    // later.
    EXPECT_EQ(TOVK_EFFECT_HDR, tovkGetEffectMode());
    EXPECT_EQ(0, tovkGetError());
    tovkDeleteCompositors(2, ids);
    // Deleting both ids also clears the binding, so the gamma read reports
    // TOVK_NO_BOUND_COMPOSITOR.
    EXPECT_EQ(0, tovkIsCompositor(ids[1]));
    tovkGetGamma();
    EXPECT_EQ(TOVK_NO_BOUND_COMPOSITOR, tovkGetError());
    // No fixture here, so the test destroys the library itself.
    tovkDestroy();
}

// Settings changed while the host's context was not current take effect once it is again.
TEST_F(ApiRobustnessTest, EffectsChangedWithoutAContextApplyWhenItIsCurrentAgain) {
    tovkSetupBuffer(GL_TEXTURE_2D, TOVK_RTT_FBO, 16, 16, 0, 0);
    tovkSetEffectMode(0);
    // The host's display, context and surfaces are saved so the same binding can be made current
    // again at 549.
    const EGLDisplay display = eglGetCurrentDisplay();
    const EGLContext context = eglGetCurrentContext();
    const EGLSurface draw = eglGetCurrentSurface(EGL_DRAW);
    const EGLSurface read = eglGetCurrentSurface(EGL_READ);
    // Makes nothing current, so the effect change below runs with no context.
    ASSERT_TRUE(eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT));
    tovkSetEffectMode(TOVK_EFFECT_HDR);
    ASSERT_TRUE(eglMakeCurrent(display, draw, read, context));
    // Activation builds the HDR program now that the context is back. It must be current and have
    // an exposure uniform.
    EXPECT_EQ(1, tovkActivateShaders());
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_NE(0, program);
    EXPECT_NE(-1, glGetUniformLocation(static_cast<GLuint>(program), "exposure"));
    // Takes the program off the host's context again.
    tovkDeactivateShaders();
}

} // namespace

// A host that changes its mind between beginRender and endRender: deleting the compositor,
// setting its buffer up again, switching the matrices, beginning twice. The host must get
// its context, framebuffer, viewport and matrix stacks back as they were, for every method.
TEST_F(ApiRobustnessTest, ChangesInsideARenderGiveTheHostItsStateBack) {
    // The parts of the host's state that a render may change: current context, frame buffer
    // binding, both matrix stack depths and the viewport.
    struct HostState {
        EGLContext context;
        GLint framebuffer, modelViewDepth, projectionDepth;
        GLint viewport[4];
        bool operator==(const HostState& o) const {
            return context == o.context && framebuffer == o.framebuffer && modelViewDepth == o.modelViewDepth &&
                   projectionDepth == o.projectionDepth && std::equal(viewport, viewport + 4, o.viewport);
        }
    };
    // Read while the host's context is current.
    auto hostState = [] {
        HostState s{eglGetCurrentContext(), 0, 0, 0, {0, 0, 0, 0}};
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &s.framebuffer);
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &s.modelViewDepth);
        glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &s.projectionDepth);
        glGetIntegerv(GL_VIEWPORT, s.viewport);
        return s;
    };
    // Each change runs between beginRender and an end call of its own.
    const std::pair<const char*, std::function<void(unsigned int)>> changes[] = {
        {"delete",
         [](unsigned int id) {
             // The compositor being rendered is deleted, so the end call finds none bound and the
             // stored error must be 1.
             tovkDeleteCompositors(1, &id);
             tovkEndRender(GL_TEXTURE_2D, 0);
             EXPECT_EQ(1, tovkGetError());
         }},
        {"setup again",
         [](unsigned int) {
             // The buffer is set up again at twice the size while the old one is still in use.
             tovkSetupBuffer(GL_TEXTURE_2D, TOVK_RTT_FBO, 32, 32, 0, 0);
             tovkEndRender(GL_TEXTURE_2D, 0);
         }},
        {"matrices switched",
         [](unsigned int) {
             // The fixture loop enables the model-view matrix, so this change turns it off and the
             // projection matrix on mid-render.
             tovkDisable(TOVK_MODELVIEW_MATRIX);
             tovkEnable(TOVK_PROJECTION_MATRIX);
             tovkEndRender(GL_TEXTURE_2D, 0);
         }},
        {"begun twice",
         [](unsigned int) {
             // A second begin while one is open, then two ends. The extra end must not give back
             // host state a second time.
             tovkBeginRender(GL_TEXTURE_2D);
             tovkEndRender(GL_TEXTURE_2D, 0);
             tovkEndRender(GL_TEXTURE_2D, 0);
         }},
    };
    // Three methods times four changes gives twelve runs, each with a fresh library.
    const int methods[] = {TOVK_RTT_READPIXEL, TOVK_RTT_PBUFFER, TOVK_RTT_FBO};
    for (int method : methods) {
        for (const auto& [name, change] : changes) {
            SCOPED_TRACE(std::string(name) + ", method " + std::to_string(method));
            tovkDestroy();
            tovkInit();
            unsigned int id = 0;
            tovkGenCompositors(1, &id);
            tovkBindCompositor(0, id);
            tovkSetupBuffer(GL_TEXTURE_2D, method, 32, 32, 0, 0);
            tovkEnable(TOVK_MODELVIEW_MATRIX);
            // Captured before beginRender, so the check at 620 covers everything begin, the change
            // and the end calls did.
            const HostState before = hostState();
            tovkBeginRender(GL_TEXTURE_2D);
            change(id);
            EXPECT_TRUE(hostState() == before);
            // No GL error may be left over from any of these calls.
            EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
        }
    }
}
