// The fade between sources: a held snapshot, then a fade over the global clock.
#include "animation/GlobalTime.h"
#include "tests/view/RendererFixture.h"

using namespace viewtest;

namespace {

class FadeTransitionDraw : public RendererFixture {
protected:
    // Transitions are on, the background is opaque, and the shared global clock starts at 100 s,
    // so fade times are measured from a known point.
    void SetUp() override {
        RendererFixture::SetUp();
        renderer->setTransitionEnabled(true);
        renderer->setBackgroundAlpha(1);
        clock = wexaAnimation::GlobalTime::instance();
        clock->setTime(100.0);
    }
    wexaAnimation::GlobalTime* clock = nullptr;
};

TEST_F(FadeTransitionDraw, SnapshotHoldsForThreeFramesThenFadesOut) {
    renderer->setTransitionDuration(2.0);
    renderer->setBackgroundColor(1, 0, 0);
    // This red frame is the picture that startTransition captures.
    drawFrame();
    renderer->startTransition();
    renderer->setBackgroundColor(0, 0, 1);
    // For three frames the held red snapshot covers the new blue background, and the renderer
    // reports that it is playing.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_TRUE(renderer->isPlaying()) << frame;
        renderer->update();
        drawFrame();
        EXPECT_TRUE(near(centre(), Red)) << frame << ": " << describe(centre());
    }
    EXPECT_EQ(renderer->transition().state(), FadeTransition::State::Fading);
    EXPECT_TRUE(renderer->isPlaying());

    // One second into a 2-second fade that began at 100 s is the midpoint, so red and blue mix to
    // about (128, 0, 128).
    clock->setTime(101.0);
    renderer->update();
    drawFrame();
    EXPECT_TRUE(near(centre(), Rgb{128, 0, 128})) << describe(centre());

    // At 102.5 s the fade has ended at 102 s: the state is Idle, nothing is playing and blue
    // shows.
    clock->setTime(102.5);
    renderer->update();
    EXPECT_EQ(renderer->transition().state(), FadeTransition::State::Idle);
    EXPECT_FALSE(renderer->isPlaying());
    drawFrame();
    EXPECT_TRUE(near(centre(), Blue)) << describe(centre());
}

TEST_F(FadeTransitionDraw, SnapshotKeepsThePictureUpright) {
    // An odd size takes the exact-size texture path.
    gl.resize(100, 60);
    renderer->resize(100, 60);
    ASSERT_TRUE(renderer->loadDomeMaster(writeDomeMaster()));
    renderer->setRenderMode(RenderMode::DomeMaster);
    drawFrame();
    // These two rows let the check after the snapshot show that the picture was not flipped
    // vertically.
    const auto top = gl.pixelFromTop(50, 5);
    const auto bottom = gl.pixelFromTop(50, 54);
    ASSERT_TRUE(near(top, Green)) << describe(top);
    ASSERT_TRUE(near(bottom, Red)) << describe(bottom);

    renderer->startTransition();
    renderer->setRenderMode(RenderMode::Panorama); // background only
    drawFrame();
    EXPECT_TRUE(near(gl.pixelFromTop(50, 5), Green)) << describe(gl.pixelFromTop(50, 5));
    EXPECT_TRUE(near(gl.pixelFromTop(50, 54), Red)) << describe(gl.pixelFromTop(50, 54));
    // A point at the left edge, off the disc, stays black.
    EXPECT_TRUE(near(gl.pixelFromTop(2, 30), Black)) << describe(gl.pixelFromTop(2, 30));
}

TEST_F(FadeTransitionDraw, ZeroDurationEndsWithTheHold) {
    renderer->setTransitionDuration(0.0);
    renderer->setBackgroundColor(1, 0, 0);
    drawFrame();
    renderer->startTransition();
    renderer->setBackgroundColor(0, 0, 1);
    // With zero duration the three held frames are the whole transition, and the next frame shows
    // blue.
    for (int frame = 0; frame < 3; ++frame) {
        renderer->update();
        drawFrame();
        EXPECT_TRUE(near(centre(), Red)) << frame;
    }
    EXPECT_EQ(renderer->transition().state(), FadeTransition::State::Idle);
    EXPECT_FALSE(renderer->isPlaying());
    renderer->update();
    drawFrame();
    EXPECT_TRUE(near(centre(), Blue)) << describe(centre());
}

TEST_F(FadeTransitionDraw, DisabledTransitionTakesNoSnapshot) {
    renderer->setTransitionEnabled(false);
    renderer->setBackgroundColor(1, 0, 0);
    drawFrame();
    renderer->startTransition();
    // No hold starts, so nothing is playing and the next frame shows the new colour.
    EXPECT_FALSE(renderer->isPlaying());
    renderer->setBackgroundColor(0, 0, 1);
    drawFrame();
    EXPECT_TRUE(near(centre(), Blue));
}

TEST_F(FadeTransitionDraw, FadeTimeCountsFromTheThirdHeldFrame) {
    renderer->setTransitionDuration(2.0);
    renderer->setBackgroundColor(1, 0, 0);
    drawFrame();
    renderer->startTransition();
    renderer->setBackgroundColor(0, 0, 1);
    // The clock runs on while the snapshot is held; the fade starts at the third frame.
    for (double now : {100.5, 101.0, 101.5}) {
        clock->setTime(now);
        renderer->update();
        drawFrame();
        EXPECT_EQ(renderer->transition().progress(), 0.0f);
    }
    // The fade began at 101.5 s, so 102.5 s is 1 of 2 seconds in, a progress of 0.5.
    clock->setTime(102.5);
    renderer->update();
    EXPECT_FLOAT_EQ(renderer->transition().progress(), 0.5f);
    EXPECT_EQ(renderer->transition().state(), FadeTransition::State::Fading);
    drawFrame();
    EXPECT_TRUE(near(centre(), Rgb{128, 0, 128})) << describe(centre());
}

TEST_F(FadeTransitionDraw, ANewStartDuringTheFadeHoldsTheNewSnapshot) {
    renderer->setTransitionDuration(2.0);
    renderer->setBackgroundColor(1, 0, 0);
    drawFrame();
    renderer->startTransition();
    renderer->setBackgroundColor(0, 0, 1);
    // The held frames pass by drawing alone while the clock stays at 100 s. The fade counts from
    // there, so 101 s is its midpoint.
    for (int frame = 0; frame < 3; ++frame)
        drawFrame();
    clock->setTime(101.0);
    renderer->update();
    drawFrame(); // half red, half blue
    ASSERT_TRUE(near(centre(), Rgb{128, 0, 128})) << describe(centre());

    // A restart during the fade captures the blended picture and holds it for three new frames.
    // The green background stays hidden behind the purple snapshot.
    renderer->startTransition();
    EXPECT_EQ(renderer->transition().state(), FadeTransition::State::Holding);
    EXPECT_EQ(renderer->transition().holdFrames(), 3);
    renderer->setBackgroundColor(0, 1, 0);
    clock->setTime(101.5);
    renderer->update();
    drawFrame();
    EXPECT_TRUE(near(centre(), Rgb{128, 0, 128})) << describe(centre());
}

} // namespace
