#pragma once
// The pacing of a playing movie's pictures: how long a picture stays before the next one
// is presented, from the pictures' own time stamps and, when the movie has sound, from the
// distance to the sound's clock. Pure functions, so every rule can be checked by itself.

namespace wexaMedia {

struct PacingInput {
    double pictureTime = 0.0;     // time stamp of the picture being presented, seconds
    double lastFrameTime = 0.0;   // time stamp of the picture presented before it
    double lastFrameDelay = 0.04; // the delay used for that picture
    bool audioMaster = false;     // the sound's clock leads (the movie has sound playing)
    double masterClock = 0.0;     // the sound's clock, seconds
};

struct PacingStep {
    double delay = 0.0;          // to add to the frame timer
    double lastFrameDelay = 0.0; // to remember for the next picture
};

// The delay of one picture. The distance between time stamps is the delay; a distance of
// zero or less (stamps going back, as at a seek) or of 2 s and more (a jump) keeps the last
// delay. With sound leading, a picture more than max(delay, 10 ms) ahead of the sound waits
// twice its delay, one as far behind is presented at once; 10 s apart or more corrects nothing.
PacingStep paceFrame(const PacingInput& input);

// Milliseconds until the next presentation for a frame timer and the current time (both in
// seconds): at least 10 ms, rounded to the nearest millisecond.
unsigned refreshWaitMilliseconds(double frameTimer, double now);

} // namespace wexaMedia
