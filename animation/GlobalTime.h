#pragma once
// The program clock: one time base in seconds that every play head, fade and animated value
// reads. It follows the system's wrapping millisecond clock, or steps by 1/fps per update in
// constant-interval mode (headless playback, tests, frame-exact output).
#include <cstdint>

namespace wexaAnimation {

class GlobalTime {
public:
    // The current clock, created on first use. Scripts reach the current clock as the global
    // `GlobalTime` once the script engine runs; the clock itself knows nothing of scripts.
    static GlobalTime* instance();

    // A new clock becomes the one instance() returns; destroying that one makes the next
    // instance() create a fresh clock.
    GlobalTime();
    ~GlobalTime();
    GlobalTime(const GlobalTime&) = delete;
    GlobalTime& operator=(const GlobalTime&) = delete;

    // Advances the clock: by 1/fps in constant-interval mode, else to the system clock.
    void update();

    // Frames per second of the constant interval; values of 0 or below store 30.
    void setFps(float fps);
    float getFps() const;

    void setConstantInterval(bool constant);
    bool getConstantInterval() const;

    // Seconds of the last step: 1/fps in constant-interval mode, else the stored step.
    void setDt(double dt);
    double getDt() const;

    // Moves the clock so that it reads `seconds` now; later updates count on from there.
    void setTime(double seconds);
    double getTime() const;

private:
    // The system clock in seconds, extended past the 32-bit millisecond wrap.
    double clockSeconds();

    double time_ = 0.0;
    double origin_ = 0.0;
    float fps_ = 30.0f;
    double dt_ = 1000.0 / 30.0;
    bool constantInterval_ = false;
    std::uint32_t lastClockMs_ = 0;
    std::uint64_t clockMs_ = 0; // milliseconds, monotonic, never wraps
    bool clockStarted_ = false;
};

} // namespace wexaAnimation
