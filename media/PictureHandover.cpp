#include "media/PictureHandover.h"

namespace wexaMedia {

PictureHandover::PictureHandover(int number)
    : readyToUse_(true, false, "ReadyToUseTexture_" + std::to_string(number)),
      readyToUpdate_(false, true, "ReadyToUpdateTexture_" + std::to_string(number)) {}

bool PictureHandover::offer(const std::function<bool()>& giveUp) {
    // A release left over from an earlier picture does not count for this one.
    readyToUpdate_.reset();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        state_ = State::Offered;
    }
    readyToUse_.set();
    while (!readyToUpdate_.wait(20)) {
        if (!giveUp())
            continue;
        std::lock_guard<std::mutex> lock(mutex_);
        if (state_ == State::Offered) {
            state_ = State::Idle;
            readyToUse_.reset();
            return false;
        }
        // Taken: the GL thread is reading the picture; wait for its release. Released: the
        // wake-up is on its way.
    }
    std::lock_guard<std::mutex> lock(mutex_);
    readyToUse_.reset();
    state_ = State::Idle;
    return true;
}

bool PictureHandover::take(unsigned timeoutMs) {
    if (holding())
        return true;
    if (!readyToUse_.wait(timeoutMs))
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    if (state_ != State::Offered)
        return false;
    state_ = State::Taken;
    return true;
}

bool PictureHandover::holding() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return state_ == State::Taken;
}

void PictureHandover::release() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (state_ != State::Taken)
            return;
        // A second release before the video thread wakes finds nothing to do.
        state_ = State::Released;
        readyToUse_.reset();
    }
    readyToUpdate_.set();
}

void PictureHandover::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    state_ = State::Idle;
    readyToUse_.reset();
    readyToUpdate_.set();
}

} // namespace wexaMedia
