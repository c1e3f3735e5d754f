/*
 * Computes picture delays and the wait before the next refresh as pure functions.
 */
#include "media/FramePacing.h"

#include <algorithm>
#include <cmath>

namespace wexaMedia {

PacingStep paceFrame(const PacingInput& input) {
    double delay = input.pictureTime - input.lastFrameTime;
    // Stamps 1.00 then 1.04 give 0.04 s, while a backward stamp or a jump of 2 s or more reuses
    // the last delay.
    if (delay <= 0.0 || delay >= 2.0)
        delay = input.lastFrameDelay;
    PacingStep step;
    step.lastFrameDelay = delay;
    if (input.audioMaster) {
        const double diff = input.pictureTime - input.masterClock;
        // With delay 0.04, a picture 0.05 s behind the sound is shown at once.
        const double threshold = std::max(delay, 0.01);
        if (std::fabs(diff) < 10.0) {
            if (diff <= -threshold)
                delay = 0.0;
            else if (diff >= threshold)
                delay = 2.0 * delay;
        }
    }
    step.delay = delay;
    return step;
}

unsigned refreshWaitMilliseconds(double frameTimer, double now) {
    const double actual = std::max(frameTimer - now, 0.01);
    // Adding 0.5 rounds, so 0.0234 s gives 23 ms.
    return static_cast<unsigned>(actual * 1000.0 + 0.5);
}

} // namespace wexaMedia
