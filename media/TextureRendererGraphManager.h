#pragma once
// CTextureRendererGraphManager: builds and owns the media-framework pipeline that plays one
// movie file into a CTextureRenderer (and its sound to the sound output), and forwards the
// transport, position, rate and volume commands to it. Used from the GL thread only; the
// pictures arrive on the framework's streaming thread through the sample callback.
#include "media/GstAudioBranch.h"
#include "media/GstResources.h"
#include "media/TextureRenderer.h"

#include <memory>
#include <string>

namespace wexaMedia {

class CTextureRendererGraphManager {
public:
    CTextureRendererGraphManager() = default;
    virtual ~CTextureRendererGraphManager();
    CTextureRendererGraphManager(const CTextureRendererGraphManager&) = delete;
    CTextureRendererGraphManager& operator=(const CTextureRendererGraphManager&) = delete;

    // How long build() waits for the pipeline to read the file's start and agree on its
    // picture format.
    static constexpr unsigned BuildTimeoutMs = 20000;

    // Builds the pipeline for the file (8-bit local name) and brings it to the paused state
    // with the first picture decoded. False, with nothing built, when the file cannot be
    // played or has no picture.
    bool build(const std::string& fileName, bool renderAudio);
    void teardown();
    bool isBuilt() const { return pipeline_ != nullptr; }

    void setSampleCallback(SampleCallback callback);

    int videoWidth() const { return renderer_ ? renderer_->width() : 0; }
    int videoHeight() const { return renderer_ ? renderer_->height() : 0; }

    // Seconds; 0 when the pipeline cannot say.
    double duration() const;
    double position() const;
    void setPosition(double seconds);
    // Playback speed (1 normal); other than positive finite values are ignored.
    void setRate(double rate);
    // The duration in pictures at the movie's picture rate; 0 when either is unknown.
    int frameCount() const;

    // Hundredths of a decibel: 0 full, -10000 silent (clamped to that range).
    void setVolume(long hundredthsOfDecibel);
    long volume() const { return volume_; }
    // Whether the sound goes to a sink that plays nothing (no sound output could start).
    bool silentAudio() const { return silentAudio_; }

    void run();
    void pause();
    // Stops the pipeline. A stop that is not immediate lets the picture being handed over
    // finish first (the pipeline pauses before it stops).
    void stop(bool immediate);
    bool isPlaying() const { return playing_; }

    void setLoop(bool loop) { loop_ = loop; }
    bool loop() const { return loop_; }

private:
    struct BusState;

    bool waitForPreroll();

    GstElementPtr pipeline_;
    std::unique_ptr<CTextureRenderer> renderer_;
    GstAudioBranch audio_;
    std::shared_ptr<BusState> bus_;
    double rate_ = 1.0;
    long volume_ = 0;
    bool silentAudio_ = false;
    bool playing_ = false;
    bool loop_ = true;
};

} // namespace wexaMedia
