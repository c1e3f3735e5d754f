#pragma once
// The sound of one playing movie: its audio codec and packet queue, decoding into 16-bit
// samples for an SDL audio device, and the audio clock the pictures are paced against.
// One movie at a time owns the process's audio device; opening sound in another movie
// takes the device over, and the first one then drops its sound and runs on its video clock.
#include "media/FFMpegResources.h"
#include "media/PacketQueue.h"

#include <SDL.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace wexaMedia {

class AudioOutput {
public:
    // owner: the process-wide number of the decoder; paused: its paused flag (no sound is
    // taken from the queue while it is set).
    AudioOutput(int owner, const std::atomic<bool>& paused);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Starts SDL's audio subsystem once per process. When it cannot start, says so on
    // standard error and answers false for the rest of the process: movies play silently.
    static bool startAudioSystem();

    // Opens the stream's codec and the audio device (taking it from another movie). False
    // when either cannot be opened; the movie then plays without sound.
    bool open(const AVStream& stream, int codecThreads);
    // Whether this movie still owns the audio device.
    bool active() const;
    PacketQueue& queue() { return queue_; }
    // The time of the sound being heard, seconds.
    double clock() const;

private:
    static void fillCallback(void* self, Uint8* stream, int length);
    void fill(Uint8* stream, int length);
    // Decodes the next stretch of sound into buffer_; its size in bytes, or -1 when there is
    // none to be had now.
    int decode();
    void closeDevice();

    const int owner_;
    const std::atomic<bool>& paused_;
    PacketQueue queue_;
    CodecContextPtr codec_;
    ResamplerPtr resampler_;
    FramePtr frame_;
    AVRational timeBase_{1, 1};
    int channels_ = 2;
    int sampleRate_ = 44100;
    SDL_AudioDeviceID device_ = 0;

    // Audio thread only.
    std::vector<std::uint8_t> buffer_;
    int bufferSize_ = 0;
    int bufferIndex_ = 0;

    // Written by the audio thread, read by the others.
    mutable std::mutex clockMutex_;
    double decodedClock_ = 0.0; // time at the end of the decoded sound
    int unplayedBytes_ = 0;
};

} // namespace wexaMedia
