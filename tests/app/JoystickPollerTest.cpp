// The joystick poller's dead zone and its released-button logic, and a poll of joystick 0
// on a machine that may have none.
#include "app/JoystickPoller.h"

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

TEST(JoystickPoller, PollingWithoutAJoystickFailsQuietly) {
    JoystickPoller& poller = JoystickPoller::instance();
    for (int i = 0; i < 3; ++i) {
        if (!poller.poll()) {
            EXPECT_EQ(poller.buttons(), 0u);
        }
    }
}

} // namespace
