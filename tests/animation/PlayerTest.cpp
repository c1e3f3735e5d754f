// Play head and global clock, driven by a controllable clock (constant interval, set time).
#include "animation/AnimationTick.h"
#include "animation/GlobalTime.h"
#include "animation/Player.h"
#include "util/SystemClock.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace wexaAnimation;

namespace {

class ClockFixture : public ::testing::Test {
protected:
    void SetUp() override {
        clock = GlobalTime::instance();
        clock->setConstantInterval(true);
        clock->setFps(30.0f);
        clock->setTime(0.0);
    }
    void TearDown() override {
        clock->setConstantInterval(false);
        wexaUtil::setClockOffsetForTesting(0);
    }
    GlobalTime* clock = nullptr;
};

Player framePlayer(int length, bool loop) {
    Player p;
    p.setFrameMode(true);
    p.setFrameLength(length);
    p.setLoop(loop);
    return p;
}

} // namespace

TEST_F(ClockFixture, FrameModeWrapsAndRoundsAtTheEnds) {
    struct Case {
        double time;
        int frame;
        bool wrapped;
    };
    const Case cases[] = {
        {5.0, 150, false},  // 150.3 truncates to the last frame
        {5.04, 0, true},    // 151 is one past the end
        {-0.05, 150, true}, // -1.2 truncates to -1, plus the cycle of 151
        {-0.01, 0, false},  // -0.3 + 0.3 is frame 0
        {10.07, 0, true},   // two whole cycles forward
    };
    for (const Case& c : cases) {
        Player p = framePlayer(150, true);
        p.setFrame(75);
        p.setTime(c.time);
        EXPECT_EQ(p.getFrame(), c.frame) << "time " << c.time;
        EXPECT_EQ(p.getWrapped(), c.wrapped) << "time " << c.time;
        EXPECT_TRUE(p.getChanged());
    }
}

TEST_F(ClockFixture, HugeTimesDoNotOverflowOrHang) {
    Player p = framePlayer(150, true);
    p.setTime(1e12);
    EXPECT_GE(p.getFrame(), 0);
    EXPECT_LE(p.getFrame(), 150);
    Player clamp = framePlayer(150, false);
    clamp.setTime(-1e300);
    EXPECT_EQ(clamp.getFrame(), 0);
}

TEST_F(ClockFixture, LoopOffStopsAtTheLastFrame) {
    Player p = framePlayer(10, false);
    p.play();
    for (int i = 0; i < 20; ++i) {
        clock->update();
        p.update();
    }
    EXPECT_EQ(p.getFrame(), 10);
    EXPECT_FALSE(p.isPlaying());
}

TEST_F(ClockFixture, PlayingFollowsTheClockAndWrapResetsPreviousFrame) {
    Player p = framePlayer(9, true);
    p.play();
    for (int i = 1; i <= 9; ++i) {
        clock->update();
        EXPECT_FALSE(p.update());
        EXPECT_EQ(p.getFrame(), i);
        EXPECT_EQ(p.getPreviousFrame(), i - 1);
    }
    clock->update();
    EXPECT_TRUE(p.update()); // frame 10 is frame 0 of the next cycle
    EXPECT_EQ(p.getFrame(), 0);
    EXPECT_EQ(p.getPreviousFrame(), 0);
    clock->update();
    p.update();
    EXPECT_EQ(p.getFrame(), 1);
}

TEST_F(ClockFixture, NextFrameAndGotoEnd) {
    Player p = framePlayer(4, true);
    p.setFrame(2);
    p.nextFrame();
    EXPECT_EQ(p.getFrame(), 3);
    EXPECT_EQ(p.getPreviousFrame(), 2);
    p.gotoEnd();
    EXPECT_EQ(p.getFrame(), 4);
    p.nextFrame();
    EXPECT_EQ(p.getFrame(), 0);
    EXPECT_EQ(p.getPreviousFrame(), 0);
    p.rewind();
    EXPECT_EQ(p.getFrame(), 0);
}

TEST_F(ClockFixture, TimeModeLoopsAndClamps) {
    Player p;
    p.setDuration(2.0);
    EXPECT_EQ(p.getFrameLength(), 60);
    p.setTime(2.0);
    EXPECT_DOUBLE_EQ(p.getTime(), 2.0); // the end itself stays
    p.setTime(5.0);
    EXPECT_DOUBLE_EQ(p.getTime(), 1.0);
    p.setTime(6.0); // whole durations past the end: the end
    EXPECT_DOUBLE_EQ(p.getTime(), 2.0);
    p.setTime(-4.0); // whole durations before the start: the start
    EXPECT_DOUBLE_EQ(p.getTime(), 0.0);
    EXPECT_FALSE(std::signbit(p.getTime()));
    p.setTime(-0.5);
    EXPECT_DOUBLE_EQ(p.getTime(), 1.5);
    EXPECT_EQ(p.getFrame(), 45);
    p.setLoop(false);
    p.play();
    p.setTime(3.0);
    EXPECT_DOUBLE_EQ(p.getTime(), 2.0);
    EXPECT_FALSE(p.isPlaying());
    p.setChanged(false);
    p.setTime(2.0);
    EXPECT_FALSE(p.getChanged()); // no move, no change
}

TEST_F(ClockFixture, FpsAndConstantInterval) {
    clock->setFps(0.0f);
    EXPECT_FLOAT_EQ(clock->getFps(), 30.0f);
    clock->setFps(-5.0f);
    EXPECT_FLOAT_EQ(clock->getFps(), 30.0f);
    clock->setFps(25.0f);
    EXPECT_DOUBLE_EQ(clock->getDt(), 1.0 / 25.0f);
    clock->setTime(1.0);
    for (int i = 0; i < 10; ++i)
        clock->update();
    EXPECT_NEAR(clock->getTime(), 1.4, 1e-6);
}

TEST_F(ClockFixture, RealClockSurvivesTheMillisecondWrap) {
    clock->setConstantInterval(false);
    const std::uint32_t now = wexaUtil::clockMilliseconds();
    wexaUtil::setClockOffsetForTesting(0xFFFFFFF0u - now); // 16 ms before the wrap
    clock->setTime(10.0);
    wexaUtil::setClockOffsetForTesting(0xFFFFFFF0u - now + 48u); // now 32 ms past it
    clock->update();
    EXPECT_GE(clock->getTime(), 10.0479);
    EXPECT_LT(clock->getTime(), 11.0);
    EXPECT_GE(clock->getDt(), 0.0479);
    // A clock that reads the same millisecond twice steps by nothing.
    clock->setDt(5.0);
    const double before = clock->getTime();
    clock->update();
    clock->update();
    EXPECT_LT(clock->getTime() - before, 0.5);
    EXPECT_LT(clock->getDt(), 0.5);
}

TEST_F(ClockFixture, TransitionsMoveLinearlyAndLandOnTarget) {
    FloatTransition* value = floatTransitions().acquire(FloatTransition(2.0f));
    ASSERT_NE(value, nullptr);
    value->setTarget(4.0f, 0.1); // three ticks of 1/30 s
    EXPECT_TRUE(animationTick());
    EXPECT_NEAR(value->value(), 2.0f + 2.0f / 3.0f, 1e-4);
    animationTick();
    animationTick();
    EXPECT_EQ(value->value(), 4.0f);
    EXPECT_FALSE(animationTick());
    value->setTarget(4.0f, 0.1); // same target: nothing
    EXPECT_FALSE(value->isMoving());
    value->setTarget(1.0f, 0.0); // duration 0 jumps
    EXPECT_EQ(value->value(), 1.0f);
    floatTransitions().release(value);

    OnOffFade* fade = fades().acquire(OnOffFade(false, 1.0 / 15.0));
    fade->fadeTo(true);
    animationTick();
    EXPECT_NEAR(fade->level(), 0.5, 1e-6);
    animationTick();
    EXPECT_EQ(fade->state(), OnOffFade::State::On);
    EXPECT_EQ(fade->level(), 1.0);
    fades().release(fade);

    VectorTransition* v = vectorTransitions().acquire();
    v->setTarget({3.0f, 0.0f, -3.0f}); // default duration: 30 ticks
    for (int i = 0; i < 15; ++i)
        animationTick();
    EXPECT_NEAR(v->value().x, 1.5f, 1e-4);
    EXPECT_NEAR(v->value().z, -1.5f, 1e-4);
    vectorTransitions().release(v);
}

TEST(OnOffFade, FadeTimeDefaultsJumpsAndSameTarget) {
    // Each case: a fade made with a default fade time, a first fadeTo, a second fadeTo, then
    // one step of 0.1 s; the level after that step.
    struct Case {
        const char* what;
        double defaultTime;
        bool first;
        double firstTime;
        bool second;
        double secondTime;
        double level;
    } cases[] = {
        // A negative fade time is the fade's default, not the time of the last fade.
        {"default after a short fade", 1.0, true, 0.0, false, -1.0, 0.9},
        {"own default", 0.5, true, 0.0, false, -1.0, 0.8},
        // While heading for a state, a new time applies from the current level; 0 jumps.
        {"jump while fading in", 1.0, true, -1.0, true, 0.0, 1.0},
        {"faster while fading in", 1.0, true, -1.0, true, 0.2, 0.5},
    };
    for (const Case& c : cases) {
        OnOffFade fade(false, c.defaultTime);
        fade.fadeTo(c.first, c.firstTime);
        fade.fadeTo(c.second, c.secondTime);
        fade.step(0.1);
        EXPECT_NEAR(fade.level(), c.level, 1e-9) << c.what;
    }
    // Asking for the state the fade is already in changes nothing, not even its time: a
    // later fade out takes the default.
    OnOffFade on(true);
    on.fadeTo(true, 0.05);
    on.fadeTo(false);
    on.step(0.1);
    EXPECT_NEAR(on.level(), 0.9, 1e-9);
    EXPECT_EQ(on.state(), OnOffFade::State::FadingOut);
}

TEST_F(ClockFixture, CycleOfNoLengthLeavesTheTimeFinite) {
    // A frame length of -1 is a cycle of no frames: nothing to reduce the time by.
    Player p = framePlayer(-1, true);
    p.setTime(1.0);
    EXPECT_EQ(p.getFrame(), 30);
    p.setFrameMode(false);
    EXPECT_TRUE(std::isfinite(p.getTime()));
    EXPECT_DOUBLE_EQ(p.getTime(), 1.0);
}

TEST(TransitionRegistry, HoldsExactly255Slots) {
    TransitionRegistry<FloatTransition> registry;
    std::vector<FloatTransition*> taken;
    for (int i = 0; i < 255; ++i)
        taken.push_back(registry.acquire());
    EXPECT_EQ(registry.count(), 255u);
    EXPECT_EQ(registry.acquire(), nullptr);
    registry.release(taken[100]);
    registry.release(taken[100]);
    EXPECT_EQ(registry.count(), 254u);
    EXPECT_EQ(registry.acquire(), taken[100]);
}
