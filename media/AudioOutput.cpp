/*
 * Plays one movie's sound through SDL. open() builds the codec and a resampler to signed 16-bit
 * mono or stereo at the stream's own rate, then takes over the single process-wide device, closing
 * any other movie's. SDL's audio thread calls fill(), which copies out of buffer_ and refills it
 * through decode(); decode() pulls packets from queue_ until the codec yields a frame, and silence
 * stands in when none comes. decode() moves decodedClock_ to the end of each converted frame and
 * fill() records the bytes not yet copied out, so clock() subtracts them. deviceMutex and
 * deviceOwner decide which AudioOutput holds the device.
 */
#include "media/AudioOutput.h"

#include "media/FFMpegVideo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace wexaMedia {

namespace {

// The one audio device of the process and the number of the decoder that owns it.
std::mutex deviceMutex;
// Read by fill() on the audio thread without deviceMutex, hence atomic; -1 means no decoder owns
// the device.
std::atomic<int> deviceOwner{-1};
// Changed only under deviceMutex.
SDL_AudioDeviceID openDevice = 0;

// Size of buffer_. decode() caps a conversion at this divided by the bytes per sample frame, e.g.
// 288000 / 4 = 72000 frames for stereo.
constexpr int DecodeBufferBytes = 288000;
// At 44100 Hz stereo, 1024 bytes are 256 sample frames, about 5.8 ms of silence.
constexpr int SilenceBytes = 1024;

} // namespace

// The static local is initialised once, even under concurrent calls, so a failure is reported once
// and then answered from the cached result.
bool AudioOutput::startAudioSystem() {
    static const bool started = [] {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            std::fprintf(stderr, "Could not initialize SDL - %s\n", SDL_GetError());
            return false;
        }
        return true;
    }();
    return started;
}

// paused is held by reference, so the flag must outlive this object; buffer_ is sized once here
// and never grows.
AudioOutput::AudioOutput(int owner, const std::atomic<bool>& paused)
    : owner_(owner), paused_(paused), buffer_(DecodeBufferBytes) {}

// Aborting the queue first makes decode() return -1 instead of taking more packets while
// closeDevice() waits for a running callback.
AudioOutput::~AudioOutput() {
    queue_.abort();
    closeDevice();
}

void AudioOutput::closeDevice() {
    std::lock_guard<std::mutex> lock(deviceMutex);
    // When another open() has taken the device over, openDevice and deviceOwner name the other
    // movie, so this object closes nothing and leaves that sound playing.
    if (device_ != 0 && deviceOwner.load() == owner_ && openDevice == device_) {
        // Waits for a running callback to return; the callback takes no lock of this file.
        SDL_CloseAudioDevice(device_);
        openDevice = 0;
        deviceOwner = -1;
    }
    // Cleared in every case, so active() answers false from now on.
    device_ = 0;
}

bool AudioOutput::open(const AVStream& stream, int codecThreads) {
    if (!startAudioSystem())
        return false;
    bool unsupported = false;
    codec_ = openStreamDecoder(stream, codecThreads, unsupported);
    // A zero rate or channel count is refused because clock() and decode() divide by them.
    if (!codec_ || codec_->sample_rate <= 0 || codec_->ch_layout.nb_channels <= 0)
        return false;
    // Any layout with more than one channel is mixed to stereo: 6 channels give 2, 1 stays 1.
    channels_ = codec_->ch_layout.nb_channels == 1 ? 1 : 2;
    sampleRate_ = codec_->sample_rate;
    timeBase_ = stream.time_base;
    frame_ = makeFrame();

    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, channels_);
    AVChannelLayout inLayout;
    // An unordered layout only gives a count, so the default layout for that count is substituted
    // to give the resampler a known layout.
    if (codec_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&inLayout, codec_->ch_layout.nb_channels);
    else
        av_channel_layout_copy(&inLayout, &codec_->ch_layout);
    SwrContext* resampler = nullptr;
    // Input and output rates are equal: only the sample format and the channel layout change.
    const int made = swr_alloc_set_opts2(&resampler, &outLayout, AV_SAMPLE_FMT_S16, sampleRate_, &inLayout,
                                         codec_->sample_fmt, codec_->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    resampler_.reset(resampler);
    if (made < 0 || !frame_ || swr_init(resampler_.get()) < 0)
        return false;

    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate_;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(channels_);
    wanted.samples = 1024;
    wanted.callback = &AudioOutput::fillCallback;
    wanted.userdata = this;

    // Held until the end, so closeDevice() of another object cannot interleave with this takeover.
    std::lock_guard<std::mutex> lock(deviceMutex);
    if (openDevice != 0) {
        // Another movie's sound stops here: its callback is not called again.
        SDL_CloseAudioDevice(openDevice);
        openDevice = 0;
        deviceOwner = -1;
    }
    SDL_AudioSpec obtained{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    // On failure any other movie's device stays closed and no decoder owns the device.
    if (device_ == 0)
        return false;
    openDevice = device_;
    // Set before the device is unpaused, so the first fill() already finds this object as owner.
    deviceOwner = owner_;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

bool AudioOutput::active() const {
    return device_ != 0 && deviceOwner.load() == owner_;
}

double AudioOutput::clock() const {
    std::lock_guard<std::mutex> lock(clockMutex_);
    // Two bytes per sample. At stereo 44100 Hz that is 176400 bytes/s; decodedClock_ 10.0 with
    // 44100 unplayed bytes gives 10.0 - 0.25 = 9.75 s.
    const double bytesPerSecond = 2.0 * channels_ * sampleRate_;
    return decodedClock_ - unplayedBytes_ / bytesPerSecond;
}

void AudioOutput::fillCallback(void* self, Uint8* stream, int length) {
    static_cast<AudioOutput*>(self)->fill(stream, length);
}

void AudioOutput::fill(Uint8* stream, int length) {
    // A decoder that has lost the device answers with silence and leaves the queue alone.
    if (deviceOwner.load() != owner_) {
        std::memset(stream, 0, static_cast<std::size_t>(length));
        return;
    }
    while (length > 0) {
        // The buffer is used up; a new stretch (or silence) starts at index 0.
        if (bufferIndex_ >= bufferSize_) {
            const int decoded = decode();
            if (decoded < 0) {
                // Nothing to play now (paused, or the queue is empty): a short silence, so the
                // callback never waits for the read thread.
                std::memset(buffer_.data(), 0, SilenceBytes);
                bufferSize_ = SilenceBytes;
            } else {
                bufferSize_ = decoded;
            }
            bufferIndex_ = 0;
        }
        // Copies as much of the current stretch as the request still needs; a long request loops
        // through several decode() calls.
        const int chunk = std::min(length, bufferSize_ - bufferIndex_);
        std::memcpy(stream, buffer_.data() + bufferIndex_, static_cast<std::size_t>(chunk));
        length -= chunk;
        stream += chunk;
        bufferIndex_ += chunk;
    }
    std::lock_guard<std::mutex> lock(clockMutex_);
    // What remains in buffer_ after this request is sound decoded but not yet handed to SDL.
    unplayedBytes_ = bufferSize_ - bufferIndex_;
}

int AudioOutput::decode() {
    const int bytesPerSample = 2 * channels_;
    for (;;) {
        while (avcodec_receive_frame(codec_.get(), frame_.get()) == 0) {
            std::uint8_t* out[1] = {buffer_.data()};
            // Keeps one conversion within buffer_; all output goes to its start, overwriting the
            // previous stretch.
            const int capacity = DecodeBufferBytes / bytesPerSample;
            const int samples =
                swr_convert(resampler_.get(), out, capacity, const_cast<const std::uint8_t**>(frame_->extended_data),
                            frame_->nb_samples);
            // Taken before av_frame_unref(), which resets the frame's fields.
            const std::int64_t stamp = frame_->best_effort_timestamp;
            av_frame_unref(frame_.get());
            // A frame giving no samples, e.g. one the resampler buffers, is skipped and the next
            // one tried.
            if (samples <= 0)
                continue;
            const int bytes = samples * bytesPerSample;
            std::lock_guard<std::mutex> lock(clockMutex_);
            // The clock jumps to the frame's stamp, then is advanced by its length: stamp 90000 at
            // time base 1/90000 gives 1.0 s, and 4096 stereo bytes (1024 frames at 44100 Hz) add
            // about 0.023 s. Without a stamp it runs on from the previous end.
            if (stamp != AV_NOPTS_VALUE)
                decodedClock_ = static_cast<double>(stamp) * av_q2d(timeBase_);
            decodedClock_ += static_cast<double>(bytes) / (bytesPerSample * static_cast<double>(sampleRate_));
            unplayedBytes_ = bytes;
            return bytes;
        }
        // Frames already in the codec are still drained above while paused; only new packets wait.
        if (paused_.load() || queue_.aborted())
            return -1;
        PacketQueue::Item item;
        if (!queue_.get(item, false))
            return -1;
        // Any item other than data flushes the codec, dropping the frames it holds, and decoding
        // starts over with the next packet.
        if (item.kind != PacketQueue::Kind::Data) {
            avcodec_flush_buffers(codec_.get());
            continue;
        }
        // A packet the codec refuses is dropped.
        avcodec_send_packet(codec_.get(), item.packet.get());
    }
}

} // namespace wexaMedia
