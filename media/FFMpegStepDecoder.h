#pragma once
// FFMpegStepDecoder: a movie decoder without threads, clock or sound. Nothing moves until
// the caller asks for the next picture, which is then decoded on the caller's thread, so
// every frame of a movie can be visited in order regardless of real time.
#include "media/FFMpegVideo.h"
#include "media/MovieDecoder.h"

#include <vector>

namespace wexaMedia {

class FFMpegStepDecoder : public MovieDecoder {
public:
    FFMpegStepDecoder() = default;
    ~FFMpegStepDecoder() override = default;

    // Codec threads for the next open; 0 (the default) means one per core.
    void setCodecThreads(int threads) { codecThreads_ = threads; }

    std::string name() const override { return "FFMpegStep"; }
    bool open(const std::string& fileName) override;
    bool isOpen() const override { return opened_; }

    bool isFrameReady() override { return opened_ && frameReady_; }
    const unsigned char* frameData() override;
    bool copyFrame(unsigned char* destination) override;
    void frameDone() override { frameReady_ = false; }

    int width() const override { return opened_ ? converter_.layout().width : 0; }
    int height() const override { return opened_ ? converter_.layout().height : 0; }
    bool hasAlpha() const override { return opened_ && converter_.layout().alpha; }
    GLenum internalFormat() const override { return hasAlpha() ? GL_RGBA : GL_RGB; }
    GLenum pixelFormat() const override { return hasAlpha() ? GL_RGBA : GL_RGB; }

    // The step decoder never plays by itself.
    void rewind() override {}
    void play() override {}
    void pause() override {}
    void nextFrame() override;
    bool isPlaying() const override { return opened_ && !ended_; }
    void seek(double seconds) override;
    void seekRelative(double) override {}
    double getTime() const override { return opened_ ? currentFrame_ / frameRate_ : 0.0; }
    double getDuration() const override { return opened_ ? duration_ : 0.0; }
    int getFrameLength() const override { return opened_ ? frameCount_ : 0; }
    void setLoop(bool) override {}
    bool getLoop() const override { return false; }
    void setAudioEnabled(bool) override {}
    bool isAudioEnabled() const override { return false; }

private:
    void close();
    // Decodes until a picture comes out (true) or the movie ends (false).
    bool decodePicture();
    // Hands the next video packet to the codec, or the end-of-stream signal once the file is
    // read to its end. False when there is nothing more to give.
    bool feedCodec();
    // The number of a decoded picture from its time stamp; fallback when it has none.
    int frameNumberOf(const AVFrame& picture, int fallback) const;

    int codecThreads_ = 0;
    FormatContextPtr container_;
    CodecContextPtr codec_;
    FramePtr picture_;
    PacketPtr packet_;
    int videoIndex_ = -1;
    PictureConverter converter_;
    std::vector<unsigned char> pixels_;

    bool opened_ = false;
    double duration_ = 0.0;
    double frameRate_ = 25.0;
    int currentFrame_ = 0;
    int frameCount_ = 0;
    bool frameReady_ = false;
    bool ended_ = false;
    bool draining_ = false;
    bool hasPicture_ = false;
};

} // namespace wexaMedia
