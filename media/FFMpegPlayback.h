#pragma once
// One open movie of an FFMpegDecoder: the container and codecs, the read and video threads,
// the picture slot the refresh thread paces, the clocks and the transport flags. Made by
// every open and dropped when the movie closes; the decoder forwards its operations here.
#include "media/AudioOutput.h"
#include "media/FFMpegVideo.h"
#include "media/PacketQueue.h"
#include "media/PictureHandover.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace wexaMedia {

class FFMpegPlayback {
public:
    FFMpegPlayback(int instance, PictureHandover& handover, const std::atomic<bool>& loop);
    ~FFMpegPlayback();
    FFMpegPlayback(const FFMpegPlayback&) = delete;
    FFMpegPlayback& operator=(const FFMpegPlayback&) = delete;

    // Opens the movie and starts its threads; false, with a message on standard error, when
    // it cannot be played.
    bool open(const std::string& fileName, bool audioEnabled, int codecThreads);
    // Ends the threads (they may be blocked on the GL thread, a full queue or the slot).
    void stop();

    // Refresh thread, every millisecond: turns seek requests into pending seeks and frees the
    // picture slot on the pictures' schedule.
    void refreshRound();

    // GL thread.
    bool isFrameReady();
    const unsigned char* frameData();
    bool copyFrame(unsigned char* destination);
    void frameDone() { handover_.release(); }
    const PictureLayout& layout() const { return layout_; }
    // Resumes a paused movie; with step, it pauses again after one picture.
    void play(bool step = false);
    void pause();
    void nextFrame();
    bool isPlaying() const { return !paused_.load(); }
    void seek(double seconds);
    void seekRelative(double seconds);
    bool isSeeking() const;
    double time() const;
    double duration() const { return duration_; }
    int frameLength() const { return static_cast<int>(duration_ * frameRate_); }
    bool wrapped() const { return wrapped_.load(); }
    void setWrapped(bool wrapped) { wrapped_ = wrapped; }
    bool audioPlaying() const { return audio_ && audio_->active(); }

private:
    void readLoop();
    void videoLoop();
    // Sends a packet (null: the end of the stream) and queues every picture that comes out.
    // False when the movie is closing.
    bool decodeAndQueue(const AVPacket* packet);
    bool queuePicture(double time);
    void drainVideo();
    void seekContainer(std::int64_t targetMicroseconds, bool backward);
    bool takePendingSeek(std::int64_t& target, bool& backward);
    void videoRefresh();

    double masterClock() const;
    double videoClock() const;
    double videoClockLocked(std::int64_t nowMicros) const;
    bool closing() const { return quitRequest_.load() || videoQueue_.aborted(); }

    const int instance_;
    PictureHandover& handover_;
    const std::atomic<bool>& loop_;

    std::string fileName_;
    FormatContextPtr container_;
    int videoIndex_ = -1;
    int audioIndex_ = -1;
    AVStream* videoStream_ = nullptr;
    CodecContextPtr videoCodec_;
    PacketQueue videoQueue_;
    std::unique_ptr<AudioOutput> audio_;
    PictureLayout layout_;
    double duration_ = 0.0;
    double frameRate_ = 25.0;

    // Transport, shared by the GL thread and the movie's threads.
    std::atomic<bool> quitRequest_{false};
    std::atomic<bool> paused_{false};
    std::atomic<bool> step_{false};
    std::atomic<bool> wrapped_{false};
    std::atomic<std::uint64_t> videoEndedSerial_{0}; // the last end marker the video thread finished
    std::atomic<unsigned> flushGeneration_{0};

    // Seeking: a request of the GL thread (1 relative, 2 absolute) that the refresh thread
    // turns into a pending seek of the read thread.
    mutable std::mutex seekMutex_;
    int seekRequest_ = 0;
    double seekValue_ = 0.0;
    bool seekPending_ = false;
    std::atomic<bool> seekPendingFlag_{false}; // seekPending_, readable without the lock
    bool seekInProgress_ = false;
    std::int64_t seekTarget_ = 0;
    bool seekBackward_ = false;

    // The picture slot between the video thread and the refresh thread.
    std::mutex slotMutex_;
    std::condition_variable slotChanged_;
    int slotCount_ = 0;
    double slotTime_ = 0.0;

    // The published picture: written by the video thread before it is offered, read by the
    // GL thread while it holds it.
    FramePtr published_;
    FramePtr decoded_;
    PictureConverter converter_;
    std::vector<unsigned char> pixels_;

    // Clocks and pacing (refresh thread, GL thread and video thread).
    mutable std::mutex clockMutex_;
    double videoClock_ = 0.0; // video thread: time of the next picture
    double frameTimer_ = 0.0; // seconds
    double lastFrameDelay_ = 0.04;
    double lastFrameTime_ = 0.0;
    double currentPictureTime_ = 0.0;
    std::int64_t currentPictureStamp_ = 0; // microseconds
    std::uint32_t nextRefresh_ = 0;        // milliseconds, wrapping

    std::thread readThread_;
    std::thread videoThread_;
};

} // namespace wexaMedia
