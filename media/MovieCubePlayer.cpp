/*
 * Implements the cube play head by sending each transport and seek call to every face decoder that
 * opened, through forEachFace, and answering each query from the first such decoder via
 * MovieCubeGL::firstDecoder(). Besides the cube reference and the changed flag nothing is stored,
 * so every answer is read from the decoders at the moment it is asked. With no face open, commands
 * do nothing and queries give 0 or false.
 */
#include "media/MovieCubePlayer.h"

#include "media/MovieCubeGL.h"
#include "media/MovieDecoder.h"
#include "media/MoviePlayer.h"

#include <cmath>

namespace wexaMedia {

// Faces are visited in order 0 to 5; a face whose movie did not open has a null decoder and is
// skipped, so commands reach only the faces that play.
template <typename Operation>
void MovieCubePlayer::forEachFace(Operation operation) const {
    for (int face = 0; face < MovieCubeGL::FaceCount; ++face)
        if (MovieDecoder* decoder = cube_.faceDecoder(face))
            operation(*decoder);
}

// Reports no change, since each decoder runs on its own clock and MovieCubeGL::update() moves
// their pictures into the cube.
bool MovieCubePlayer::update() {
    return false;
}

void MovieCubePlayer::rewind() {
    forEachFace([](MovieDecoder& d) { d.rewind(); });
}

void MovieCubePlayer::play() {
    forEachFace([](MovieDecoder& d) { d.play(); });
}

void MovieCubePlayer::pause() {
    forEachFace([](MovieDecoder& d) { d.pause(); });
}

void MovieCubePlayer::nextFrame() {
    forEachFace([](MovieDecoder& d) { d.nextFrame(); });
}

bool MovieCubePlayer::isPlaying() const {
    const MovieDecoder* first = cube_.firstDecoder();
    return first && first->isPlaying();
}

// Frames become seconds at the player's own frame rate, e.g. frame 48 at 24 frames a second seeks
// every face to 2 seconds.
void MovieCubePlayer::setFrame(int frame) {
    setTime(movieFrameToSeconds(frame, getFrameRate()));
}

int MovieCubePlayer::getFrame() const {
    const MovieDecoder* first = cube_.firstDecoder();
    // Converts the decoder's untruncated time, not getTime(), so frames between whole seconds are
    // still told apart.
    return first ? movieSecondsToFrame(first->getTime(), getFrameRate()) : 0;
}

// The length comes from the movies themselves, so the argument is ignored.
void MovieCubePlayer::setFrameLength(int) {}

int MovieCubePlayer::getFrameLength() const {
    const MovieDecoder* first = cube_.firstDecoder();
    return first ? first->getFrameLength() : 0;
}

void MovieCubePlayer::setTime(double seconds) {
    forEachFace([seconds](MovieDecoder& d) { d.seek(seconds); });
}

double MovieCubePlayer::getTime() const {
    const MovieDecoder* first = cube_.firstDecoder();
    // Truncation drops the fraction: 2.7 seconds reads 2.0, and 0.9 reads 0.0.
    return first ? std::trunc(first->getTime()) : 0.0;
}

bool MovieCubePlayer::isBusy() const {
    const MovieDecoder* first = cube_.firstDecoder();
    return first && first->isSeeking();
}

void MovieCubePlayer::setDuration(double) {}

double MovieCubePlayer::getDuration() const {
    const MovieDecoder* first = cube_.firstDecoder();
    return first ? first->getDuration() : 0.0;
}

void MovieCubePlayer::setLoop(bool loop) {
    forEachFace([loop](MovieDecoder& d) { d.setLoop(loop); });
}

bool MovieCubePlayer::getLoop() const {
    const MovieDecoder* first = cube_.firstDecoder();
    return first && first->getLoop();
}

// The argument is ignored, so calling this can only raise the flag, never lower it.
void MovieCubePlayer::setChanged(bool) {
    changed_ = true;
}

bool MovieCubePlayer::getChanged() const {
    return changed_ || isPlaying();
}

} // namespace wexaMedia
