/*
 * Helpers shared by the FFmpeg movie decoders: opening a container, picking its first stream of a
 * type, opening a decoder for it, reading the stream's duration and frame rate, and converting
 * decoded pictures into packed RGB or RGBA rows. PictureConverter keeps one scaler and rebuilds it
 * only when the incoming picture's size or pixel format changes.
 */
#include "media/FFMpegVideo.h"

#include <cstdlib>
#include <thread>

namespace wexaMedia {

int defaultCodecThreads() {
    // VARNEL_CODEC_THREADS pins the count. The ThreadSanitizer run sets 1: FFmpeg's own codec
    // threads synchronise through atomics inside an uninstrumented library, which the
    // sanitizer cannot see and would report as races.
    if (const char* pinned = std::getenv("VARNEL_CODEC_THREADS")) {
        // atoi gives 0 for text that is not a number, so a value such as "abc", "0" or "-2" falls
        // through to the core count.
        const int threads = std::atoi(pinned);
        if (threads > 0)
            return threads;
    }
    // hardware_concurrency returns 0 when the count cannot be found, hence the fallback to one
    // thread.
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(cores);
}

FormatContextPtr openContainer(const std::string& fileName, bool& infoFailed) {
    infoFailed = false;
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, fileName.c_str(), nullptr, nullptr) < 0)
        return nullptr;
    // avformat_open_input frees the context itself on failure; from here on the handle closes it,
    // including on the failed stream-information path.
    FormatContextPtr container(raw);
    if (avformat_find_stream_info(container.get(), nullptr) < 0) {
        infoFailed = true;
        return nullptr;
    }
    return container;
}

int firstStreamOf(const AVFormatContext& container, AVMediaType type) {
    for (unsigned i = 0; i < container.nb_streams; ++i) {
        const AVStream* stream = container.streams[i];
        if (stream->codecpar->codec_type != type)
            continue;
        // A video-typed stream flagged as an attached picture is skipped, so the search moves on
        // to the next video stream.
        if (type == AVMEDIA_TYPE_VIDEO && (stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        return static_cast<int>(i);
    }
    return -1;
}

CodecContextPtr openStreamDecoder(const AVStream& stream, int threads, bool& unsupported) {
    unsupported = false;
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (!codec) {
        unsupported = true;
        return nullptr;
    }
    CodecContextPtr context(avcodec_alloc_context3(codec));
    if (!context || avcodec_parameters_to_context(context.get(), stream.codecpar) < 0)
        return nullptr;
    // Decoded frames carry time stamps in the stream's time base, so later conversions to seconds
    // use the same unit as the container.
    context->pkt_timebase = stream.time_base;
    context->error_concealment = 3;
    // A count of 0 or less asks defaultCodecThreads, e.g. setCodecThreads(0) on an 8-core machine
    // gives 8.
    context->thread_count = threads > 0 ? threads : defaultCodecThreads();
    if (avcodec_open2(context.get(), codec, nullptr) < 0)
        return nullptr;
    return context;
}

double streamDuration(const AVFormatContext& container, const AVStream& stream) {
    // Stream durations are in the stream's time base: 450000 ticks at 1/90000 give 5.0 s; the
    // container's are in AV_TIME_BASE units, so 5000000 also gives 5.0 s.
    if (stream.duration != AV_NOPTS_VALUE && stream.duration > 0)
        return static_cast<double>(stream.duration) * av_q2d(stream.time_base);
    if (container.duration != AV_NOPTS_VALUE && container.duration > 0)
        return static_cast<double>(container.duration) / AV_TIME_BASE;
    return 0.0;
}

double streamFrameRate(AVFormatContext& container, AVStream& stream) {
    // A guessed 30000/1001 gives about 29.97; an unknown 0/1 falls back to 25.
    const AVRational rate = av_guess_frame_rate(&container, &stream, nullptr);
    if (rate.num > 0 && rate.den > 0)
        return av_q2d(rate);
    return 25.0;
}

PictureLayout pictureLayoutOf(const AVCodecParameters& parameters) {
    PictureLayout layout;
    layout.width = parameters.width;
    layout.height = parameters.height;
    layout.alpha = parameters.bits_per_coded_sample == 32;
    return layout;
}

bool PictureConverter::prepare(int width, int height, AVPixelFormat format) {
    // The scaler is reused while the source size and format stay the same, so a steady movie
    // builds it only once.
    if (scaler_ && width == sourceWidth_ && height == sourceHeight_ && format == sourceFormat_)
        return true;
    // A default-built converter has a 0 by 0 layout and refuses every picture.
    if (width <= 0 || height <= 0 || format == AV_PIX_FMT_NONE || layout_.width <= 0 || layout_.height <= 0)
        return false;
    scaler_.reset(sws_getContext(width, height, format, layout_.width, layout_.height,
                                 layout_.alpha ? AV_PIX_FMT_RGBA : AV_PIX_FMT_RGB24, SWS_FAST_BILINEAR, nullptr,
                                 nullptr, nullptr));
    // These are recorded even when sws_getContext fails; scaler_ stays null then, so the next call
    // tries again.
    sourceWidth_ = width;
    sourceHeight_ = height;
    sourceFormat_ = format;
    return scaler_ != nullptr;
}

bool PictureConverter::convert(const AVFrame& picture, unsigned char* destination) {
    if (!destination || !prepare(picture.width, picture.height, static_cast<AVPixelFormat>(picture.format)))
        return false;
    // The output is one packed plane whose stride is the row size, e.g. 640 pixels of RGB give
    // 1920 bytes with no padding.
    unsigned char* planes[4] = {destination, nullptr, nullptr, nullptr};
    const int strides[4] = {layout_.rowBytes(), 0, 0, 0};
    // sws_scale returns the number of output rows written; anything short of the full layout
    // height counts as failure.
    return sws_scale(scaler_.get(), picture.data, picture.linesize, 0, picture.height, planes, strides) ==
           layout_.height;
}

} // namespace wexaMedia
