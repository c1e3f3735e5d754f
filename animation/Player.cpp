#include "animation/Player.h"

#include "animation/GlobalTime.h"
#include "util/ClampToInt.h"

#include <cmath>

namespace wexaAnimation {

namespace {
double globalNow() {
    return GlobalTime::instance()->getTime();
}

// Truncates toward zero into the int range (positions far outside it are clamped first).
// Half the range leaves room for the frame arithmetic that follows.
int toFrame(double value) {
    return wexaUtil::clampToInt(value, INT_MIN / 2, INT_MAX / 2);
}
} // namespace

Player::~Player() = default;

void Player::setFrameMode(bool frameMode) {
    frameMode_ = frameMode;
}
bool Player::getFrameMode() const {
    return frameMode_;
}

bool Player::update() {
    if (!playing_)
        return false;
    const int before = getFrame();
    setTime(globalNow() - startStamp_);
    previousFrame_ = wrapped_ ? 0 : before;
    return wrapped_;
}

void Player::rewind() {
    setTime(0.0);
}

void Player::play() {
    playing_ = true;
    startStamp_ = globalNow() - getTime();
}

void Player::pause() {
    playing_ = false;
}

void Player::nextFrame() {
    const int before = getFrame();
    setFrame(before + 1);
    previousFrame_ = wrapped_ ? 0 : before;
}

void Player::gotoEnd() {
    if (frameMode_)
        setFrame(getFrameLength());
    else
        setTime(getDuration());
}

bool Player::isPlaying() const {
    return playing_;
}

void Player::setFrame(int frame) {
    if (frameRate_ != 0.0)
        setTime(frame / frameRate_);
}

int Player::getFrame() const {
    return frameMode_ ? frame_ : toFrame(time_ * frameRate_);
}

void Player::setFrameLength(int frameLength) {
    frameLength_ = frameLength;
    duration_ = frameRate_ != 0.0 ? frameLength / frameRate_ : 0.0;
}

int Player::getFrameLength() const {
    return frameLength_;
}
int Player::getPreviousFrame() const {
    return previousFrame_;
}

void Player::setTime(double t) {
    wrapped_ = false;
    if (!std::isfinite(t))
        return;
    if (frameMode_) {
        // The 0.3 bias keeps a time computed as frame / rate from landing one frame short.
        double f = std::trunc(t * frameRate_ + 0.3);
        if (loop_) {
            if (frameLength_ > 0 && (f < 0.0 || f > frameLength_)) {
                const double cycle = frameLength_ + 1.0;
                f = std::fmod(f, cycle);
                if (f < 0.0)
                    f += cycle;
                wrapped_ = true;
            }
        } else if (f < 0.0) {
            f = 0.0;
            playing_ = false;
        } else if (f > frameLength_) {
            f = frameLength_;
            playing_ = false;
        }
        const int frame = toFrame(f);
        if (frame != frame_) {
            frame_ = previousFrame_ = frame;
            // Back into one cycle by whole cycles; a rate of 0 (or a cycle of 0 frames) has none.
            const double cycleTime = frameRate_ != 0.0 ? (frameLength_ + 1.0) / frameRate_ : 0.0;
            if (cycleTime != 0.0 && std::isfinite(cycleTime))
                t -= std::trunc(t / cycleTime) * cycleTime;
            startStamp_ = globalNow() - t;
            changed_ = true;
        }
    } else {
        if (loop_) {
            // As adding or subtracting whole durations would: below 0 lands in [0, duration),
            // past the end in (0, duration], so a whole number of durations is the end.
            if (duration_ > 0.0 && t < 0.0) {
                t = std::fmod(t, duration_) + 0.0; // + 0.0: a whole number of durations gives 0, not -0
                if (t < 0.0)
                    t += duration_;
            } else if (duration_ > 0.0 && t > duration_) {
                t = std::fmod(t, duration_);
                if (t == 0.0)
                    t = duration_;
            }
        } else if (t < 0.0) {
            t = 0.0;
            playing_ = false;
        } else if (t > duration_) {
            t = duration_;
            playing_ = false;
        }
    }
    if (t != time_) {
        time_ = t;
        startStamp_ = globalNow() - t;
        changed_ = true;
    }
}

double Player::getTime() const {
    if (frameMode_ && frameRate_ != 0.0)
        return frame_ / frameRate_;
    return time_;
}

bool Player::isBusy() const {
    return false;
}

void Player::setDuration(double seconds) {
    duration_ = seconds;
    frameLength_ = toFrame(seconds * frameRate_);
}

double Player::getDuration() const {
    return duration_;
}
void Player::setFrameRate(double frameRate) {
    frameRate_ = frameRate;
}
double Player::getFrameRate() const {
    return frameRate_;
}
void Player::setLoop(bool loop) {
    loop_ = loop;
}
bool Player::getLoop() const {
    return loop_;
}
void Player::setChanged(bool changed) {
    changed_ = changed;
}
bool Player::getChanged() const {
    return changed_;
}

} // namespace wexaAnimation
