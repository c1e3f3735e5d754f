// Render-to-texture buffers: each method renders a known scene into its texture, read back; each
// method and behaviour is a test of its own.
#include "tests/tovk/EglTestContext.h"
#include "tests/tovk/TestSupport.h"

#include "tovk/PBuffer.h"
#include "tovk/RTTBuffer.h"
#include "tovk/tovk.h"
#include "util/GlObject.h"

#include <epoxy/gl.h>
#include <epoxy/glx.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>

namespace {

// 64 is a power of two, so the host-side copy is exactly the frame size (64 maps to 64 in
// HostCopiesTakeTheNextPowerOfTwo).
constexpr int size = 64;

// Renders the quadrant picture through `buffer` and checks the texture it leaves.
void expectTextureHoldsScene(tovk::RTTBuffer& buffer, const char* method) {
    SCOPED_TRACE(method);
    const Picture scene = Picture::quadrants(size, size);
    // GL_TEXTURE_2D is both the texture kind and the face handed to begin and end; the cube-map
    // tests pass a face there instead.
    buffer.beginRenderToTexture(GL_TEXTURE_2D);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawPicture(scene);
    buffer.endRenderToTexture(GL_TEXTURE_2D);

    // beginUseTexture binds the buffer's texture, so the width query and glGetTexImage below read
    // that texture and not whatever the host had bound.
    buffer.beginUseTexture();
    GLint textureWidth = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &textureWidth);
    ASSERT_EQ(textureWidth, size);
    std::vector<unsigned char> texels(static_cast<size_t>(size) * size * 4);
    // Packing without row padding keeps the index formula (y * size + x) * 4 valid for any width.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    buffer.endUseTexture();
    // Samples the centre of every 8 by 8 cell, x and y in 4, 12 … 60, which gives 64 texels. The
    // nearest ones to the quadrant borders at 32 are 28 and 36, four pixels clear, so edge
    // rasterisation cannot affect the result.
    for (int y = 4; y < size; y += 8)
        for (int x = 4; x < size; x += 8) {
            const unsigned char* t = &texels[(static_cast<size_t>(y) * size + x) * 4];
            ASSERT_EQ(channelDifference(t, scene.at(x, y)), 0) << "texel " << x << "," << y;
        }
}

// Pairs a TOVK_RTT_* method number with the readable name used in traces and failure messages.
struct Method {
    int type;
    const char* name;
};

// Lets gtest print a Method parameter by its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const Method& m) {
    return out << m.name;
}

// Instance names must be plain identifiers, which the spaced display names are not. The table is
// indexed by the method number itself, and numbers outside 0 to 5, such as 99, are named Unknown.
std::string methodName(const ::testing::TestParamInfo<Method>& info) {
    static const char* const names[] = {"Default", "ReadPixel", "CopySubTex", "PBuffer", "PBufferRtt", "Fbo"};
    return info.param.type >= 0 && info.param.type <= 5 ? names[info.param.type] : "Unknown";
}

// Every method except 0, the default; DefaultsAndTheDefaultMethod covers that one.
const Method methods[] = {
    {TOVK_RTT_READPIXEL, "read-back"},    {TOVK_RTT_COPYSUBTEX, "copy"},
    {TOVK_RTT_PBUFFER, "pbuffer"},        {TOVK_RTT_PBUFFER_RTT, "pbuffer bound as texture"},
    {TOVK_RTT_FBO, "framebuffer object"},
};
// The methods that render into a buffer of their own, which getBuffer can read back.
const Method offscreenMethods[] = {
    {TOVK_RTT_PBUFFER, "pbuffer"},
    {TOVK_RTT_PBUFFER_RTT, "pbuffer bound as texture"},
    {TOVK_RTT_FBO, "framebuffer object"},
};
// The methods whose getBuffer and saveBuffer must report nothing, per HasNothingToReadBackOrSave.
const Method windowMethods[] = {{TOVK_RTT_READPIXEL, "read-back"}, {TOVK_RTT_COPYSUBTEX, "copy"}};
// The methods whose host copy is sized to a power of two and checked on a 5000-wide frame.
const Method copyingMethods[] = {
    {TOVK_RTT_READPIXEL, "read-back"}, {TOVK_RTT_COPYSUBTEX, "copy"}, {TOVK_RTT_PBUFFER, "pbuffer"}};

using RTTBufferTest = GlTest;
class RTTBufferMethodTest : public GlTest, public ::testing::WithParamInterface<Method> {};

TEST_P(RTTBufferMethodTest, RendersIntoItsTextureOnEgl) {
    tovk::RTTBuffer buffer;
    buffer.init(GL_TEXTURE_2D, GetParam().type, size, size, false, false);
    // The pbuffer is checked before rendering, so that a failed creation reports itself instead of
    // showing up as wrong texels.
    if (GetParam().type == TOVK_RTT_PBUFFER || GetParam().type == TOVK_RTT_PBUFFER_RTT) {
        ASSERT_NE(buffer.getPBuffer(), nullptr);
        ASSERT_TRUE(buffer.getPBuffer()->isTexture()) << "the pbuffer was not created";
    }
    expectTextureHoldsScene(buffer, GetParam().name);
    // The host's framebuffer and context are current again.
    GLint framebuffer = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    EXPECT_EQ(framebuffer, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryMethod, RTTBufferMethodTest, ::testing::ValuesIn(methods), methodName);

// Each subclass gets its own suite name, so one parameter list can be instantiated per behaviour.
class RTTBufferReadBackTest : public RTTBufferMethodTest {};

TEST_P(RTTBufferReadBackTest, ReadsBytesBackAndRefusesFloats) {
    const Picture scene = Picture::quadrants(size, size);
    tovk::RTTBuffer buffer;
    // With this fifth argument true, the read-back is indexed at four bytes per pixel, against
    // three in the odd-width test where it is false.
    buffer.init(GL_TEXTURE_2D, GetParam().type, size, size, true, false);
    buffer.beginRenderToTexture(GL_TEXTURE_2D);
    drawPicture(scene);
    buffer.endRenderToTexture(GL_TEXTURE_2D);
    std::vector<unsigned char> bytes(static_cast<size_t>(size) * size * 4);
    ASSERT_TRUE(buffer.getBuffer(bytes.data()));
    // Points (10,10), (50,10), (10,50) and (50,50): one sample inside each quadrant.
    for (int y : {10, 50})
        for (int x : {10, 50})
            EXPECT_EQ(channelDifference(&bytes[(static_cast<size_t>(y) * size + x) * 4], scene.at(x, y)), 0)
                << x << "," << y;
    std::vector<float> floats(static_cast<size_t>(size) * size * 4);
    // A byte buffer must refuse a float read-back.
    EXPECT_FALSE(buffer.getFPBuffer(floats.data()));
}

INSTANTIATE_TEST_SUITE_P(OffscreenMethods, RTTBufferReadBackTest, ::testing::ValuesIn(offscreenMethods), methodName);

class RTTBufferWindowMethodTest : public RTTBufferMethodTest {};

TEST_P(RTTBufferWindowMethodTest, HasNothingToReadBackOrSave) {
    TempDir dir;
    tovk::RTTBuffer buffer;
    buffer.init(GL_TEXTURE_2D, GetParam().type, size, size, false, false);
    // Sixteen bytes are enough only because nothing is expected to be written into them.
    unsigned char dst[16] = {0};
    EXPECT_FALSE(buffer.getBuffer(dst));
    EXPECT_EQ(buffer.getBuffer(), nullptr);
    const std::string path = dir.file("unused.png");
    EXPECT_FALSE(buffer.saveBuffer(path.c_str()));
    // Besides the false return, no file may appear at the path.
    EXPECT_FALSE(std::ifstream(path).good());
}

INSTANTIATE_TEST_SUITE_P(WindowMethods, RTTBufferWindowMethodTest, ::testing::ValuesIn(windowMethods), methodName);

class RTTBufferWideFrameTest : public RTTBufferMethodTest {};

// Frames wider than the largest power-of-two copy are copied whole.
TEST_P(RTTBufferWideFrameTest, IsCopiedWhole) {
    tovk::RTTBuffer wide;
    wide.init(GL_TEXTURE_2D, GetParam().type, 5000, 60, false, false);
    // The copy width is capped at 4096: 2049 and 5000 both map to it in
    // HostCopiesTakeTheNextPowerOfTwo.
    EXPECT_EQ(wide.getBufferWidth(), 4096);
    // Nothing is drawn; only the size of the texture left after the copy matters.
    wide.beginRenderToTexture(GL_TEXTURE_2D);
    wide.endRenderToTexture(GL_TEXTURE_2D);
    wide.beginUseTexture();
    GLint textureWidth = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &textureWidth);
    // The texture still takes the full 5000 pixels even though the buffer width is capped.
    EXPECT_EQ(textureWidth, 5000);
    wide.endUseTexture();
}

INSTANTIATE_TEST_SUITE_P(CopyingMethods, RTTBufferWideFrameTest, ::testing::ValuesIn(copyingMethods), methodName);

TEST_F(RTTBufferTest, FloatBufferReadsFloatsOnly) {
    tovk::RTTBuffer fp;
    // The sixth argument true makes this a float buffer.
    fp.init(GL_TEXTURE_2D, TOVK_RTT_FBO, size, size, false, true);
    fp.beginRenderToTexture(GL_TEXTURE_2D);
    // 2.5 is above 1.0, so reading it back unchanged shows the buffer does not clamp to [0, 1].
    glClearColor(2.5f, 0.25f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    fp.endRenderToTexture(GL_TEXTURE_2D);
    std::vector<unsigned char> bytes(static_cast<size_t>(size) * size * 3);
    // A float buffer refuses the byte read-back, just as a byte buffer refuses floats.
    EXPECT_FALSE(fp.getBuffer(bytes.data()));
    std::vector<float> floats(static_cast<size_t>(size) * size * 3);
    ASSERT_TRUE(fp.getFPBuffer(floats.data()));
    // floats[0] and floats[1] are the red and green of the first pixel, three floats to a pixel.
    EXPECT_FLOAT_EQ(floats[0], 2.5f);
    EXPECT_FLOAT_EQ(floats[1], 0.25f);
}

TEST_F(RTTBufferTest, ReadBackOfOddWidthsStaysInsideTheDestination) {
    // 3 bytes per pixel, 13 pixels a row: rows are not multiples of four bytes.
    tovk::RTTBuffer buffer;
    buffer.init(GL_TEXTURE_2D, TOVK_RTT_FBO, 13, 7, false, false);
    buffer.beginRenderToTexture(GL_TEXTURE_2D);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    buffer.endRenderToTexture(GL_TEXTURE_2D);
    std::vector<unsigned char> exact(13 * 7 * 3);
    ASSERT_TRUE(buffer.getBuffer(exact.data())); // AddressSanitizer guards the end
    // 13 × 7 × 3 = 273 bytes. The last byte is the final pixel's blue (0), and three bytes earlier
    // is its red (255).
    EXPECT_EQ(exact.back(), 0);
    EXPECT_EQ(exact[exact.size() - 3], 255);
}

TEST_F(RTTBufferTest, DefaultsAndTheDefaultMethod) {
    tovk::RTTBuffer buffer;
    // Before init the buffer reports 256 for both widths and no texture.
    EXPECT_EQ(buffer.getWidth(), 256);
    EXPECT_EQ(buffer.getBufferWidth(), 256);
    EXPECT_EQ(buffer.getTextureIndex(), 0u);
    unsigned char dst[16] = {0};
    EXPECT_FALSE(buffer.getBuffer(dst)) << "nothing to read before init";
    // Method 0 chooses the framebuffer object, and 800 by 600 rounds up to 1024 by 1024.
    buffer.init(GL_TEXTURE_2D, 0, 800, 600, false, false);
    EXPECT_EQ(buffer.getType(), TOVK_RTT_FBO);
    EXPECT_NE(buffer.getFBOIndex(), 0u);
    EXPECT_EQ(buffer.getBufferWidth(), 1024);
    EXPECT_EQ(buffer.getBufferHeight(), 1024);
}

TEST_F(RTTBufferTest, HostCopiesTakeTheNextPowerOfTwo) {
    // The cases show the rounding rule: 65 goes to 128, 40 and even 1 go to 64, so 64 is a floor,
    // and 2049 or 5000 go to 4096. The height of 10 plays no part in the width.
    const struct { int size, pot; } sizes[] = {{64, 64}, {65, 128}, {40, 64}, {5000, 4096}, {2049, 4096}, {1, 64}};
    for (const auto& s : sizes) {
        tovk::RTTBuffer b;
        b.init(GL_TEXTURE_2D, 99, s.size, 10, false, false); // unknown method: texture only
        EXPECT_EQ(b.getBufferWidth(), s.pot) << s.size;
        EXPECT_NE(b.getTextureIndex(), 0u) << s.size;
        EXPECT_EQ(b.getFBOIndex(), 0u) << s.size;
    }
}

// Each face passed to begin and end receives its own clear, and neither overwrites the other.
TEST_F(RTTBufferTest, CubeMapFramebufferObjectRendersIntoTheFaceItIsGiven) {
    tovk::RTTBuffer cube;
    cube.init(GL_TEXTURE_CUBE_MAP, TOVK_RTT_FBO, 16, 16, false, false);
    const GLenum faces[2] = {GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z};
    const float reds[2] = {1.0f, 0.0f};
    // Green is 1 minus red, so +X comes out (255, 0) and −Z comes out (0, 255) in red and green.
    for (int i = 0; i < 2; ++i) {
        cube.beginRenderToTexture(faces[i]);
        glClearColor(reds[i], 1.0f - reds[i], 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        cube.endRenderToTexture(faces[i]);
    }
    cube.beginUseTexture();
    for (int i = 0; i < 2; ++i) {
        std::vector<unsigned char> face(16 * 16 * 4);
        // beginUseTexture has bound the cube map, so each face can be read by its own face target.
        glGetTexImage(faces[i], 0, GL_RGBA, GL_UNSIGNED_BYTE, face.data());
        EXPECT_EQ(face[0], reds[i] > 0 ? 255 : 0) << "face " << i;
        EXPECT_EQ(face[1], reds[i] > 0 ? 0 : 255) << "face " << i;
    }
    cube.endUseTexture();
}

// A cube-map pbuffer bound as the texture fills its own cube map; the host's 2D texture stays
// as it was.
TEST_F(RTTBufferTest, CubeMapPBufferBoundAsTextureLeavesTheHostsTextureAlone) {
    const wexaUtil::GlTexture hostTexture = wexaUtil::makeGlTexture();
    glBindTexture(GL_TEXTURE_2D, hostTexture.get());
    std::vector<unsigned char> hostTexels(8 * 8 * 4, 0);
    // Starting at byte 2 and stepping by 4 sets blue and alpha of each texel, leaving red and
    // green at 0; that gives a picture the red face cannot be mistaken for.
    for (size_t i = 2; i < hostTexels.size(); i += 4)
        hostTexels[i] = hostTexels[i + 1] = 255;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, hostTexels.data());
    tovk::RTTBuffer cube;
    cube.init(GL_TEXTURE_CUBE_MAP, TOVK_RTT_PBUFFER_RTT, 16, 16, false, false);
    ASSERT_NE(cube.getPBuffer(), nullptr);
    cube.beginRenderToTexture(GL_TEXTURE_CUBE_MAP_POSITIVE_X);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    cube.endRenderToTexture(GL_TEXTURE_CUBE_MAP_POSITIVE_X);
    // The host texture is bound when beginUseTexture runs, so any change it makes to the 2D
    // binding or its contents would show in the checks below.
    glBindTexture(GL_TEXTURE_2D, hostTexture.get());
    cube.beginUseTexture();
    std::vector<unsigned char> face(16 * 16 * 4, 0);
    glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, GL_RGBA, GL_UNSIGNED_BYTE, face.data());
    cube.endUseTexture();
    // Red 255 and blue 0: the cleared red face, not the host's blue texels.
    EXPECT_EQ(face[0], 255);
    EXPECT_EQ(face[2], 0);
    // The host texture must still be 8 wide and hold exactly the bytes uploaded above.
    glBindTexture(GL_TEXTURE_2D, hostTexture.get());
    GLint hostWidth = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &hostWidth);
    EXPECT_EQ(hostWidth, 8);
    std::vector<unsigned char> after(8 * 8 * 4, 0);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, after.data());
    EXPECT_EQ(after, hostTexels);
    // Unbinding leaves no texture bound for later tests.
    glBindTexture(GL_TEXTURE_2D, 0);
}

TEST_F(RTTBufferTest, SecondInitReleasesWhatTheFirstMade) {
    tovk::RTTBuffer twice;
    twice.init(GL_TEXTURE_2D, TOVK_RTT_FBO, size, size, false, false);
    const unsigned int firstTexture = twice.getTextureIndex();
    const unsigned int firstFbo = twice.getFBOIndex();
    ASSERT_TRUE(glIsFramebuffer(firstFbo));
    // Re-init with a different method; the framebuffer object from the first init must be deleted.
    twice.init(GL_TEXTURE_2D, TOVK_RTT_READPIXEL, size, size, false, false);
    EXPECT_FALSE(glIsFramebuffer(firstFbo));
    // The first texture name may be reused by the new init; otherwise it must have been deleted.
    EXPECT_TRUE(firstTexture == twice.getTextureIndex() || !glIsTexture(firstTexture));
    EXPECT_EQ(twice.getFBOIndex(), 0u);
    EXPECT_NE(twice.getTextureBuffer(), nullptr) << "the read-back method keeps a host copy";
    // The rebuilt buffer must still render correctly, not just have released the old objects.
    expectTextureHoldsScene(twice, "read-back after a second init");
}

// The first begin saves the host's viewport (1, 2, 30, 40). The second begin must not overwrite
// that saved copy with the buffer's own viewport, and the extra end must raise no GL error.
TEST_F(RTTBufferTest, TwoBeginsAndOneEndRestoreTheViewportOnce) {
    glViewport(1, 2, 30, 40);
    tovk::RTTBuffer nested;
    nested.init(GL_TEXTURE_2D, TOVK_RTT_FBO, size, size, false, false);
    nested.beginRenderToTexture(GL_TEXTURE_2D);
    nested.beginRenderToTexture(GL_TEXTURE_2D);
    nested.endRenderToTexture(GL_TEXTURE_2D);
    nested.endRenderToTexture(GL_TEXTURE_2D);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 1);
    EXPECT_EQ(viewport[1], 2);
    EXPECT_EQ(viewport[2], 30);
    EXPECT_EQ(viewport[3], 40);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RTTBufferTest, RenderingReturnsToTheHostsOwnFramebuffer) {
    // A host whose window is itself a framebuffer object, as toolkits' GL widgets have.
    const wexaUtil::GlTexture hostTexture = wexaUtil::makeGlTexture();
    glBindTexture(GL_TEXTURE_2D, hostTexture.get());
    // Null data allocates storage only; the texture is there only to give the host framebuffer a
    // colour attachment.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    const wexaUtil::GlFramebuffer hostFramebuffer = wexaUtil::makeGlFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, hostFramebuffer.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, hostTexture.get(), 0);
    {
        tovk::RTTBuffer buffer;
        buffer.init(GL_TEXTURE_2D, TOVK_RTT_FBO, size, size, false, false);
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        // init alone must leave the host's framebuffer bound, not just the end of a render.
        EXPECT_EQ(static_cast<GLuint>(bound), hostFramebuffer.get());
        expectTextureHoldsScene(buffer, "framebuffer object inside a host framebuffer");
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        // After rendering, the binding returns to the host's framebuffer, not to 0.
        EXPECT_EQ(static_cast<GLuint>(bound), hostFramebuffer.get());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// A GLX context on a small window of the test X server, standing in for the host's window.
class GlxTestContext {
public:
    GlxTestContext() {
        // One connection for the whole run: closing it would unload the driver before the
        // exit-time leak check can name it.
        static Display* shared = XOpenDisplay(nullptr);
        display = shared;
        // Every early return leaves valid false; the destructor copes with whichever handles are
        // still 0.
        if (!display)
            return;
        // A double-buffered, window-drawable RGBA config with 8 bits a colour channel and a 24-bit
        // depth buffer; the list ends in None.
        const int attribs[] = {GLX_DRAWABLE_TYPE,
                               GLX_WINDOW_BIT,
                               GLX_RENDER_TYPE,
                               GLX_RGBA_BIT,
                               GLX_RED_SIZE,
                               8,
                               GLX_GREEN_SIZE,
                               8,
                               GLX_BLUE_SIZE,
                               8,
                               GLX_DEPTH_SIZE,
                               24,
                               GLX_DOUBLEBUFFER,
                               True,
                               None};
        int count = 0;
        GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attribs, &count);
        if (!configs || count < 1)
            return;
        // Only the array is freed; the config handle copied out of it stays in use.
        GLXFBConfig config = configs[0];
        XFree(configs);
        XVisualInfo* visual = glXGetVisualFromFBConfig(display, config);
        if (!visual)
            return;
        XSetWindowAttributes windowAttribs = {};
        // The colormap is made for the chosen visual and kept, so the destructor can free it.
        windowAttribs.colormap = colormap =
            XCreateColormap(display, RootWindow(display, visual->screen), visual->visual, AllocNone);
        window = XCreateWindow(display, RootWindow(display, visual->screen), 0, 0, size, size, 0, visual->depth,
                               InputOutput, visual->visual, CWColormap, &windowAttribs);
        XFree(visual);
        // Mapping and syncing make sure the server has created the window before a context is made
        // current on it.
        XMapWindow(display, window);
        XSync(display, False);
        context = glXCreateNewContext(display, config, GLX_RGBA_TYPE, nullptr, True);
        valid = window && context && glXMakeContextCurrent(display, window, window, context);
    }
    // The context is released before anything is destroyed. The display is left open because it is
    // shared across the whole run.
    ~GlxTestContext() {
        if (!display)
            return;
        glXMakeContextCurrent(display, None, None, nullptr);
        if (context)
            glXDestroyContext(display, context);
        if (window)
            XDestroyWindow(display, window);
        if (colormap)
            XFreeColormap(display, colormap);
    }
    bool valid = false;

private:
    Display* display = nullptr;
    Window window = 0;
    Colormap colormap = 0;
    GLXContext context = nullptr;
};

// This fixture is not a GlTest; each test builds its own GLX context instead.
class RTTBufferGlxTest : public ::testing::TestWithParam<Method> {};

TEST_P(RTTBufferGlxTest, RendersIntoItsTextureOnGlx) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X server (DISPLAY is not set)";
    GlxTestContext glx;
    ASSERT_TRUE(glx.valid) << "no GLX context on " << std::getenv("DISPLAY");
    // Sets the viewport to the 64 by 64 window, so the scene fills exactly the frame the methods
    // copy.
    glViewport(0, 0, size, size);
    tovk::RTTBuffer buffer;
    buffer.init(GL_TEXTURE_2D, GetParam().type, size, size, false, false);
    if (GetParam().type == TOVK_RTT_PBUFFER || GetParam().type == TOVK_RTT_PBUFFER_RTT) {
        // Both checks sit in one assertion; short-circuiting keeps a null pbuffer from being
        // dereferenced.
        ASSERT_TRUE(buffer.getPBuffer() && buffer.getPBuffer()->isTexture()) << "the pbuffer was not created";
    }
    expectTextureHoldsScene(buffer, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(EveryMethod, RTTBufferGlxTest, ::testing::ValuesIn(methods), methodName);

} // namespace
