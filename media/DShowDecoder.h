#pragma once
// DShowDecoder: the movie decoder on the system's media framework. A pipeline decodes, times
// and plays the movie (with its sound) by itself; each picture arrives on the framework's
// streaming thread as 24-bit BGR and is handed to the GL thread one at a time, the streaming
// thread waiting at most 33 ms for the GL thread to take it.
#include "media/MovieDecoder.h"
#include "media/SampleHandover.h"
#include "media/TextureRendererGraphManager.h"

#include <memory>
#include <vector>

namespace wexaMedia {

class DShowDecoder : public MovieDecoder {
public:
    // The longest the streaming thread waits for the GL thread to take a picture, and the
    // longest isFrameReady() waits for one.
    static constexpr unsigned HandoverTimeoutMs = 33;

    DShowDecoder();
    ~DShowDecoder() override;
    DShowDecoder(const DShowDecoder&) = delete;
    DShowDecoder& operator=(const DShowDecoder&) = delete;

    // The names of the two hand-over events of this decoder.
    const std::string& readyToUseEventName() const { return handover_.readyToUseName(); }
    const std::string& readyToUpdateEventName() const { return handover_.readyToUpdateName(); }
    // Whether the open movie's sound goes nowhere (no sound output could start).
    bool isAudioSilent() const { return graph_ && graph_->silentAudio(); }

    std::string name() const override { return "DirectShow"; }
    bool open(const std::string& fileName) override;
    bool isOpen() const override { return graph_ != nullptr; }

    bool isFrameReady() override;
    const unsigned char* frameData() override;
    bool copyFrame(unsigned char* destination) override;
    void frameDone() override;

    int width() const override { return width_; }
    int height() const override { return height_; }
    bool hasAlpha() const override { return false; }
    GLenum internalFormat() const override { return GL_RGB; }
    GLenum pixelFormat() const override { return GL_BGR; }

    void rewind() override { seek(0.0); }
    void play() override;
    void pause() override;
    // Pictures come at the movie's own pace: there is no stepping.
    void nextFrame() override {}
    bool isPlaying() const override { return graph_ && graph_->isPlaying(); }
    void seek(double seconds) override;
    void seekRelative(double seconds) override { seek(getTime() + seconds); }
    double getTime() const override { return graph_ ? graph_->position() : 0.0; }
    double getDuration() const override { return graph_ ? graph_->duration() : 0.0; }
    int getFrameLength() const override { return graph_ ? graph_->frameCount() : 0; }
    void setLoop(bool loop) override;
    bool getLoop() const override { return graph_ && graph_->loop(); }
    void setAudioEnabled(bool enabled) override;
    bool isAudioEnabled() const override { return graph_ && graph_->volume() == 0; }

private:
    void close();
    std::size_t pictureBytes() const;

    SampleHandover handover_;
    std::unique_ptr<CTextureRendererGraphManager> graph_;
    std::vector<unsigned char> frame_;
    int width_ = 0;
    int height_ = 0;
};

} // namespace wexaMedia
