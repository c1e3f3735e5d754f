/*
 * Keeps a level that step moves linearly toward 1 or 0 by dt / fadeTime per call; set snaps both
 * the level and the state to an end.
 */
#include "animation/OnOffFade.h"

namespace wexaAnimation {

OnOffFade::OnOffFade(bool on, double fadeTime)
    : level_(on ? 1.0 : 0.0), defaultFadeTime_(fadeTime < 0.0 ? 1.0 : fadeTime), fadeTime_(defaultFadeTime_),
      state_(on ? State::On : State::Off) {}

void OnOffFade::fadeTo(bool on, double fadeTime) {
    if (state_ == (on ? State::On : State::Off))
        return;
    // With a fade time of 2 and dt of 0.5, each step moves the level by 0.25, so a full fade takes
    // four steps.
    fadeTime_ = fadeTime < 0.0 ? defaultFadeTime_ : fadeTime;
    if (fadeTime_ == 0.0) {
        set(on);
        return;
    }
    state_ = on ? State::FadingIn : State::FadingOut;
}

void OnOffFade::set(bool on) {
    level_ = on ? 1.0 : 0.0;
    state_ = on ? State::On : State::Off;
}

bool OnOffFade::step(double dt) {
    if (state_ == State::FadingIn) {
        level_ += dt / fadeTime_;
        // Overshoot is clipped by set, which puts the level at exactly 1 and the state at On.
        if (level_ >= 1.0)
            set(true);
        return true;
    }
    if (state_ == State::FadingOut) {
        level_ -= dt / fadeTime_;
        if (level_ <= 0.0)
            set(false);
        return true;
    }
    return false;
}

} // namespace wexaAnimation
