#pragma once
// An on/off fade: a level between 0 and 1 that fades in or out over a fade time and rests
// fully on or fully off.
namespace wexaAnimation {

class OnOffFade {
public:
    enum class State { Off, FadingIn, On, FadingOut };

    OnOffFade() : OnOffFade(false) {}
    // fadeTime is this fade's default (1 s when negative).
    explicit OnOffFade(bool on, double fadeTime = 1.0);

    // Starts fading towards on or off over fadeTime seconds; a negative fade time means the
    // default, 0 switches at once. Nothing when already fully there; while heading there
    // the new fade time applies from the current level on.
    void fadeTo(bool on, double fadeTime = -1.0);
    // Switches at once.
    void set(bool on);

    double level() const { return level_; }
    State state() const { return state_; }
    bool isMoving() const { return state_ == State::FadingIn || state_ == State::FadingOut; }

    // Advances by dt seconds; returns whether the level moved.
    bool step(double dt);

private:
    double level_;
    double defaultFadeTime_;
    double fadeTime_;
    State state_;
};

} // namespace wexaAnimation
