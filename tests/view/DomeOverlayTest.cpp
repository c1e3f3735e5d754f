// Overlay lines and the mask, read back where their geometry puts them.
#include "tests/view/RendererFixture.h"

#include <cmath>

using namespace viewtest;

namespace {

class DomeOverlayDraw : public RendererFixture {
protected:
    // The renderer starts from the user's settings; these cases measure the overlay's own
    // defaults (mask size, alphas), so those are restored first.
    void SetUp() override {
        RendererFixture::SetUp();
        renderer->overlay() = DomeOverlay{};
        hideOverlays();
    }

    // Brightest red channel in the 3 x 3 pixels around (x, y) (GL window coordinates).
    int brightestRed(int x, int y) const {
        int best = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                best = std::max(best, int(gl.pixel(x + dx, y + dy)[0]));
        return best;
    }
    bool lit(int x, int y) const { return gl.pixel(x, y)[0] > 100; }
};

TEST_F(DomeOverlayDraw, ScreenGridRingsLieAtTheirElevationsInTheFlatLayout) {
    DomeOverlay& o = renderer->overlay();
    o.setScreenVisible(true);
    o.setScreenAlpha(1.0f);
    renderer->setRenderMode(RenderMode::DomeMaster);
    drawFrame();
    // In the flat layout a ring at elevation e has radius cos(e) of the disc (64 pixels).
    // Sample half-way between two meridians (azimuth 5 degrees).
    const double phi = 5.0 * M_PI / 180.0;
    auto at = [phi](double radius) {
        return std::pair<int, int>{int(std::floor(64 + radius * std::cos(phi))),
                                   int(std::floor(64 + radius * std::sin(phi)))};
    };
    for (int elevation : {20, 30, 40, 50, 60, 70}) {
        const auto [x, y] = at(64 * std::cos(elevation * M_PI / 180.0));
        EXPECT_GT(brightestRed(x, y), 200) << "ring at " << elevation;
    }
    for (int elevation : {35, 45, 55, 65}) {
        const auto [x, y] = at(64 * std::cos(elevation * M_PI / 180.0));
        EXPECT_FALSE(lit(x, y)) << "between rings at " << elevation;
    }
}

TEST_F(DomeOverlayDraw, FlatLayoutKeepsTheGridRoundOnAWideSurfaceWithoutASource) {
    gl.resize(192, 128);
    renderer->resize(192, 128);
    DomeOverlay& o = renderer->overlay();
    o.setScreenVisible(true);
    o.setScreenAlpha(1.0f);
    renderer->setRenderMode(RenderMode::DomeMaster);
    renderer->draw(-1, -1);
    // The ring at 60 degrees has radius 32 around the centre of the 128-pixel square.
    const double phi = 5.0 * M_PI / 180.0;
    EXPECT_GT(brightestRed(int(96 + 32 * std::cos(phi)), int(64 + 32 * std::sin(phi))), 200);
    EXPECT_GT(brightestRed(int(96 - 32 * std::cos(phi)), int(64 - 32 * std::sin(phi))), 200);
    // Nothing is drawn outside the square.
    for (int x : {5, 186})
        for (int y = 0; y < 128; y += 4)
            EXPECT_FALSE(lit(x, y)) << x << "," << y;
}

TEST_F(DomeOverlayDraw, HorizonRunsAtEyeLevelWithItsLastStepOpen) {
    DomeOverlay& o = renderer->overlay();
    o.setHorizonVisible(true);
    o.setWorldAlpha(1.0f);
    renderer->setRenderMode(RenderMode::Camera);
    // Looking 5 degrees up, the horizon lies 64 * tan 5 / tan 30 = 9.7 pixels below the centre.
    lookAt(5, 0);
    drawFrame();
    const int row = int(std::floor(64 - 64 * std::tan(5 * M_PI / 180) / std::tan(30 * M_PI / 180)));
    EXPECT_GT(brightestRed(40, row), 200);
    EXPECT_GT(brightestRed(90, row), 200);
    EXPECT_FALSE(lit(40, row + 8));
    EXPECT_FALSE(lit(40, row - 8));

    // Towards +X (azimuth 0) the strip stops 2.5 degrees short of closing: the gap lies
    // just right of the centre when looking that way.
    lookAt(5, -90);
    drawFrame();
    EXPECT_GT(brightestRed(56, row), 200);
    EXPECT_LT(brightestRed(66, row), 50);
    EXPECT_GT(brightestRed(76, row), 200);
}

TEST_F(DomeOverlayDraw, MaskCoversTheDomeOutsideItsWindow) {
    ASSERT_TRUE(renderer->loadDomeMaster(writeDomeMaster()));
    renderer->setBackgroundColor(0, 0, 1);
    renderer->setBackgroundAlpha(1);
    renderer->overlay().setMaskVisible(true);
    renderer->setRenderMode(RenderMode::Camera);
    struct Case {
        float angleX, angleY;
        Rgb expected;
    };
    // The default window spans azimuth -40..40 and elevation -40..40 around the front.
    const Case cases[] = {{20, 0, Red}, {20, 25, Red}, {20, 90, Blue}, {20, -60, Blue}, {60, 0, Blue}};
    for (const Case& c : cases) {
        lookAt(c.angleX, c.angleY);
        drawFrame();
        EXPECT_TRUE(near(centre(), c.expected)) << c.angleX << "," << c.angleY << ": " << describe(centre());
    }
    // Without a width there is no window.
    renderer->overlay().setMaskWidth(0);
    lookAt(20, 0);
    drawFrame();
    EXPECT_TRUE(near(centre(), Blue)) << describe(centre());
}

TEST_F(DomeOverlayDraw, SafeAreaFrameHasItsAngularSize) {
    DomeOverlay& o = renderer->overlay();
    o.setSafeAreaVisible(true);
    o.setSafeAreaAlpha(1.0f);
    o.setSafeAreaWidth(90);
    o.setSafeAreaHeight(30);
    o.setSafeAreaElevation(0);
    renderer->setRenderMode(RenderMode::Camera);
    lookAt(0, 0, 120);
    drawFrame();
    // Half-width 45 degrees and half-height 15 degrees seen with a 120-degree field.
    const double t60 = std::tan(60 * M_PI / 180);
    const int right = int(std::floor(64 + 64 * 1.0 / t60));
    const int left = int(std::floor(64 - 64 * 1.0 / t60));
    const int top = int(std::floor(64 + 64 * std::tan(15 * M_PI / 180) / t60));
    EXPECT_GT(brightestRed(right, 64), 200);
    EXPECT_GT(brightestRed(left, 64), 200);
    EXPECT_GT(brightestRed(64, top), 200);
    EXPECT_FALSE(lit(64, 64));
    EXPECT_FALSE(lit(right + 5, 64));
    EXPECT_FALSE(lit(64, top + 5));
}

// The overlays' colours, alphas and line widths over a black background.
TEST_F(DomeOverlayDraw, EachOverlayHasItsColourAlphaAndLineWidth) {
    renderer->setRenderMode(RenderMode::Camera);
    DomeOverlay& o = renderer->overlay();
    // Brightest pixel of a 5 x 5 neighbourhood, by the sum of its channels.
    auto brightest = [this](int x, int y) {
        EglOffscreen::Rgba best{0, 0, 0, 0};
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const auto p = gl.pixel(x + dx, y + dy);
                if (p[0] + p[1] + p[2] > best[0] + best[1] + best[2])
                    best = p;
            }
        return best;
    };
    // Looking 5 degrees up, eye-level lines lie 9.7 pixels below the centre (row 54).
    lookAt(5, 0);
    const int row = int(std::floor(64 - 64 * std::tan(5 * M_PI / 180) / std::tan(30 * M_PI / 180)));
    o.setHorizonVisible(true); // world colour: red, alpha 0.25
    drawFrame();
    EXPECT_TRUE(near(brightest(40, row), Rgb{64, 0, 0}, 6)) << describe(brightest(40, row));
    o.setHorizonVisible(false);
    o.setWorldVisible(true); // its lowest ring is the horizon, in the same colour
    drawFrame();
    EXPECT_TRUE(near(brightest(40, row), Rgb{64, 0, 0}, 6)) << describe(brightest(40, row));
    o.setWorldVisible(false);
    o.setScreenVisible(true); // white, alpha 0.5
    drawFrame();
    EXPECT_TRUE(near(brightest(40, row), Rgb{128, 128, 128}, 6)) << describe(brightest(40, row));
    // Grid lines are one pixel wide: the column of lit pixels across the ring is one high.
    int litRows = 0;
    for (int y = row - 4; y <= row + 4; ++y)
        litRows += gl.pixel(40, y)[0] > 40 ? 1 : 0;
    EXPECT_EQ(litRows, 1);
    o.setScreenVisible(false);

    // The default safe area: 60 x 60 degrees centred 45 degrees up in front, yellow at alpha
    // 0.5, three pixels wide. Seen from (45, 0) with a 90-degree field its sides lie at
    // 64 +- 64 tan 30.
    o.setSafeAreaVisible(true);
    lookAt(45, 0, 90);
    drawFrame();
    const int side = int(std::lround(64 * std::tan(30 * M_PI / 180)));
    for (const auto& [x, y] :
         {std::pair{64 + side, 64}, std::pair{64 - side, 64}, std::pair{64, 64 + side}, std::pair{64, 64 - side}})
        EXPECT_TRUE(near(brightest(x, y), Rgb{128, 128, 0}, 6)) << x << "," << y << ": " << describe(brightest(x, y));
    int litColumns = 0;
    for (int x = 64 + side - 5; x <= 64 + side + 5; ++x)
        litColumns += gl.pixel(x, 64)[0] > 40 ? 1 : 0;
    EXPECT_EQ(litColumns, 3);
    EXPECT_FALSE(lit(64, 64));
}

TEST_F(DomeOverlayDraw, TiltTurnsTheScreenGridButNotTheWorldGrid) {
    renderer->setRenderMode(RenderMode::Camera);
    DomeOverlay& o = renderer->overlay();
    o.setTiltAngle(30);
    o.setScreenAlpha(1.0f);
    o.setWorldAlpha(1.0f);
    // Looking 25 degrees down, the tilted screen horizon (30 degrees below eye level in
    // front) lies 5 degrees below the centre, the world horizon 25 degrees above it.
    lookAt(-25, 0);
    const double t30 = std::tan(30 * M_PI / 180);
    const int screenRow = int(std::floor(64 - 64 * std::tan(5 * M_PI / 180) / t30));
    const int worldRow = int(std::floor(64 + 64 * std::tan(25 * M_PI / 180) / t30));
    o.setScreenVisible(true);
    drawFrame();
    EXPECT_GT(brightestRed(40, screenRow), 200);
    EXPECT_FALSE(lit(40, screenRow - 6));
    EXPECT_LT(brightestRed(40, worldRow), 50);
    o.setScreenVisible(false);
    o.setWorldVisible(true);
    drawFrame();
    EXPECT_GT(brightestRed(40, worldRow), 200);
    EXPECT_FALSE(lit(40, worldRow - 6));
    EXPECT_LT(brightestRed(40, screenRow), 50);
}

TEST_F(DomeOverlayDraw, MaskOnScreenTurnsItsWindowWithTheTilt) {
    ASSERT_TRUE(renderer->loadDomeMaster(writeDomeMaster()));
    renderer->setBackgroundColor(0, 0, 1);
    renderer->setBackgroundAlpha(1);
    renderer->setRenderMode(RenderMode::Camera);
    DomeOverlay& o = renderer->overlay();
    o.setMaskVisible(true);
    o.setTiltAngle(30);
    // 25 degrees up in front: inside the untilted window (-40..40), outside the tilted one
    // (-70..10). The tilted dome shows its front sector there.
    lookAt(25, 0);
    drawFrame();
    EXPECT_TRUE(near(centre(), Red)) << describe(centre());
    o.setMaskOnScreen(true);
    drawFrame();
    EXPECT_TRUE(near(centre(), Blue)) << describe(centre());
    lookAt(5, 0);
    drawFrame();
    EXPECT_TRUE(near(centre(), Red)) << describe(centre());
}

TEST_F(DomeOverlayDraw, MaskOffsetAndSizeAreCountedInGridCells) {
    ASSERT_TRUE(renderer->loadDomeMaster(writeDomeMaster()));
    renderer->setBackgroundColor(0, 0, 1);
    renderer->setBackgroundAlpha(1);
    renderer->setRenderMode(RenderMode::Camera);
    DomeOverlay& o = renderer->overlay();
    o.setMaskVisible(true);
    // Two cells (20 degrees) to the right, one cell (10 degrees) up, 3 x 2 cells each way:
    // the window spans 50 degrees right to 10 degrees left, and -10 to 30 degrees up.
    o.setMaskAzimuth(2);
    o.setMaskElevation(1);
    o.setMaskWidth(3);
    o.setMaskHeight(2);
    struct Case {
        float angleX, angleY;
        Rgb expected;
    };
    const Case cases[] = {{20, -20, Red}, {5, -40, Red},   {20, 5, Red},   {25, -20, Red},
                          {20, 20, Blue}, {20, -60, Blue}, {37, -20, Blue}};
    for (const Case& c : cases) {
        lookAt(c.angleX, c.angleY);
        drawFrame();
        EXPECT_TRUE(near(centre(), c.expected)) << c.angleX << "," << c.angleY << ": " << describe(centre());
    }
}

} // namespace
