// The pacing rules of a playing movie as a table: the delay each picture gets from its time
// stamps, the delay remembered, and the correction against the sound's clock.
#include "media/FramePacing.h"

#include <gtest/gtest.h>

using wexaMedia::paceFrame;
using wexaMedia::PacingInput;

namespace {

// One row of the pacing table, with the delay expected for the picture and the delay kept for the
// next one.
struct PacingCase {
    const char* what;
    PacingInput input;
    // The wait for this picture, for example 0.10 when the stamps are 1.10 and 1.00.
    double delay;
    // The lastFrameDelay passed on. A correction against the sound changes the delay but not this:
    // with sound 0.5 s behind, the delay is 0.08 and 0.04 is kept.
    double remembered;
};

class FramePacingTable : public testing::TestWithParam<PacingCase> {};

TEST_P(FramePacingTable, DelayAndRememberedDelay) {
    const PacingCase& c = GetParam();
    const wexaMedia::PacingStep step = paceFrame(c.input);
    // A tolerance of 1e-9 allows for floating-point sums but no rounding step.
    EXPECT_NEAR(step.delay, c.delay, 1e-9) << c.what;
    EXPECT_NEAR(step.lastFrameDelay, c.remembered, 1e-9) << c.what;
}

// PacingInput: picture time, last frame time, last frame delay, audio master, master clock.
const PacingCase pacingCases[] = {
    {"steady 25 fps without sound", {1.04, 1.00, 0.04, false, 0.0}, 0.04, 0.04},
    {"the stamp distance becomes the delay", {1.10, 1.00, 0.04, false, 0.0}, 0.10, 0.10},
    {"a stamp that jumps 2 s keeps the last delay", {3.00, 1.00, 0.04, false, 0.0}, 0.04, 0.04},
    {"a jump of more than 2 s keeps the last delay", {9.00, 1.00, 0.033, false, 0.0}, 0.033, 0.033},
    {"a stamp that goes back keeps the last delay", {0.00, 2.96, 0.04, false, 0.0}, 0.04, 0.04},
    {"an equal stamp keeps the last delay", {1.00, 1.00, 0.04, false, 0.0}, 0.04, 0.04},
    {"in step with the sound", {1.04, 1.00, 0.04, true, 1.04}, 0.04, 0.04},
    {"sound 0.5 s behind doubles the delay", {1.54, 1.50, 0.04, true, 1.04}, 0.08, 0.04},
    {"video 0.5 s behind is presented at once", {1.04, 1.00, 0.04, true, 1.54}, 0.0, 0.04},
    {"sound 10 s behind corrects nothing", {11.04, 11.00, 0.04, true, 1.04}, 0.04, 0.04},
    {"video 10 s behind corrects nothing", {1.04, 1.00, 0.04, true, 11.04}, 0.04, 0.04},
    {"within the delay no correction", {1.04, 1.00, 0.04, true, 1.01}, 0.04, 0.04},
    {"a jump with sound behind doubles the kept delay", {5.0, 1.0, 0.04, true, 4.5}, 0.08, 0.04},
    {"a tiny delay corrects from 10 ms on", {1.005, 1.0, 0.04, true, 0.99}, 0.010, 0.005},
};

// No name generator is given, so rows are only numbered; the message with c.what tells which row
// failed.
INSTANTIATE_TEST_SUITE_P(Rules, FramePacingTable, testing::ValuesIn(pacingCases));

TEST(FramePacing, WaitIsTheFrameTimerAheadOfNowAtLeastTenMilliseconds) {
    // (10.040 - 10.0) * 1000 = 40 ms.
    EXPECT_EQ(wexaMedia::refreshWaitMilliseconds(10.040, 10.0), 40u);
    EXPECT_EQ(wexaMedia::refreshWaitMilliseconds(10.0404, 10.0), 40u);
    // 40.6 rounds up to 41, while 40.4 above rounds down to 40, so the result is rounded to the
    // nearest millisecond.
    EXPECT_EQ(wexaMedia::refreshWaitMilliseconds(10.0406, 10.0), 41u);
    // 2 ms is raised to the 10 ms minimum.
    EXPECT_EQ(wexaMedia::refreshWaitMilliseconds(10.002, 10.0), 10u);
    // A timer already behind now also gives the 10 ms minimum, not zero or a wrapped-around
    // unsigned value.
    EXPECT_EQ(wexaMedia::refreshWaitMilliseconds(9.0, 10.0), 10u);
}

} // namespace
