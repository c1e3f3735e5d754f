// The joystick poller's dead zone and its released-button logic, and polls of joystick 0
// through SDL with a virtual joystick attached and then unplugged.
#include "app/JoystickPoller.h"

#include <SDL.h>

#include <gtest/gtest.h>

namespace {

TEST(JoystickPoller, AxesAreNormalisedWithTheDeadZone) {
    const auto rawFor = [](double v) { return static_cast<std::uint32_t>(32767 + v * 32767 + 0.5); };
    const std::pair<std::uint32_t, float> cases[] = {
        {32767, 0.0f},          {rawFor(0.05), 0.0f}, {rawFor(-0.09), 0.0f}, {rawFor(0.55), 0.5f},
        {rawFor(-0.55), -0.5f}, {0, -1.0f},           {65534, 1.0f},
    };
    for (const auto& [raw, expected] : cases)
        EXPECT_NEAR(JoystickPoller::normaliseAxis(raw), expected, 1e-4) << raw;
}

TEST(JoystickPoller, ReleasedButtonsArePreviousAndNotCurrent) {
    JoystickPoller poller;
    JoystickPoller::Reading r;
    r.buttons = 0b011; // buttons 1 and 2 held
    r.axes[0] = 65534;
    poller.apply(r);
    EXPECT_EQ(poller.releasedButtons(), 0u);
    EXPECT_NEAR(poller.axis(0), 1.0f, 1e-4);

    r.buttons = 0b101; // 2 released, 3 pressed
    poller.apply(r);
    EXPECT_FALSE(poller.isReleased(1));
    EXPECT_TRUE(poller.isReleased(2));
    EXPECT_FALSE(poller.isReleased(3));

    // A failed read: everything held before counts as released.
    poller.apply(std::nullopt);
    EXPECT_TRUE(poller.isReleased(1));
    EXPECT_TRUE(poller.isReleased(3));
    EXPECT_EQ(poller.buttons(), 0u);
    poller.apply(std::nullopt);
    EXPECT_EQ(poller.releasedButtons(), 0u);

    // Only 16 buttons exist.
    r.buttons = 0xFFFFFFFFu;
    poller.apply(r);
    EXPECT_EQ(poller.buttons(), 0xFFFFu);
    EXPECT_FALSE(poller.isReleased(0));
    EXPECT_FALSE(poller.isReleased(17));
}

// SDL's virtual joystick stands in for a real device: the poller reads joystick 0 through
// SDL as it would a real one.
class VirtualJoystick {
public:
    VirtualJoystick() {
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 4, 16, 0);
        if (index_ >= 0)
            joystick_ = SDL_JoystickOpen(index_);
    }
    ~VirtualJoystick() { detach(); }
    VirtualJoystick(const VirtualJoystick&) = delete;
    VirtualJoystick& operator=(const VirtualJoystick&) = delete;

    int index() const { return index_; }
    bool ok() const { return joystick_ != nullptr; }
    void setAxis(int axis, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick_, axis, value); }
    void setButton(int button, bool down) { SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0); }
    void detach() {
        if (joystick_)
            SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        if (index_ >= 0)
            SDL_JoystickDetachVirtual(index_);
        index_ = -1;
    }

private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

TEST(JoystickPoller, PollsJoystickZeroAndReleasesEverythingWhenItGoes) {
    JoystickPoller poller; // starts SDL's joystick subsystem
    if (SDL_NumJoysticks() > 0)
        GTEST_SKIP() << "a joystick is attached to this machine: joystick 0 is not ours";
    // Nothing attached: the poll fails and reports no buttons.
    EXPECT_FALSE(poller.poll());
    EXPECT_EQ(poller.buttons(), 0u);

    VirtualJoystick stick;
    ASSERT_TRUE(stick.ok()) << SDL_GetError();
    ASSERT_EQ(stick.index(), 0);
    stick.setAxis(0, 32767);  // full right
    stick.setAxis(1, -32768); // full up
    stick.setAxis(2, 1000);   // inside the dead zone
    stick.setAxis(3, -16384); // half way
    stick.setButton(0, true);
    stick.setButton(2, true);
    stick.setButton(15, true);
    ASSERT_TRUE(poller.poll());
    EXPECT_EQ(poller.buttons(), (1u << 0) | (1u << 2) | (1u << 15));
    EXPECT_EQ(poller.releasedButtons(), 0u);
    EXPECT_NEAR(poller.axis(0), 1.0f, 1e-3);
    EXPECT_NEAR(poller.axis(1), -1.0f, 1e-3);
    EXPECT_FLOAT_EQ(poller.axis(2), 0.0f);
    EXPECT_NEAR(poller.axis(3), JoystickPoller::normaliseAxis(32768 - 16384), 1e-6);
    EXPECT_LT(poller.axis(3), -0.4f);

    stick.setButton(0, false);
    ASSERT_TRUE(poller.poll());
    EXPECT_TRUE(poller.isReleased(1));
    EXPECT_FALSE(poller.isReleased(3));
    EXPECT_EQ(poller.buttons(), (1u << 2) | (1u << 15));

    // Unplugged: the poll fails and the buttons held before count as released once.
    stick.detach();
    EXPECT_FALSE(poller.poll());
    EXPECT_TRUE(poller.isReleased(3));
    EXPECT_TRUE(poller.isReleased(16));
    EXPECT_EQ(poller.buttons(), 0u);
    EXPECT_FALSE(poller.poll());
    EXPECT_EQ(poller.releasedButtons(), 0u);
}

} // namespace
