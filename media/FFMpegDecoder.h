#pragma once
// FFMpegDecoder: the movie decoder that plays a movie by itself. A read thread feeds packet
// queues, a video thread decodes and hands one picture at a time to the GL thread, a refresh
// thread paces the pictures against the sound's clock (or the video clock when there is no
// sound), and SDL's audio thread plays the sound.
#include "media/MovieDecoder.h"
#include "media/PictureHandover.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace wexaMedia {

class FFMpegPlayback;

class FFMpegDecoder : public MovieDecoder {
public:
    FFMpegDecoder();
    ~FFMpegDecoder() override;
    FFMpegDecoder(const FFMpegDecoder&) = delete;
    FFMpegDecoder& operator=(const FFMpegDecoder&) = delete;

    // Codec threads for the next open; 0 (the default) means one per core.
    void setCodecThreads(int threads) { codecThreads_ = threads; }
    int codecThreads() const { return codecThreads_; }
    // The names of the two hand-over events of this decoder.
    const std::string& readyToUseEventName() const { return handover_.readyToUseName(); }
    const std::string& readyToUpdateEventName() const { return handover_.readyToUpdateName(); }
    // Whether the open movie's sound is playing on the audio device.
    bool isAudioPlaying() const;

    std::string name() const override { return "FFMpeg"; }
    bool open(const std::string& fileName) override;
    bool isOpen() const override;

    bool isFrameReady() override;
    const unsigned char* frameData() override;
    bool copyFrame(unsigned char* destination) override;
    void frameDone() override;

    int width() const override;
    int height() const override;
    bool hasAlpha() const override;
    GLenum internalFormat() const override;
    GLenum pixelFormat() const override;

    void rewind() override { seek(0.0); }
    void play() override;
    void pause() override;
    void nextFrame() override;
    bool isPlaying() const override;
    void seek(double seconds) override;
    void seekRelative(double seconds) override;
    bool isSeeking() const override;
    double getTime() const override;
    double getDuration() const override;
    int getFrameLength() const override;
    void setWrapped(bool wrapped) override;
    bool hasWrapped() const override;
    void setLoop(bool loop) override { loop_ = loop; }
    bool getLoop() const override;
    void setAudioEnabled(bool enabled) override { audioDisabled_ = !enabled; }
    bool isAudioEnabled() const override;

private:
    void close();
    void refreshLoop();

    const int instance_;
    PictureHandover handover_;
    std::atomic<bool> loop_{true};
    std::atomic<bool> audioDisabled_{false};
    std::atomic<int> codecThreads_{0};

    // The open movie; replaced only by the GL thread, under playbackMutex_ (which the
    // refresh thread holds while it works on it).
    std::unique_ptr<FFMpegPlayback> playback_;
    std::mutex playbackMutex_;

    std::atomic<bool> quit_{false};
    std::thread refreshThread_;
};

} // namespace wexaMedia
