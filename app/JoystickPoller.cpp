/*
 * Polls the first attached joystick through SDL and keeps its last four axes, normalised with a
 * dead zone, plus two successive button masks for release detection. The single instance sets up
 * SDL's joystick subsystem once. Each poll() reads, reopening index 0 after a detach, then shifts
 * the button state. isReleased needs one poll per tick.
 */
#include "app/JoystickPoller.h"

#include <SDL.h>

#include <cmath>

JoystickPoller& JoystickPoller::instance() {
    static JoystickPoller poller;
    return poller;
}

JoystickPoller::JoystickPoller() {
    // The GUI owns signal handling; SDL must not take over SIGINT/SIGTERM.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    sdlReady_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
}

JoystickPoller::~JoystickPoller() {
    if (joystick_)
        SDL_JoystickClose(joystick_);
    if (sdlReady_)
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

float JoystickPoller::normaliseAxis(std::uint32_t raw) {
    // Raw values span 0 to 65535 around 32767: raw 0 gives -1, raw 65535 slightly above 1. Beyond
    // the dead zone the value is rescaled so it starts again from 0.
    float v = (static_cast<float>(raw) - 32767.0f) / 32767.0f;
    if (std::fabs(v) > DeadZone)
        return std::copysign((std::fabs(v) - DeadZone) / (1.0f - DeadZone), v);
    return 0.0f;
}

std::optional<JoystickPoller::Reading> JoystickPoller::read() {
    if (!sdlReady_)
        return std::nullopt;
    SDL_JoystickUpdate();
    // A detached stick is closed so that the block below opens index 0 afresh.
    if (joystick_ && !SDL_JoystickGetAttached(joystick_)) {
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
    }
    if (!joystick_) {
        if (SDL_NumJoysticks() < 1)
            return std::nullopt;
        joystick_ = SDL_JoystickOpen(0);
        if (!joystick_)
            return std::nullopt;
        SDL_JoystickUpdate();
    }
    Reading r;
    const int axisCount = SDL_JoystickNumAxes(joystick_);
    for (int i = 0; i < 4 && i < axisCount; ++i)
        r.axes[i] = static_cast<std::uint32_t>(SDL_JoystickGetAxis(joystick_, i) + 32768);
    const int buttonCount = SDL_JoystickNumButtons(joystick_);
    for (int b = 0; b < 16 && b < buttonCount; ++b)
        if (SDL_JoystickGetButton(joystick_, b))
            r.buttons |= 1u << b;
    return r;
}

bool JoystickPoller::poll() {
    const std::optional<Reading> reading = read();
    apply(reading);
    return reading.has_value();
}

void JoystickPoller::apply(const std::optional<Reading>& reading) {
    // The masks shift on every poll, and without a reading all buttons count as up. Axes keep
    // their last values then.
    previousButtons_ = currentButtons_;
    currentButtons_ = 0;
    if (!reading)
        return;
    currentButtons_ = reading->buttons & 0xFFFFu;
    for (int i = 0; i < 4; ++i)
        axes_[i] = normaliseAxis(reading->axes[i]);
}

bool JoystickPoller::isReleased(int button) const {
    if (button < 1 || button > 16)
        return false;
    // Buttons are numbered 1 to 16, button n being bit n-1.
    return (releasedButtons() >> (button - 1)) & 1u;
}

float JoystickPoller::axis(int index) const {
    return index >= 0 && index < 4 ? axes_[index] : 0.0f;
}
