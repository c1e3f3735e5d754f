// Overlay lines and the mask, read back where their geometry puts them.
#include "RendererFixture.h"

#include <cmath>

using namespace viewtest;

namespace {

class DomeOverlayDraw : public RendererFixture {
protected:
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

} // namespace
