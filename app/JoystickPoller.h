#pragma once
// Polls joystick 0 (SDL) for its 16 button bits and four normalised axes, and reports the
// buttons released since the previous poll. One process-wide poller, created on first use.
#include <array>
#include <cstdint>
#include <optional>

struct _SDL_Joystick;

class JoystickPoller {
public:
    // One raw reading: axes X, Y, Z, R on 0..65535 (centre 32767) and 16 button bits.
    struct Reading {
        std::array<std::uint32_t, 4> axes{{32767, 32767, 32767, 32767}};
        std::uint32_t buttons = 0;
    };

    static constexpr float DeadZone = 0.1f;

    static JoystickPoller& instance();

    JoystickPoller();
    ~JoystickPoller();
    JoystickPoller(const JoystickPoller&) = delete;
    JoystickPoller& operator=(const JoystickPoller&) = delete;

    // Reads joystick 0 and updates the state; false when no joystick could be read.
    bool poll();
    // Updates the state from a reading (none: the read failed, so every held button counts
    // as released).
    void apply(const std::optional<Reading>& reading);

    // Button n counts from 1 (button 1 is bit 0).
    bool isReleased(int button) const;
    std::uint32_t releasedButtons() const { return previousButtons_ & ~currentButtons_; }
    std::uint32_t buttons() const { return currentButtons_; }
    // Normalised axis 0..3 (X, Y, Z, R) in -1..1, dead zone applied.
    float axis(int index) const;

    // The dead-zone mapping of one raw 0..65535 axis value.
    static float normaliseAxis(std::uint32_t raw);

private:
    std::optional<Reading> read();

    std::uint32_t currentButtons_ = 0;
    std::uint32_t previousButtons_ = 0;
    std::array<float, 4> axes_{};
    bool sdlReady_ = false;
    _SDL_Joystick* joystick_ = nullptr; // SDL_Joystick
};
