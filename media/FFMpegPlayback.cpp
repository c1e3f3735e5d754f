#include "media/FFMpegPlayback.h"

#include "media/FramePacing.h"
#include "util/SystemClock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace wexaMedia {

namespace {

std::int64_t nowMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool isDue(std::uint32_t now, std::uint32_t at) {
    return static_cast<std::int32_t>(now - at) >= 0;
}

} // namespace

FFMpegPlayback::FFMpegPlayback(int instance, PictureHandover& handover, const std::atomic<bool>& loop)
    : instance_(instance), handover_(handover), loop_(loop) {}

FFMpegPlayback::~FFMpegPlayback() {
    stop();
}

bool FFMpegPlayback::open(const std::string& fileName, bool audioEnabled, int codecThreads) {
    fileName_ = fileName;
    bool infoFailed = false;
    container_ = openContainer(fileName, infoFailed);
    if (!container_) {
        if (infoFailed)
            std::fprintf(stderr, "%s: could not find codec parameters\n", fileName.c_str());
        return false;
    }
    videoIndex_ = firstStreamOf(*container_, AVMEDIA_TYPE_VIDEO);
    if (videoIndex_ < 0) {
        std::fprintf(stderr, "%s: no video stream\n", fileName.c_str());
        return false;
    }
    videoStream_ = container_->streams[videoIndex_];
    audioIndex_ = audioEnabled ? firstStreamOf(*container_, AVMEDIA_TYPE_AUDIO) : -1;
    if (audioIndex_ >= 0) {
        // The sound first, as it may take the audio device from another movie; a movie whose
        // sound cannot be played plays silently on its video clock.
        audio_ = std::make_unique<AudioOutput>(instance_, paused_);
        if (!audio_->open(*container_->streams[audioIndex_], codecThreads))
            audio_.reset();
    }
    bool unsupported = false;
    videoCodec_ = openStreamDecoder(*videoStream_, codecThreads, unsupported);
    layout_ = pictureLayoutOf(*videoStream_->codecpar);
    if (!videoCodec_ || layout_.width <= 0 || layout_.height <= 0) {
        std::fprintf(stderr, "%s: could not open codecs\n", fileName.c_str());
        audio_.reset();
        return false;
    }
    converter_ = PictureConverter(layout_);
    if (videoCodec_->pix_fmt != AV_PIX_FMT_NONE &&
        !converter_.prepare(videoCodec_->width, videoCodec_->height, videoCodec_->pix_fmt)) {
        std::fprintf(stderr, "Cannot initialize the conversion context\n");
        audio_.reset();
        return false;
    }
    duration_ = streamDuration(*container_, *videoStream_);
    frameRate_ = streamFrameRate(*container_, *videoStream_);
    decoded_ = makeFrame();
    published_ = makeFrame();
    if (!decoded_ || !published_) {
        audio_.reset();
        return false;
    }
    const std::int64_t now = nowMicroseconds();
    frameTimer_ = static_cast<double>(now) / 1e6;
    currentPictureStamp_ = now;
    nextRefresh_ = wexaUtil::clockMilliseconds() + 40;

    videoThread_ = std::thread([this] { videoLoop(); });
    readThread_ = std::thread([this] { readLoop(); });
    return true;
}

void FFMpegPlayback::stop() {
    quitRequest_ = true;
    videoQueue_.abort();
    if (audio_)
        audio_->queue().abort();
    { std::lock_guard<std::mutex> lock(slotMutex_); }
    slotChanged_.notify_all();
    // The caller is the GL thread: a picture it still holds is no longer used.
    handover_.release();
    if (readThread_.joinable())
        readThread_.join();
    if (videoThread_.joinable())
        videoThread_.join();
    handover_.clear();
    // The sound stays until the playback goes (the refresh thread may still read its clock);
    // as a later member it is destroyed before the codec and container its stream belongs to.
}

// ---- Read thread ----

bool FFMpegPlayback::takePendingSeek(std::int64_t& target, bool& backward) {
    std::lock_guard<std::mutex> lock(seekMutex_);
    if (!seekPending_)
        return false;
    target = seekTarget_;
    backward = seekBackward_;
    seekPending_ = false;
    seekPendingFlag_ = false;
    seekInProgress_ = true;
    return true;
}

void FFMpegPlayback::seekContainer(std::int64_t targetMicroseconds, bool backward) {
    std::int64_t target =
        av_rescale_q(std::max<std::int64_t>(targetMicroseconds, 0), AVRational{1, 1000000}, videoStream_->time_base);
    if (videoStream_->start_time != AV_NOPTS_VALUE)
        target += videoStream_->start_time;
    int sought = av_seek_frame(container_.get(), videoIndex_, target, backward ? AVSEEK_FLAG_BACKWARD : 0);
    // A forward seek past the last key frame finds none: take the last one before the target.
    if (sought < 0 && !backward)
        sought = av_seek_frame(container_.get(), videoIndex_, target, AVSEEK_FLAG_BACKWARD);
    if (sought < 0) {
        std::fprintf(stderr, "%s: error while seeking\n", container_->url ? container_->url : fileName_.c_str());
    } else {
        flushGeneration_ += 1;
        videoQueue_.flush();
        videoQueue_.putMarker(PacketQueue::Kind::Flush);
        if (audio_) {
            audio_->queue().flush();
            audio_->queue().putMarker(PacketQueue::Kind::Flush);
        }
    }
    std::lock_guard<std::mutex> lock(seekMutex_);
    seekInProgress_ = false;
}

void FFMpegPlayback::readLoop() {
    const auto giveUp = [this] { return quitRequest_.load() || seekPendingFlag_.load(); };
    bool lastPaused = paused_.load();
    bool atEnd = false;
    bool readSinceWrap = false;
    std::uint64_t endSerial = 0;
    bool endSent = false;
    bool endHandled = false;
    while (!quitRequest_) {
        const bool paused = paused_.load();
        if (paused != lastPaused) {
            lastPaused = paused;
            if (paused)
                av_read_pause(container_.get());
            else
                av_read_play(container_.get());
        }
        std::int64_t target = 0;
        bool backward = false;
        if (takePendingSeek(target, backward)) {
            seekContainer(target, backward);
            atEnd = endSent = endHandled = false;
            continue;
        }
        if (atEnd) {
            // Looping: start reading from the beginning again right away and let the video
            // thread finish the last pictures before the first ones, so the wrap shows no
            // stall. A file that gave no picture since the last wrap is not read round again.
            if (loop_.load() && readSinceWrap && !isSeeking() &&
                av_seek_frame(container_.get(), videoIndex_,
                              videoStream_->start_time == AV_NOPTS_VALUE ? 0 : videoStream_->start_time,
                              AVSEEK_FLAG_BACKWARD) >= 0) {
                videoQueue_.putMarker(PacketQueue::Kind::Wrap);
                if (audio_)
                    audio_->queue().putMarker(PacketQueue::Kind::Wrap);
                atEnd = readSinceWrap = false;
                continue;
            }
            if (!endSent) {
                videoQueue_.putMarker(PacketQueue::Kind::End, ++endSerial);
                endSent = true;
            }
            // The last picture has been handed over: a movie that does not loop pauses.
            if (!endHandled && videoEndedSerial_.load() == endSerial) {
                endHandled = true;
                paused_ = true;
            }
            wexaUtil::sleepMilliseconds(10);
            continue;
        }
        PacketPtr packet = makePacket();
        const int read = packet ? av_read_frame(container_.get(), packet.get()) : AVERROR(ENOMEM);
        if (read == AVERROR(EAGAIN)) {
            wexaUtil::sleepMilliseconds(10);
            continue;
        }
        if (read < 0) {
            // The end, or a read error taken as the end: what was read is still played.
            atEnd = true;
            continue;
        }
        if (packet->stream_index == videoIndex_) {
            readSinceWrap = true;
            videoQueue_.put(std::move(packet), giveUp);
        } else if (audio_ && packet->stream_index == audioIndex_) {
            if (audio_->active())
                audio_->queue().put(std::move(packet), giveUp);
            else
                audio_->queue().flush(); // another movie took the audio device
        }
    }
}

// ---- Video thread ----

void FFMpegPlayback::videoLoop() {
    for (;;) {
        while (paused_.load() && !closing())
            wexaUtil::sleepMilliseconds(10);
        PacketQueue::Item item;
        if (!videoQueue_.get(item, true))
            return;
        switch (item.kind) {
        case PacketQueue::Kind::Flush: avcodec_flush_buffers(videoCodec_.get()); break;
        case PacketQueue::Kind::Wrap:
            if (!decodeAndQueue(nullptr))
                return;
            avcodec_flush_buffers(videoCodec_.get());
            wrapped_ = true;
            break;
        case PacketQueue::Kind::End:
            if (!decodeAndQueue(nullptr))
                return;
            avcodec_flush_buffers(videoCodec_.get());
            videoEndedSerial_ = item.serial;
            break;
        case PacketQueue::Kind::Data:
            if (!decodeAndQueue(item.packet.get()))
                return;
            break;
        }
    }
}

bool FFMpegPlayback::decodeAndQueue(const AVPacket* packet) {
    const unsigned generation = flushGeneration_.load();
    // A packet the codec refuses as damaged is dropped; the pictures it holds still come out.
    avcodec_send_packet(videoCodec_.get(), packet);
    const double frameDuration = 1.0 / frameRate_;
    while (avcodec_receive_frame(videoCodec_.get(), decoded_.get()) == 0) {
        if (flushGeneration_.load() != generation) {
            // A seek came: pictures from before it are not shown.
            av_frame_unref(decoded_.get());
            continue;
        }
        double time = 0.0;
        {
            std::lock_guard<std::mutex> lock(clockMutex_);
            const std::int64_t stamp = decoded_->best_effort_timestamp;
            if (stamp != AV_NOPTS_VALUE) {
                time = static_cast<double>(stamp) * av_q2d(videoStream_->time_base);
                videoClock_ = time;
            } else {
                time = videoClock_;
            }
            videoClock_ += frameDuration * (1.0 + 0.5 * decoded_->repeat_pict);
        }
        if (!queuePicture(time))
            return false;
        if (step_.exchange(false)) {
            // One picture stepped: the movie pauses again and its clock shows that picture.
            std::lock_guard<std::mutex> lock(clockMutex_);
            currentPictureTime_ = time;
            currentPictureStamp_ = nowMicroseconds();
            paused_ = true;
        }
    }
    return !closing();
}

bool FFMpegPlayback::queuePicture(double time) {
    {
        std::unique_lock<std::mutex> lock(slotMutex_);
        slotChanged_.wait(lock, [this] { return slotCount_ == 0 || closing(); });
        if (closing())
            return false;
    }
    av_frame_unref(published_.get());
    av_frame_move_ref(published_.get(), decoded_.get());
    const unsigned generation = flushGeneration_.load();
    const bool shown = handover_.offer([&] { return closing() || flushGeneration_.load() != generation; });
    if (closing())
        return false;
    if (!shown)
        return true; // withdrawn at a seek
    std::lock_guard<std::mutex> lock(slotMutex_);
    slotTime_ = time;
    slotCount_ = 1;
    return true;
}

// ---- Refresh thread ----

void FFMpegPlayback::refreshRound() {
    {
        std::lock_guard<std::mutex> lock(seekMutex_);
        if (seekRequest_ == 1) {
            if (!seekPending_ && !seekInProgress_) {
                seekTarget_ = static_cast<std::int64_t>((masterClock() + seekValue_) * 1000000.0);
                // Only a step back of a whole second or more seeks backward.
                seekBackward_ = static_cast<long long>(seekValue_) < 0;
                seekPending_ = true;
            }
        } else if (seekRequest_ == 2) {
            seekTarget_ = static_cast<std::int64_t>(seekValue_ * 1000000.0);
            seekBackward_ = false;
            seekPending_ = true;
        }
        seekRequest_ = 0;
        seekPendingFlag_ = seekPending_;
    }
    std::uint32_t due = 0;
    {
        std::lock_guard<std::mutex> lock(clockMutex_);
        due = nextRefresh_;
    }
    // A paused movie presents nothing: its clock stands still and the video thread waits
    // with the next picture until the movie plays or steps.
    if (!paused_.load() && isDue(wexaUtil::clockMilliseconds(), due))
        videoRefresh();
}

void FFMpegPlayback::videoRefresh() {
    const std::uint32_t nowMs = wexaUtil::clockMilliseconds();
    double pictureTime = 0.0;
    {
        std::lock_guard<std::mutex> lock(slotMutex_);
        if (slotCount_ == 0) {
            std::lock_guard<std::mutex> clockLock(clockMutex_);
            nextRefresh_ = nowMs + 1;
            return;
        }
        pictureTime = slotTime_;
    }
    PacingInput input;
    input.pictureTime = pictureTime;
    input.audioMaster = audio_ && audio_->active();
    input.masterClock = input.audioMaster ? audio_->clock() : 0.0;
    {
        std::lock_guard<std::mutex> lock(clockMutex_);
        const std::int64_t nowUs = nowMicroseconds();
        const double now = static_cast<double>(nowUs) / 1e6;
        currentPictureTime_ = pictureTime;
        currentPictureStamp_ = nowUs;
        input.lastFrameTime = lastFrameTime_;
        input.lastFrameDelay = lastFrameDelay_;
        const PacingStep step = paceFrame(input);
        lastFrameDelay_ = step.lastFrameDelay;
        lastFrameTime_ = pictureTime;
        // A frame timer left far behind (the GL thread took no pictures for a while) starts
        // again from now, so the movie does not race through the pictures it missed.
        if (frameTimer_ < now - 1.0)
            frameTimer_ = now;
        frameTimer_ += step.delay;
        nextRefresh_ = nowMs + refreshWaitMilliseconds(frameTimer_, now);
    }
    {
        std::lock_guard<std::mutex> lock(slotMutex_);
        slotCount_ = 0;
    }
    slotChanged_.notify_all();
}

// ---- Clocks ----

double FFMpegPlayback::videoClockLocked(std::int64_t nowMicros) const {
    if (paused_.load())
        return currentPictureTime_;
    return currentPictureTime_ + static_cast<double>(nowMicros - currentPictureStamp_) / 1e6;
}

double FFMpegPlayback::videoClock() const {
    std::lock_guard<std::mutex> lock(clockMutex_);
    return videoClockLocked(nowMicroseconds());
}

double FFMpegPlayback::masterClock() const {
    if (audio_ && audio_->active())
        return audio_->clock();
    return videoClock();
}

double FFMpegPlayback::time() const {
    return std::clamp(masterClock(), 0.0, std::max(duration_, 0.0));
}

// ---- GL thread ----

bool FFMpegPlayback::isFrameReady() {
    if (quitRequest_.load())
        return false;
    if (paused_.load())
        return handover_.holding();
    return handover_.take(1000);
}

const unsigned char* FFMpegPlayback::frameData() {
    if (!handover_.holding())
        return nullptr;
    pixels_.resize(layout_.pictureBytes());
    return converter_.convert(*published_, pixels_.data()) ? pixels_.data() : nullptr;
}

bool FFMpegPlayback::copyFrame(unsigned char* destination) {
    return destination && handover_.holding() && converter_.convert(*published_, destination);
}

void FFMpegPlayback::play(bool step) {
    if (!paused_.load()) {
        step_ = step;
        return;
    }
    {
        std::lock_guard<std::mutex> lock(clockMutex_);
        const std::int64_t now = nowMicroseconds();
        // The video clock goes on from where it stood when the movie paused.
        frameTimer_ += static_cast<double>(now - currentPictureStamp_) / 1e6;
        currentPictureStamp_ = now;
    }
    step_ = step;
    paused_ = false;
}

void FFMpegPlayback::pause() {
    if (paused_.load())
        return;
    {
        std::lock_guard<std::mutex> lock(clockMutex_);
        currentPictureTime_ = videoClockLocked(nowMicroseconds());
        currentPictureStamp_ = nowMicroseconds();
    }
    paused_ = true;
    step_ = false;
}

void FFMpegPlayback::nextFrame() {
    play(true);
}

void FFMpegPlayback::seek(double seconds) {
    std::lock_guard<std::mutex> lock(seekMutex_);
    seekValue_ = seconds;
    seekRequest_ = 2;
}

void FFMpegPlayback::seekRelative(double seconds) {
    std::lock_guard<std::mutex> lock(seekMutex_);
    seekValue_ = seconds;
    seekRequest_ = 1;
}

bool FFMpegPlayback::isSeeking() const {
    std::lock_guard<std::mutex> lock(seekMutex_);
    return seekRequest_ != 0 || seekPending_ || seekInProgress_;
}

} // namespace wexaMedia
