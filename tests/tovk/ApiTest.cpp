// The flat function interface: registry, binding, error codes and enum edge cases as a table of
// cases, each its own test, and the one-shot renderers.
#include "tests/tovk/EglTestContext.h"
#include "tests/tovk/TestSupport.h"

#include "tovk/tovk.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Each test starts with a fresh library, no compositor generated and none bound, and the error
// cleared.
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

// 99 stays in id if generating fails. After a fresh init the first id is 0.
unsigned int genOne() {
    unsigned int id = 99;
    tovkGenCompositors(1, &id);
    return id;
}

// Target 0 is the one that binds; another table case shows a nonzero target binding nothing.
unsigned int genAndBind() {
    const unsigned int id = genOne();
    tovkBindCompositor(0, id);
    return id;
}

// One observation of a case: what was read, and its value.
struct Observed {
    const char* what;
    double value;
};

// One row of the table. The test at 1031 requires act to return exactly as many observations as
// expected holds.
struct ApiCase {
    const char* name;
    std::function<void()> arrange; // runs after a fresh tovkInit, errors cleared afterwards
    std::function<std::vector<Observed>()> act;
    std::vector<double> expected; // one value per observation, in order
    int expectedError;            // what tovkGetError returns right after act
};

// Lets gtest print a failing case by its name.
std::ostream& operator<<(std::ostream& out, const ApiCase& c) {
    return out << c.name;
}

// Two compositors, the first with gamma 3, the second (gamma 1) bound: a call that binds
// something else shows in the gamma read afterwards.
void twoCompositorsSecondBound() {
    // The first compositor gets gamma 3 and the second keeps gamma 1. A later read of 3 shows the
    // first is bound, and a read of 1 shows the second still is.
    unsigned int ids[2];
    tovkGenCompositors(2, ids);
    tovkBindCompositor(0, ids[0]);
    tovkSetGamma(3.0f);
    tovkBindCompositor(0, ids[1]);
}

// The order of these six reads is the order of the expected values in the capability cases.
std::vector<Observed> allCapabilities() {
    return {{"compositor", double(tovkIsEnabled(TOVK_COMPOSITOR))},
            {"blend", double(tovkIsEnabled(TOVK_BLEND))},
            {"mesh distortion", double(tovkIsEnabled(TOVK_MESH_DISTORTION))},
            {"model-view matrix", double(tovkIsEnabled(TOVK_MODELVIEW_MATRIX))},
            {"projection matrix", double(tovkIsEnabled(TOVK_PROJECTION_MATRIX))},
            {"antialiased distortion", double(tovkIsEnabled(TOVK_ANTIALIAS_DISTORTION))}};
}

const ApiCase apiCases[] = {
    {"first ids are 0 and 1",
     [] {},
     [] {
         // 7 marks array entries that generating did not overwrite.
         unsigned int ids[2] = {7, 7};
         tovkGenCompositors(2, ids);
         return std::vector<Observed>{{"first id", double(ids[0])}, {"second id", double(ids[1])}};
     },
     {0, 1},
     0},
    {"generating none does nothing",
     [] {},
     [] {
         unsigned int ids[1] = {7};
         // A count of 0 writes nothing and creates no slot, so the next id is still 0.
         tovkGenCompositors(0, ids);
         const double untouched = ids[0];
         const double slot0 = tovkIsCompositor(0);
         return std::vector<Observed>{
             {"array entry", untouched}, {"slot 0 exists", slot0}, {"next id", double(genOne())}};
     },
     {7, 0, 0},
     0},
    {"a deleted slot is not reused",
     [] {
         unsigned int ids[2];
         tovkGenCompositors(2, ids);
         // Deletes id 0. Ids are not reused, so slot 1 remains and the next id is 2.
         tovkDeleteCompositors(1, ids);
     },
     [] {
         return std::vector<Observed>{{"slot 0 exists", double(tovkIsCompositor(0))},
                                      {"slot 1 exists", double(tovkIsCompositor(1))},
                                      {"next id", double(genOne())}};
     },
     {0, 1, 2},
     0},
    {"deleting invalid ids is silent",
     [] {
         unsigned int ids[2];
         tovkGenCompositors(2, ids);
     },
     [] {
         // 5 and 99 were never made and 1 comes twice. Only slot 1 goes, and no error is stored.
         const unsigned int ids[4] = {5, 1, 99, 1};
         tovkDeleteCompositors(4, ids);
         return std::vector<Observed>{{"slot 0 exists", double(tovkIsCompositor(0))},
                                      {"slot 1 exists", double(tovkIsCompositor(1))}};
     },
     {1, 0},
     0},
    {"binding with a non-zero target binds nothing",
     twoCompositorsSecondBound,
     [] {
         // Target 1 binds nothing, so the second compositor, with gamma 1, stays bound.
         tovkBindCompositor(1, 0);
         return std::vector<Observed>{{"gamma of the bound compositor", tovkGetGamma()}};
     },
     {1.0},
     0},
    {"binding an unknown id binds nothing",
     twoCompositorsSecondBound,
     [] {
         // Only ids 0 and 1 exist, so 3 binds nothing.
         tovkBindCompositor(0, 3);
         return std::vector<Observed>{{"gamma of the bound compositor", tovkGetGamma()}};
     },
     {1.0},
     0},
    {"binding a deleted id binds nothing",
     [] {
         twoCompositorsSecondBound();
         const unsigned int first = 0;
         // After a fresh init the first compositor is id 0, and that id is the one deleted.
         tovkDeleteCompositors(1, &first);
     },
     [] {
         tovkBindCompositor(0, 0);
         return std::vector<Observed>{{"gamma of the bound compositor", tovkGetGamma()}};
     },
     {1.0},
     0},
    {"binding a valid id binds it",
     twoCompositorsSecondBound,
     [] {
         // Binding id 0 brings the first compositor back, and it reads gamma 3.
         tovkBindCompositor(0, 0);
         return std::vector<Observed>{{"gamma of the bound compositor", tovkGetGamma()}};
     },
     {3.0},
     0},
    {"unbound render width is 1",
     [] {},
     [] {
         // With nothing bound, each getter returns its neutral value and stores
         // TOVK_NO_BOUND_COMPOSITOR: width 1, x 0, scale 1, exposure 1, rotation 0, type and mode
         // 0, and an empty name.
         return std::vector<Observed>{{"width", tovkGetRenderWidth()}};
     },
     {1.0},
     TOVK_NO_BOUND_COMPOSITOR},
    {"unbound render x is 0",
     [] {},
     [] {
         return std::vector<Observed>{{"x", tovkGetRenderX()}};
     },
     {0.0},
     TOVK_NO_BOUND_COMPOSITOR},
    {"unbound scale is 1",
     [] {},
     [] {
         return std::vector<Observed>{{"scale y", tovkGetScaleY()}};
     },
     {1.0},
     TOVK_NO_BOUND_COMPOSITOR},
    {"unbound exposure is 1",
     [] {},
     [] {
         return std::vector<Observed>{{"exposure", tovkGetExposure()}};
     },
     {1.0},
     TOVK_NO_BOUND_COMPOSITOR},
    {"unbound rotation is 0",
     [] {},
     [] {
         return std::vector<Observed>{{"rotation", tovkGetRotation()}};
     },
     {0.0},
     TOVK_NO_BOUND_COMPOSITOR},
    {"unbound buffer type is 0",
     [] {},
     [] {
         return std::vector<Observed>{{"type", double(tovkGetBufferType())}};
     },
     {0},
     TOVK_NO_BOUND_COMPOSITOR},
    {"unbound effect mode is 0",
     [] {},
     [] {
         return std::vector<Observed>{{"mode", double(tovkGetEffectMode())}};
     },
     {0},
     TOVK_NO_BOUND_COMPOSITOR},
    {"unbound file name is empty",
     [] {},
     [] {
         return std::vector<Observed>{{"name length", double(std::strlen(tovkGetDistortionMapFileName()))}};
     },
     {0},
     TOVK_NO_BOUND_COMPOSITOR},
    {"unbound matrix is left unwritten",
     [] {},
     [] {
         float m[16];
         // A count of 16 sixty-two-point-fives would mean... rather: a count of 16 elements still
         // equal to 42 means the getter wrote nothing.
         std::fill(m, m + 16, 42.0f);
         tovkGetModelViewMatrix(m);
         return std::vector<Observed>{{"values still 42", double(std::count(m, m + 16, 42.0f))}};
     },
     {16},
     TOVK_NO_BOUND_COMPOSITOR},
    {"unbound texture use reports 0",
     [] {},
     [] {
         return std::vector<Observed>{{"begin use", double(tovkBeginUseRenderedTexture())}};
     },
     {0},
     TOVK_NO_BOUND_COMPOSITOR},
    {"bound texture use reports 1",
     [] {
         genAndBind();
         tovkSetupBuffer(GL_TEXTURE_2D, TOVK_RTT_FBO, 16, 16, 0, 0);
     },
     [] {
         // With a buffer set up, beginning and ending the use of the rendered texture both report
         // 1.
         const double begin = tovkBeginUseRenderedTexture();
         const double end = tovkEndUseRenderedTexture();
         return std::vector<Observed>{{"begin use", begin}, {"end use", end}};
     },
     {1, 1},
     0},
    {"bound shader activation reports 1",
     [] {
         genAndBind();
         tovkSetupBuffer(GL_TEXTURE_2D, TOVK_RTT_FBO, 16, 16, 0, 0);
     },
     [] {
         // Both shader calls report 1 once a buffer is set up on the bound compositor.
         const double activate = tovkActivateShaders();
         const double deactivate = tovkDeactivateShaders();
         return std::vector<Observed>{{"activate", activate}, {"deactivate", deactivate}};
     },
     {1, 1},
     0},
    {"an unknown capability changes nothing",
     [] { genAndBind(); },
     [] {
         // 7 and -1 lie outside the known capabilities. The expected values are the defaults, with
         // compositor, blend and mesh distortion on and the other three off, and the unknown 7
         // reads 0.
         tovkEnable(7);
         tovkDisable(-1);
         tovkDisable(6);
         auto observed = allCapabilities();
         observed.push_back({"capability 7", double(tovkIsEnabled(7))});
         return observed;
     },
     {1, 1, 1, 0, 0, 0, 0},
     0},
    {"capabilities switch their own settings only",
     [] { genAndBind(); },
     [] {
         // Each call moves only its own entry: blend off, model-view on, antialiasing on, mesh
         // off.
         tovkDisable(TOVK_BLEND);
         tovkEnable(TOVK_MODELVIEW_MATRIX);
         tovkEnable(TOVK_ANTIALIAS_DISTORTION);
         tovkDisable(TOVK_MESH_DISTORTION);
         return allCapabilities();
     },
     {1, 0, 0, 1, 0, 1},
     0},
    {"capabilities switch back",
     [] { genAndBind(); },
     [] {
         // Relies on the capabilities being consecutive from TOVK_COMPOSITOR to
         // TOVK_ANTIALIAS_DISTORTION. The reads give six 1s after enabling and six 0s after
         // disabling.
         for (int capability = TOVK_COMPOSITOR; capability <= TOVK_ANTIALIAS_DISTORTION; ++capability)
             tovkEnable(capability);
         auto observed = allCapabilities();
         for (int capability = TOVK_COMPOSITOR; capability <= TOVK_ANTIALIAS_DISTORTION; ++capability)
             tovkDisable(capability);
         const auto off = allCapabilities();
         observed.insert(observed.end(), off.begin(), off.end());
         return observed;
     },
     {1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0},
     0},
    {"only 1 counts as true for alpha and fp",
     [] { genAndBind(); },
     [] {
         // Only 1 counts as true for alpha and fp, so 2 reads back as 0 for both.
         tovkSetupBuffer(GL_TEXTURE_2D, TOVK_RTT_FBO, 32, 32, 2, 2);
         return std::vector<Observed>{{"alpha", double(tovkHasAlpha())}, {"fp", double(tovkIsFPBuffer())}};
     },
     {0, 0},
     0},
    {"default method is the framebuffer object",
     [] { genAndBind(); },
     [] {
         // TOVK_RTT_DEFAULT resolves to TOVK_RTT_FBO, and the other arguments are stored as given.
         tovkSetupBuffer(GL_TEXTURE_2D, TOVK_RTT_DEFAULT, 100, 50, 1, 1);
         return std::vector<Observed>{
             {"type", double(tovkGetBufferType())},     {"width", double(tovkGetBufferWidth())},
             {"height", double(tovkGetBufferHeight())}, {"alpha", double(tovkHasAlpha())},
             {"fp", double(tovkIsFPBuffer())},          {"target", double(tovkGetTextureTarget())}};
     },
     {TOVK_RTT_FBO, 100, 50, 1, 1, GL_TEXTURE_2D},
     0},
    {"init twice with nothing bound",
     [] { genOne(); },
     [] {
         // With nothing bound, init succeeds and empties the registry: slot 0 is gone and the next
         // id is 0 again.
         tovkInit();
         tovkInit();
         return std::vector<Observed>{{"slot 0 exists", double(tovkIsCompositor(0))}, {"next id", double(genOne())}};
     },
     {0, 0},
     0},
    {"init with a compositor bound",
     [] { genAndBind(); },
     [] {
         // With a compositor bound, init refuses with TOVK_ALREADY_INITIALIZED and slot 0
         // survives.
         tovkInit();
         return std::vector<Observed>{{"slot 0 exists", double(tovkIsCompositor(0))}};
     },
     {1},
     TOVK_ALREADY_INITIALIZED},
    {"deleting the bound compositor clears the binding",
     [] { genAndBind(); },
     [] {
         const unsigned int id = 0;
         // After the bound compositor is deleted, the gamma set is dropped and the read returns
         // the neutral 1 with TOVK_NO_BOUND_COMPOSITOR.
         tovkDeleteCompositors(1, &id);
         tovkSetGamma(3.0f);
         return std::vector<Observed>{{"gamma", tovkGetGamma()}};
     },
     {1.0},
     TOVK_NO_BOUND_COMPOSITOR},
    {"one-shot rendering leaves nothing bound",
     [] { genAndBind(); },
     [] {
         unsigned char pixels[4 * 4 * 3];
         // The one-shot call uses a temporary compositor in slot 1 and deletes it. Slot 0
         // survives, but nothing is bound afterwards, so the height read gives 1 and the no-bound
         // error.
         const double ok = tovkRenderToBuffer(pixels, 4, 4, 0, 0, nullptr);
         const double temporary = tovkIsCompositor(1);
         const double before = tovkIsCompositor(0);
         return std::vector<Observed>{{"rendered", ok},
                                      {"temporary compositor exists", temporary},
                                      {"earlier compositor exists", before},
                                      {"render height", tovkGetRenderHeight()}};
     },
     {1, 0, 1, 1.0},
     TOVK_NO_BOUND_COMPOSITOR},
    {"a stored error is read back once",
     [] {},
     [] {
         // The stored 5 is returned once. The check at 1037 shows the second read gives 0.
         tovkSetError(5);
         return std::vector<Observed>{{"error", double(tovkGetError())}};
     },
     {5},
     0},
    {"a later error overwrites an earlier one",
     [] {},
     [] {
         tovkSetError(5);
         // The read with nothing bound replaces the stored 5 with TOVK_NO_BOUND_COMPOSITOR.
         tovkGetRotation();
         return std::vector<Observed>{};
     },
     {},
     TOVK_NO_BOUND_COMPOSITOR},
    {"the mesh resolution reaches the compositor",
     [] { genAndBind(); },
     [] {
         // Only the column count is read back.
         tovkSetDistortionMeshResolution(512, 256);
         return std::vector<Observed>{{"columns", double(tovkGetHorizontalResolutionOfDisotrtionMesh())}};
     },
     {512},
     0},
    {"matrices cross the interface in OpenGL order",
     [] { genAndBind(); },
     [] {
         // Column-major, as OpenGL stores matrices: the translation 4, 5, 6 sits in elements 12 to
         // 14, element 3 stays 0 and element 15 is 1.
         const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1};
         tovkSetModelViewMatrix(m);
         float x = 0, y = 0, z = 0;
         tovkGetModelViewTranslation(&x, &y, &z);
         float back[16] = {};
         tovkGetModelViewMatrix(back);
         return std::vector<Observed>{{"translation x", x},        {"translation y", y},
                                      {"translation z", z},        {"element 12 back", back[12]},
                                      {"element 3 back", back[3]}, {"element 15 back", back[15]}};
     },
     {4, 5, 6, 4, 0, 1},
     0},
};

// Each case on its own, after a fresh tovkInit; each observation is checked on its own.
class ApiCaseTest : public ApiTest, public ::testing::WithParamInterface<ApiCase> {};

// Errors from arrange are cleared, so only act's error is compared. A second read must then return
// 0.
TEST_P(ApiCaseTest, RegistryBindingErrorsAndEnums) {
    const ApiCase& c = GetParam();
    c.arrange();
    tovkGetError();
    const std::vector<Observed> observed = c.act();
    EXPECT_EQ(tovkGetError(), c.expectedError) << "error code";
    EXPECT_EQ(tovkGetError(), 0) << "reading the error clears it";
    ASSERT_EQ(observed.size(), c.expected.size());
    for (size_t i = 0; i < observed.size(); ++i)
        EXPECT_DOUBLE_EQ(observed[i].value, c.expected[i]) << observed[i].what;
}

// Keeps only letters and digits and capitalises the first one after any other character, so "first
// ids are 0 and 1" becomes FirstIdsAre0And1.
std::string caseName(const ::testing::TestParamInfo<ApiCase>& info) {
    std::string name;
    bool upper = true;
    for (const char* p = info.param.name; *p; ++p) {
        if (std::isalnum(static_cast<unsigned char>(*p))) {
            name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : *p;
            upper = false;
        } else {
            upper = true;
        }
    }
    return name;
}

// Each table row becomes a test of its own, named by caseName.
INSTANTIATE_TEST_SUITE_P(Api, ApiCaseTest, ::testing::ValuesIn(apiCases), caseName);

void drawQuadrants() {
    drawPicture(Picture::quadrants(32, 16));
}

TEST_F(ApiTest, OneShotRenderingReadsTheFrameAndRefusesFloatBytes) {
    // 32 by 16 RGB is 1536 bytes, prefilled with 7.
    std::vector<unsigned char> pixels(32 * 16 * 3, 7);
    ASSERT_EQ(tovkRenderToBuffer(pixels.data(), 32, 16, 0, 0, drawQuadrants), 1);
    const Picture expected = Picture::quadrants(32, 16);
    // Samples one pixel well inside each quadrant, at x 3 or 30 and y 2 or 13.
    for (int y : {2, 13})
        for (int x : {3, 30})
            EXPECT_EQ(channelDifference(&pixels[(static_cast<size_t>(y) * 32 + x) * 3], expected.at(x, y)), 0);

    std::vector<unsigned char> untouched(32 * 16 * 4, 7);
    // A float buffer cannot be returned as bytes, so the call reports 0 and all 2048 bytes still
    // hold 7.
    EXPECT_EQ(tovkRenderToBuffer(untouched.data(), 32, 16, 1, 1, drawQuadrants), 0);
    EXPECT_EQ(std::count(untouched.begin(), untouched.end(), 7), static_cast<long>(untouched.size()));

    // The bound compositor before the call is not bound again afterwards.
    genAndBind();
    // Renders with no draw callback. Afterwards nothing is bound, not even the compositor bound
    // before the call.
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
    // Mirrors x: column 0 samples 0.9921875 and column 63 samples 0.0078125, while the rows stay
    // in place.
    ASSERT_TRUE(writeImage(map, 64, 64, [](int x, int row, unsigned char rgb[3]) {
        encodeMapPixel(1.0 - (x + 0.5) / 64, (row + 0.5) / 64, rgb);
    }));
    tovkSetDistortionMap(map.c_str());
    EXPECT_STREQ(tovkGetDistortionMapFileName(), map.c_str());
    // A missing blend map and a missing camera file. The load reports 0, and 1106 shows the frames
    // still render with no error stored.
    tovkSetBlendMap(dir.file("missing-blend.png").c_str());
    EXPECT_EQ(tovkLoadMatrixFile(dir.file("missing-camera.cfg").c_str()), 0);

    // Two frames, each binding the compositor again before it begins.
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
    // Window RGBA rows of 64 pixels. The pixels at (16, 16) and (48, 48) must be within 1 per
    // channel of green and blue.
    EXPECT_LE(channelDifference(&window[(static_cast<size_t>(16) * 64 + 16) * 4], green), 1);
    EXPECT_LE(channelDifference(&window[(static_cast<size_t>(48) * 64 + 48) * 4], blue), 1);
}

} // namespace
