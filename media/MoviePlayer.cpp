/*
 * Forwards the Player transport to the MovieDecoder it refers to. Frame numbers are converted to
 * and from seconds with the player's frame rate. Only changed_ is kept here; everything else is
 * read from or sent to the decoder at each call.
 */
#include "media/MoviePlayer.h"

#include "media/MovieDecoder.h"
#include "util/ClampToInt.h"


namespace wexaMedia {

double movieFrameToSeconds(int frame, double frameRate) {
    // Frame 45 at 30 gives 1.5 s; a zero or negative rate gives 0 instead of a division by zero.
    return frameRate > 0.0 ? frame / frameRate : 0.0;
}

int movieSecondsToFrame(double seconds, double frameRate) {
    // A decoder without a usable time (NaN) or a rate of absurd size gives no frame outside
    // an int.
    return wexaUtil::clampToInt(seconds * frameRate);
}

bool MoviePlayer::update() {
    return false;
}

void MoviePlayer::rewind() {
    decoder_.rewind();
}

void MoviePlayer::play() {
    decoder_.play();
}

void MoviePlayer::pause() {
    decoder_.pause();
}

void MoviePlayer::nextFrame() {
    decoder_.nextFrame();
}

bool MoviePlayer::isPlaying() const {
    return decoder_.isPlaying();
}

void MoviePlayer::setFrame(int frame) {
    // Goes through seconds, so the decoder seeks to a time, not to a frame index.
    setTime(movieFrameToSeconds(frame, getFrameRate()));
}

int MoviePlayer::getFrame() const {
    return movieSecondsToFrame(getTime(), getFrameRate());
}

void MoviePlayer::setFrameLength(int) {}

int MoviePlayer::getFrameLength() const {
    return decoder_.getFrameLength();
}

void MoviePlayer::setTime(double seconds) {
    decoder_.seek(seconds);
}

double MoviePlayer::getTime() const {
    return decoder_.getTime();
}

bool MoviePlayer::isBusy() const {
    return decoder_.isSeeking();
}

void MoviePlayer::setDuration(double) {}

double MoviePlayer::getDuration() const {
    return decoder_.getDuration();
}

void MoviePlayer::setLoop(bool loop) {
    decoder_.setLoop(loop);
}

bool MoviePlayer::getLoop() const {
    return decoder_.getLoop();
}

void MoviePlayer::setChanged(bool) {
    // The argument is ignored and this file never clears changed_, so once it is set getChanged
    // stays true.
    changed_ = true;
}

bool MoviePlayer::getChanged() const {
    // A playing movie counts as changed on every call, because its picture moves on without
    // setChanged.
    return changed_ || isPlaying();
}

} // namespace wexaMedia
