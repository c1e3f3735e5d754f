// The statistics overlay: frame rate, the lines it shows and its drawing.
#include "tests/tovk/EglTestContext.h"

#include "tovk/Statistics.h"
#include "tovk/tovk.h"

#include <epoxy/gl.h>

namespace {

// Each test gets a 256 by 192 window and a fresh library: SetUp first lets GlTest make its
// context, then destroys whatever library state an earlier test left and initialises it again.
class StatisticsTest : public GlTest {
protected:
    StatisticsTest() : GlTest(256, 192) {}
    void SetUp() override {
        GlTest::SetUp();
        tovkDestroy();
        tovkInit();
    }
    // The Statistics object is released first, while the library and the GL context are still
    // alive. Only then are the library destroyed and the context torn down.
    void TearDown() override {
        statistics.reset();
        tovkDestroy();
        GlTest::TearDown();
    }
    // The default member initialiser builds a new object for each test, before SetUp runs.
    std::unique_ptr<tovk::Statistics> statistics = std::make_unique<tovk::Statistics>();
};

// Keeps only the text of each line, so a whole overlay can be compared with one expected list.
std::vector<std::string> texts(const std::vector<tovk::Statistics::Line>& lines) {
    std::vector<std::string> result;
    for (const auto& line : lines)
        result.push_back(line.text);
    return result;
}

// The rate is the number of frames counted over a window of just over a second. The first update
// at 5000 ms counts one frame in 5000 ms, which gives 0.2.
TEST_F(StatisticsTest, FrameRateOverOneSecondWindows) {
    statistics->updateAt(5000); // the first call finds more than a second since time 0
    EXPECT_NEAR(statistics->getFPS(), 1000.0f / 5000.0f, 1e-6);
    // Sixty frames 16 ms apart end at 5960, still under a second past 5000, so the rate is not yet
    // replaced. The update at 6001 closes the window with 61 frames in 1001 ms, about 60.94.
    for (int i = 1; i <= 60; ++i)
        statistics->updateAt(5000 + i * 16);
    statistics->updateAt(6001);
    EXPECT_NEAR(statistics->getFPS(), 61.0f * 1000.0f / 1001.0f, 1e-3);
    // The v-sync setting changes only the suffix after the two-decimal rate, and the default
    // setting leaves just the trailing space.
    statistics->setWaitVSync(TOVK_VSYNC_FREE);
    EXPECT_EQ(statistics->lines().front().text, "FPS: 60.94 (v-sync free)");
    statistics->setWaitVSync(TOVK_VSYNC_LOCKED);
    EXPECT_EQ(statistics->lines().front().text, "FPS: 60.94 (v-sync locked)");
    statistics->setWaitVSync(TOVK_VSYNC_DEFAULT);
    EXPECT_EQ(statistics->getWaitVSync(), TOVK_VSYNC_DEFAULT);
    EXPECT_EQ(statistics->lines().front().text, "FPS: 60.94 ");
}

TEST_F(StatisticsTest, LinesDescribeTheBoundCompositor) {
    statistics->setDescription("first\n\nsecond");
    // Nothing bound: the rate, then the description from y = 72, leaving error 1 behind.
    auto lines = statistics->lines();
    EXPECT_EQ(tovkGetError(), TOVK_NO_BOUND_COMPOSITOR);
    // The empty middle line of the description produces no line of its own, and lines are spaced
    // 20 apart.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].text, "first");
    EXPECT_EQ(lines[1].y, 72);
    EXPECT_EQ(lines[2].text, "second");
    EXPECT_EQ(lines[2].y, 92);

    unsigned int id = 0;
    tovkGenCompositors(1, &id);
    tovkBindCompositor(0, id);
    // A bound compositor adds four lines between the rate and the description, so the description
    // moves down by 4 × 20: 72 becomes 152 and 92 becomes 172.
    tovkSetupBuffer(GL_TEXTURE_2D, TOVK_RTT_FBO, 2048, 2048, 0, 1);
    tovkSetEffectMode(TOVK_EFFECT_DISTORTION | TOVK_EFFECT_HDR);
    tovkSetExposure(1.5f);
    lines = statistics->lines();
    // The rate reads 0.00 because updateAt is never called here, and gamma shows 1.000000 because
    // it is never set.
    const std::vector<std::string> expected = {"FPS: 0.00 ",
                                               "RTT: FBO (float) 2048x2048",
                                               "Effect: DISTORTION HDR",
                                               "exposure: 1.500000",
                                               "gamma: 1.000000",
                                               "first",
                                               "second"};
    EXPECT_EQ(texts(lines), expected);
    EXPECT_EQ(lines[5].y, 152);
    EXPECT_EQ(lines[6].y, 172);
    // No error is pending once a compositor is bound and its state has been read.
    EXPECT_EQ(tovkGetError(), 0);
}

TEST_F(StatisticsTest, DrawsWhiteTextInTheTopLeftCorner) {
    statistics->init();
    statistics->setDescription("Dome host 1");
    statistics->draw();
    const auto window = readWindow();
    // Counts pixels whose red, green and blue all exceed 200 within a band, with rows counted from
    // the top. readWindow gives rows bottom-up, so row top is read at windowHeight - 1 - top; top
    // 0 is buffer row 191.
    auto whiteIn = [&](int x0, int x1, int topY0, int topY1) {
        int count = 0;
        for (int top = topY0; top < topY1; ++top)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = &window[(static_cast<size_t>(windowHeight - 1 - top) * windowWidth + x) * 4];
                if (p[0] > 200 && p[1] > 200 && p[2] > 200)
                    ++count;
            }
        return count;
    };
    EXPECT_GT(whiteIn(16, 200, 14, 36), 20); // the rate line, baseline at 32 from the top
    EXPECT_GT(whiteIn(16, 200, 54, 76), 20); // the description at 72
    EXPECT_EQ(whiteIn(0, 256, 100, 192), 0); // nothing lower down
    EXPECT_EQ(whiteIn(0, 14, 0, 192), 0);    // nothing left of x = 16

    // When hidden, draw leaves the cleared window unchanged, and the matrix mode is GL_MODELVIEW
    // afterwards.
    statistics->hide();
    glClear(GL_COLOR_BUFFER_BIT);
    statistics->draw();
    EXPECT_EQ(readWindow()[0], 0);
    EXPECT_FALSE(statistics->isShown());
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
}

} // namespace
