/*
 * Decodes a movie's first video stream one picture at a time on the caller's thread. open checks
 * container, codec and converter into locals and takes them over only at the end. nextFrame pulls
 * packets until the codec gives a picture, and seek lands on a key frame and then decodes forward
 * to the target frame. Frame numbers come from each picture's time stamp at the stream's frame
 * rate. open always calls close first, so nothing from a previous movie survives.
 */
#include "media/FFMpegStepDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace wexaMedia {

void FFMpegStepDecoder::close() {
    opened_ = false;
    frameReady_ = ended_ = draining_ = hasPicture_ = false;
    currentFrame_ = frameCount_ = 0;
    duration_ = 0.0;
    frameRate_ = 25.0;
    videoIndex_ = -1;
    codec_.reset();
    container_.reset();
    picture_.reset();
    packet_.reset();
    converter_ = PictureConverter();
    pixels_.clear();
    pixels_.shrink_to_fit();
}

bool FFMpegStepDecoder::open(const std::string& fileName) {
    // Because every member is reset here, a failed open leaves opened_ false.
    close();
    bool infoFailed = false;
    FormatContextPtr container = openContainer(fileName, infoFailed);
    if (!container)
        return false;
    av_dump_format(container.get(), 0, fileName.c_str(), 0);
    const int videoIndex = firstStreamOf(*container, AVMEDIA_TYPE_VIDEO);
    if (videoIndex < 0)
        return false;
    AVStream& stream = *container->streams[videoIndex];
    bool unsupported = false;
    CodecContextPtr codec = openStreamDecoder(stream, codecThreads_, unsupported);
    if (unsupported)
        std::fprintf(stderr, "Unsupported codec!\n");
    if (!codec)
        return false;
    PictureLayout layout = pictureLayoutOf(*stream.codecpar);
    if (layout.width <= 0 || layout.height <= 0)
        return false;
    PictureConverter converter(layout);
    // A codec whose pixel format is still AV_PIX_FMT_NONE is accepted even though the converter
    // could not be prepared for it.
    if (!converter.prepare(codec->width, codec->height, codec->pix_fmt) && codec->pix_fmt != AV_PIX_FMT_NONE)
        return false;

    picture_ = makeFrame();
    packet_ = makePacket();
    if (!picture_ || !packet_)
        return false;
    duration_ = streamDuration(*container, stream);
    frameRate_ = streamFrameRate(*container, stream);
    // Truncated: 10.0 s at 25 fps gives 250 frames, and 10.03 s gives 250 as well.
    frameCount_ = static_cast<int>(duration_ * frameRate_);
    videoIndex_ = videoIndex;
    converter_ = std::move(converter);
    // Taken over only after every check, so on any earlier return the locals free the container
    // and codec.
    container_ = std::move(container);
    codec_ = std::move(codec);
    opened_ = true;
    return true;
}

bool FFMpegStepDecoder::feedCodec() {
    // Once the end-of-stream packet has been sent nothing more can be fed; false tells
    // decodePicture the stream is exhausted.
    if (draining_)
        return false;
    for (;;) {
        if (av_read_frame(container_.get(), packet_.get()) < 0) {
            // End of the file (or a read error, taken as the end): let the codec give out
            // the pictures it still holds.
            avcodec_send_packet(codec_.get(), nullptr);
            draining_ = true;
            return true;
        }
        const bool video = packet_->stream_index == videoIndex_;
        // Packets of other streams never reach the codec; they are unreferenced and the loop reads
        // on.
        const int sent = video ? avcodec_send_packet(codec_.get(), packet_.get()) : 0;
        av_packet_unref(packet_.get());
        // A packet the codec refuses as damaged is skipped; the next one may decode.
        if (video && sent >= 0)
            return true;
    }
}

bool FFMpegStepDecoder::decodePicture() {
    // Counts the errors within this call, so a stream that fails every picture gives up after 1000
    // instead of looping forever.
    int failures = 0;
    for (;;) {
        const int received = avcodec_receive_frame(codec_.get(), picture_.get());
        if (received == 0) {
            hasPicture_ = true;
            return true;
        }
        if (received == AVERROR(EAGAIN)) {
            if (!feedCodec())
                return false;
            continue;
        }
        if (received == AVERROR_EOF || ++failures > 1000)
            return false;
        // A damaged picture: go on with the next.
    }
}

// The stamp is taken relative to the stream start: a stamp of 3003 with start 0, time base 1/30000
// and 29.97 fps is 0.1001 s, which times 29.97 rounds to frame 3.
int FFMpegStepDecoder::frameNumberOf(const AVFrame& picture, int fallback) const {
    const AVStream& stream = *container_->streams[videoIndex_];
    const std::int64_t stamp = picture.best_effort_timestamp;
    if (stamp == AV_NOPTS_VALUE)
        return fallback;
    const std::int64_t start = stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time;
    const double seconds = static_cast<double>(stamp - start) * av_q2d(stream.time_base);
    return static_cast<int>(std::lround(seconds * frameRate_));
}

void FFMpegStepDecoder::nextFrame() {
    if (!opened_ || ended_)
        return;
    // Pictures are counted by their own time stamps; one without a stamp follows the last.
    const int fallback = hasPicture_ ? currentFrame_ + 1 : 0;
    if (!decodePicture()) {
        ended_ = true;
        frameReady_ = false;
        return;
    }
    // Clamped at 0, as a stamp before the stream start gives a negative number.
    currentFrame_ = std::max(frameNumberOf(*picture_, fallback), 0);
    frameReady_ = true;
}

void FFMpegStepDecoder::seek(double seconds) {
    if (!opened_ || ended_)
        return;
    if (seconds < 0.0)
        seconds = 0.0;
    const AVStream& stream = *container_->streams[videoIndex_];
    const std::int64_t start = stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time;
    const std::int64_t micro = static_cast<std::int64_t>(seconds * 1000000.0);
    // Rounds to the nearest tick of the stream's time base; AV_ROUND_PASS_MINMAX lets the int64
    // extremes through unchanged.
    const std::int64_t target =
        start + av_rescale_q_rnd(micro, AVRational{1, 1000000}, stream.time_base,
                                 static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
    // Land on the key frame at or before the target, then decode up to the target frame, so
    // the picture that is ready is the one getTime() names.
    if (av_seek_frame(container_.get(), videoIndex_, target, AVSEEK_FLAG_BACKWARD) < 0)
        return;
    avcodec_flush_buffers(codec_.get());
    draining_ = false;
    hasPicture_ = false;
    frameReady_ = false;
    // At 2.0 s and 25 fps the target is frame 50; the small epsilon keeps a product a hair below a
    // whole number from truncating one frame short.
    const int targetFrame = static_cast<int>(seconds * frameRate_ + 1e-9);
    // This makes the fallback number of a first picture without a stamp equal to targetFrame.
    currentFrame_ = targetFrame - 1;
    for (;;) {
        if (!decodePicture()) {
            // A seek past the last picture ends the movie with frameReady_ false, and nextFrame
            // and seek do nothing more until the next open.
            ended_ = true;
            return;
        }
        currentFrame_ = std::max(frameNumberOf(*picture_, currentFrame_ + 1), 0);
        if (currentFrame_ >= targetFrame)
            break;
    }
    frameReady_ = true;
}

const unsigned char* FFMpegStepDecoder::frameData() {
    if (!opened_ || !hasPicture_)
        return nullptr;
    // Resized to the layout's byte count on each call; the returned pointer stays usable until the
    // next call or close.
    pixels_.resize(converter_.layout().pictureBytes());
    return converter_.convert(*picture_, pixels_.data()) ? pixels_.data() : nullptr;
}

bool FFMpegStepDecoder::copyFrame(unsigned char* destination) {
    if (!opened_ || !destination || !hasPicture_)
        return false;
    return converter_.convert(*picture_, destination);
}

} // namespace wexaMedia
