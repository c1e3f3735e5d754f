/*
 * Holds the FFMpegPlayback of the open movie and forwards each MovieDecoder call to it, answering
 * zero, false or null while nothing is open. Loop, sound and codec-thread settings live here in
 * atomics and are passed to each playback at open(). A refresh thread, started in the constructor,
 * calls refreshRound() about once a millisecond under playbackMutex_; open() and close() replace
 * playback_ under the same lock, so the refresh thread never works on a playback being destroyed.
 * The destructor closes the movie before stopping that thread.
 */
#include "media/FFMpegDecoder.h"

#include "media/AudioOutput.h"
#include "media/FFMpegPlayback.h"
#include "util/SystemClock.h"

namespace wexaMedia {

namespace {

// Instance numbers go to each playback; event numbers go to the PictureHandover.
std::atomic<int> instanceCounter{0};
std::atomic<int> eventCounter{0};

} // namespace

FFMpegDecoder::FFMpegDecoder() : instance_(instanceCounter++), handover_(eventCounter++) {
    // Started here so a failing audio subsystem is reported when the first decoder is made.
    AudioOutput::startAudioSystem();
    refreshThread_ = std::thread([this] { refreshLoop(); });
}

FFMpegDecoder::~FFMpegDecoder() {
    close();
    // Set only after close(), so the refresh loop ends with no movie left; join() waits at most
    // one round and one millisecond.
    quit_ = true;
    refreshThread_.join();
}

void FFMpegDecoder::refreshLoop() {
    while (!quit_.load()) {
        {
            // The lock is taken for one round only and released during the sleep, so open() and
            // close() can get in.
            std::lock_guard<std::mutex> lock(playbackMutex_);
            if (playback_)
                playback_->refreshRound();
        }
        wexaUtil::sleepMilliseconds(1);
    }
}

bool FFMpegDecoder::open(const std::string& fileName) {
    close();
    // Opening a file may take long, so it is done outside the lock while the refresh thread keeps
    // running the old state.
    auto playback = std::make_unique<FFMpegPlayback>(instance_, handover_, loop_);
    // Sound is opened unless disabled; a codec thread count of 0 means one per core.
    if (!playback->open(fileName, !audioDisabled_.load(), codecThreads_.load()))
        return false;
    std::lock_guard<std::mutex> lock(playbackMutex_);
    playback_ = std::move(playback);
    return true;
}

void FFMpegDecoder::close() {
    // Read without the lock: only the GL thread replaces playback_.
    if (!playback_)
        return;
    // The threads end before the refresh thread loses the movie.
    playback_->stop();
    std::lock_guard<std::mutex> lock(playbackMutex_);
    playback_.reset();
}

bool FFMpegDecoder::isOpen() const {
    return playback_ != nullptr;
}
bool FFMpegDecoder::isAudioPlaying() const {
    return playback_ && playback_->audioPlaying();
}

bool FFMpegDecoder::isFrameReady() {
    return playback_ && playback_->isFrameReady();
}
const unsigned char* FFMpegDecoder::frameData() {
    return playback_ ? playback_->frameData() : nullptr;
}
bool FFMpegDecoder::copyFrame(unsigned char* destination) {
    return playback_ && playback_->copyFrame(destination);
}
void FFMpegDecoder::frameDone() {
    if (playback_)
        playback_->frameDone();
}

int FFMpegDecoder::width() const {
    return playback_ ? playback_->layout().width : 0;
}
int FFMpegDecoder::height() const {
    return playback_ ? playback_->layout().height : 0;
}
bool FFMpegDecoder::hasAlpha() const {
    return playback_ && playback_->layout().alpha;
}
GLenum FFMpegDecoder::internalFormat() const {
    // Same format for storage and upload: RGBA with alpha, RGB without.
    return hasAlpha() ? GL_RGBA : GL_RGB;
}
GLenum FFMpegDecoder::pixelFormat() const {
    return hasAlpha() ? GL_RGBA : GL_RGB;
}

void FFMpegDecoder::play() {
    if (playback_)
        playback_->play();
}
void FFMpegDecoder::pause() {
    if (playback_)
        playback_->pause();
}
void FFMpegDecoder::nextFrame() {
    if (playback_)
        playback_->nextFrame();
}
bool FFMpegDecoder::isPlaying() const {
    return playback_ && playback_->isPlaying();
}
void FFMpegDecoder::seek(double seconds) {
    if (playback_)
        playback_->seek(seconds);
}
void FFMpegDecoder::seekRelative(double seconds) {
    if (playback_)
        playback_->seekRelative(seconds);
}
bool FFMpegDecoder::isSeeking() const {
    return playback_ && playback_->isSeeking();
}
double FFMpegDecoder::getTime() const {
    return playback_ ? playback_->time() : 0.0;
}
double FFMpegDecoder::getDuration() const {
    return playback_ ? playback_->duration() : 0.0;
}
int FFMpegDecoder::getFrameLength() const {
    return playback_ ? playback_->frameLength() : 0;
}
void FFMpegDecoder::setWrapped(bool wrapped) {
    if (playback_)
        playback_->setWrapped(wrapped);
}
bool FFMpegDecoder::hasWrapped() const {
    return playback_ && playback_->wrapped();
}
bool FFMpegDecoder::getLoop() const {
    // The loop setting is reported only while a movie is open.
    return playback_ && loop_.load();
}
bool FFMpegDecoder::isAudioEnabled() const {
    return playback_ && !audioDisabled_.load();
}

} // namespace wexaMedia
