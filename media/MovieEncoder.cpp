/*
 * Writes a movie through FFmpeg in a fixed order: open() asks chooseMovieEncoding for container,
 * codec, pixel format and frame rate, creates the partial file, then sets up the container,
 * encoder, stream, header, RGBA converter and one reusable picture. writeFrame() converts each
 * RGBA picture into that picture, stamps it and hands it to encode(), which writes every packet
 * the encoder returns. finish() flushes the encoder, writes the trailer, closes the file and
 * commits it under its name. All FFmpeg state lives in one Output, so fail() and abort() end a
 * movie with a single reset.
 */
#include "media/MovieEncoder.h"

#include "media/FFMpegResources.h"
#include "media/MovieEncoderChoice.h"
#include "media/MovieEncoderFile.h"

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

namespace wexaMedia {

namespace {

// Closes the written file and frees the output container.
struct OutputContextFreer {
    // The I/O context is closed only when one was opened and the format writes a file; avio_closep
    // nulls pb, so a context already closed by finish() is only freed here.
    void operator()(AVFormatContext* context) const {
        if (context->pb && !(context->oformat->flags & AVFMT_NOFILE))
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};
using OutputContextPtr = std::unique_ptr<AVFormatContext, OutputContextFreer>;

// Lowers just the first character so an FFmpeg error text reads well after a colon or parenthesis;
// an empty text stays empty.
std::string lowerFirst(std::string text) {
    if (!text.empty())
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

// Stream formatting gives up to six significant digits without trailing zeros: 29.97 prints as
// "29.97", where std::to_string would give "29.970000".
std::string rateText(double framesPerSecond) {
    std::ostringstream text;
    text << framesPerSecond;
    return text.str();
}

// Counts as YUV only a described format that is not flagged RGB and has at least three components,
// so gray and RGB formats get no colour space tag.
bool isYuv(AVPixelFormat format) {
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    return descriptor && !(descriptor->flags & AV_PIX_FMT_FLAG_RGB) && descriptor->nb_components >= 3;
}

// The J formats are the full-range (0..255) variants of planar YUV.
bool isFullRangeYuv(AVPixelFormat format) {
    return format == AV_PIX_FMT_YUVJ420P || format == AV_PIX_FMT_YUVJ422P || format == AV_PIX_FMT_YUVJ444P ||
           format == AV_PIX_FMT_YUVJ440P || format == AV_PIX_FMT_YUVJ411P;
}

// Rate control: a constant quality when one is given, otherwise the bit rate when one is given.
void setRateControl(AVCodecContext& codec, const MovieEncoderSettings& settings) {
    // With neither quality setting, the bit rate is applied only when positive; zero or none
    // leaves the encoder's default.
    if (!settings.quality && !settings.qualityPercent) {
        if (settings.bitRate > 0)
            codec.bit_rate = settings.bitRate;
        return;
    }
    // Quality-based control is used, so the bit rate is zeroed and only the quality setting
    // governs.
    codec.bit_rate = 0;
    // What the percentage leaves of the way from the worst to the best setting.
    const double worse = settings.qualityPercent ? (100.0 - std::clamp(*settings.qualityPercent, 1, 100)) / 100.0 : 0.0;
    // Encoders with a crf option take it directly: an explicit quality as given, or the percentage
    // spread over 0..51, e.g. 75% gives round(12.75) = 13.
    if (codec.priv_data && av_opt_find(codec.priv_data, "crf", nullptr, 0, 0)) {
        av_opt_set_double(codec.priv_data, "crf", settings.quality ? *settings.quality : std::round(51.0 * worse), 0);
        return;
    }
    // Otherwise a fixed quantiser scale from 1 (best) to 31 (worst), e.g. 75% gives 1 + round(7.5)
    // = 9, turned into lambda units by FF_QP2LAMBDA.
    codec.flags |= AV_CODEC_FLAG_QSCALE;
    const double scale = settings.quality ? *settings.quality : 1.0 + std::round(30.0 * worse);
    codec.global_quality = static_cast<int>(std::lround(FF_QP2LAMBDA * scale));
}

} // namespace

// Everything FFmpeg holds for one movie. Members go in reverse order: the encoder and the
// container (which closes the file) before the file is removed.
struct MovieEncoder::Output {
    PartialMovieFile file;
    OutputContextPtr container;
    CodecContextPtr codec;
    AVStream* stream = nullptr; // owned by the container
    ScalerPtr scaler;
    FramePtr picture;
    PacketPtr packet;
    // Timestamps in the codec time base, whose unit is one frame, so each picture advances it by
    // exactly 1.
    std::int64_t nextTimeStamp = 0;
};

MovieEncoder::MovieEncoder() = default;
MovieEncoder::~MovieEncoder() = default;

// Resetting output_ ends the movie and, through Output's destruction, removes its partial file;
// the reason is wrapped into a sentence naming the path.
bool MovieEncoder::fail(const std::string& reason) {
    output_.reset();
    error_ = "Cannot write " + path_ + ": " + reason + ".";
    return false;
}

// A write or finish without an open movie; the reason of an earlier failure stays.
bool MovieEncoder::notOpen() {
    if (error_.empty())
        error_ = path_.empty() ? "Cannot write the movie: no movie was opened."
                               : "Cannot write " + path_ + ": the movie is not open.";
    return false;
}

void MovieEncoder::abort() {
    output_.reset();
}

bool MovieEncoder::open(const std::string& path, int width, int height, double framesPerSecond,
                        const MovieEncoderSettings& settings) {
    // Any unfinished movie is dropped before the new path and size replace the old ones; names and
    // counts are cleared so a failed choice shows none of the previous movie's.
    abort();
    path_ = path;
    width_ = width;
    height_ = height;
    error_.clear();
    containerName_.clear();
    codecName_.clear();
    framesWritten_ = 0;

    MovieEncoderChoice choice;
    std::string reason;
    if (!chooseMovieEncoding(path, width, height, framesPerSecond, settings, choice, reason))
        return fail(reason);
    containerName_ = choice.container->name;
    codecName_ = choice.codec->name;

    // Built locally and moved into output_ only at the end, so isOpen() stays false until every
    // step has succeeded and an early return still frees this partial Output.
    auto output = std::make_unique<Output>();
    if (!output->file.create(path, reason))
        return fail(reason);

    AVFormatContext* container = nullptr;
    // The format is passed explicitly, so the file name is used only as the container's URL and
    // not to guess a format.
    int result = avformat_alloc_output_context2(&container, choice.container, nullptr, output->file.path().c_str());
    if (result < 0 || !container)
        return fail(lowerFirst(avErrorText(result)));
    // Owned at once so that any later failure closes pb and frees the container through
    // OutputContextFreer.
    output->container.reset(container);
    // "file:" keeps a colon in the name from being read as a protocol.
    result = avio_open(&container->pb, ("file:" + output->file.path()).c_str(), AVIO_FLAG_WRITE);
    if (result < 0)
        return fail(lowerFirst(avErrorText(result)));

    output->codec.reset(avcodec_alloc_context3(choice.codec));
    AVCodecContext* codec = output->codec.get();
    if (!codec)
        return fail("out of memory");
    codec->width = width;
    codec->height = height;
    codec->pix_fmt = choice.pixelFormat;
    codec->framerate = choice.frameRate;
    // The time base is the inverse frame rate: 30000/1001 frames a second gives 1001/30000, so one
    // timestamp step is one frame.
    codec->time_base = av_inv_q(choice.frameRate);
    codec->sample_aspect_ratio = AVRational{1, 1};
    codec->thread_count = 0; // the encoder's own choice, one thread per core
    if (isYuv(choice.pixelFormat)) {
        // The conversion below uses BT.601 coefficients; the range follows the pixel format.
        codec->colorspace = AVCOL_SPC_SMPTE170M;
        codec->color_range = isFullRangeYuv(choice.pixelFormat) ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    }
    setRateControl(*codec, settings);
    // Such containers carry the codec headers in their own header, so the encoder must put them in
    // extradata.
    if (choice.container->flags & AVFMT_GLOBALHEADER)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // Every encoder option above must be set before this call, which fixes them.
    result = avcodec_open2(codec, choice.codec, nullptr);
    if (result < 0)
        return fail("the \"" + codecName_ + "\" encoder refuses " + std::to_string(width) + " x " +
                    std::to_string(height) + " pictures at " + rateText(framesPerSecond) + " frames a second (" +
                    lowerFirst(avErrorText(result)) + ")");

    output->stream = avformat_new_stream(container, nullptr);
    if (!output->stream)
        return fail("out of memory");
    // The muxer may change the stream's time base when the header is written, which is why
    // encode() rescales every packet.
    output->stream->time_base = codec->time_base;
    output->stream->avg_frame_rate = choice.frameRate;
    // Copied after avcodec_open2 so the parameters include the extradata the opened encoder
    // produced.
    result = avcodec_parameters_from_context(output->stream->codecpar, codec);
    if (result < 0)
        return fail(lowerFirst(avErrorText(result)));
    result = avformat_write_header(container, nullptr);
    if (result < 0)
        return fail("the \"" + containerName_ + "\" format cannot take this \"" + codecName_ + "\" video (" +
                    lowerFirst(avErrorText(result)) + ")");

    // Same size in and out, so only the pixel format is converted; full chroma input and accurate
    // rounding keep colour detail.
    output->scaler.reset(sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, choice.pixelFormat,
                                        SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, nullptr, nullptr,
                                        nullptr));
    if (!output->scaler)
        return fail(std::string("there is no conversion from RGBA to ") + av_get_pix_fmt_name(choice.pixelFormat));
    output->picture = makeFrame();
    output->packet = makePacket();
    if (!output->picture || !output->packet)
        return fail("out of memory");
    output->picture->format = choice.pixelFormat;
    output->picture->width = width;
    output->picture->height = height;
    result = av_frame_get_buffer(output->picture.get(), 0);
    if (result < 0)
        return fail(lowerFirst(avErrorText(result)));

    output_ = std::move(output);
    return true;
}

bool MovieEncoder::writeFrame(const std::uint8_t* rgba, int strideBytes) {
    if (!output_)
        return notOpen();
    if (!rgba)
        return fail("a picture without pixels was given");
    // Each row needs at least width x 4 bytes, e.g. 2560 for a width of 640; wider strides with
    // padded rows are accepted.
    if (strideBytes < width_ * 4)
        return fail("a picture's rows are " + std::to_string(strideBytes) + " bytes apart, fewer than " +
                    std::to_string(width_) + " RGBA pixels need");
    AVFrame& picture = *output_->picture;
    // The encoder may still hold a reference to the previous picture's buffers; this gives the
    // picture buffers of its own before converting into them.
    int result = av_frame_make_writable(&picture);
    if (result < 0)
        return fail(lowerFirst(avErrorText(result)));
    // RGBA is one packed plane, so only the first plane and stride are used.
    const std::uint8_t* const planes[4] = {rgba, nullptr, nullptr, nullptr};
    const int strides[4] = {strideBytes, 0, 0, 0};
    // sws_scale returns the rows it wrote, which must be the whole height.
    if (sws_scale(output_->scaler.get(), planes, strides, 0, height_, picture.data, picture.linesize) != height_)
        return fail("the picture could not be converted");
    picture.pts = output_->nextTimeStamp++;
    // A fixed quantiser scale is read from each picture, not from the encoder's settings.
    if (output_->codec->flags & AV_CODEC_FLAG_QSCALE)
        picture.quality = output_->codec->global_quality;
    if (!encode(false))
        return false;
    ++framesWritten_;
    error_.clear();
    return true;
}

// Hands the picture (or, with flush, the end of the stream) to the encoder and writes every
// packet it gives back.
bool MovieEncoder::encode(bool flush) {
    Output& output = *output_;
    int result = avcodec_send_frame(output.codec.get(), flush ? nullptr : output.picture.get());
    if (result < 0)
        return fail("the \"" + codecName_ + "\" encoder failed (" + lowerFirst(avErrorText(result)) + ")");
    for (;;) {
        result = avcodec_receive_packet(output.codec.get(), output.packet.get());
        // EAGAIN means the encoder wants more input; EOF means a flush has been fully drained.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            break;
        if (result < 0)
            return fail("the \"" + codecName_ + "\" encoder failed (" + lowerFirst(avErrorText(result)) + ")");
        av_packet_rescale_ts(output.packet.get(), output.codec->time_base, output.stream->time_base);
        output.packet->stream_index = output.stream->index;
        // The muxer takes the packet's data and leaves the packet blank, so the same packet is
        // reused on the next loop.
        result = av_interleaved_write_frame(output.container.get(), output.packet.get());
        if (result < 0)
            return fail(lowerFirst(avErrorText(result)));
    }
    // Buffered write errors may not show in the return values above, so the I/O context's error
    // flag is checked as well.
    if (output.container->pb->error < 0)
        return fail(lowerFirst(avErrorText(output.container->pb->error)));
    return true;
}

bool MovieEncoder::finish() {
    if (!output_)
        return notOpen();
    // A movie without pictures is refused, which also removes its partial file.
    if (framesWritten_ == 0)
        return fail("the movie has no pictures");
    if (!encode(true))
        return false;
    Output& output = *output_;
    // The trailer goes only after the flush, so the index covers every packet.
    int result = av_write_trailer(output.container.get());
    if (result < 0)
        return fail(lowerFirst(avErrorText(result)));
    avio_flush(output.container->pb);
    if (output.container->pb->error < 0)
        return fail(lowerFirst(avErrorText(output.container->pb->error)));
    // Closed here, before commit, so the file is complete on disk when it gets its name; the freer
    // then sees pb null and only frees the container.
    result = avio_closep(&output.container->pb);
    if (result < 0)
        return fail(lowerFirst(avErrorText(result)));
    std::string reason;
    if (!output.file.commit(reason))
        return fail(lowerFirst(reason));
    output_.reset();
    error_.clear();
    return true;
}

} // namespace wexaMedia
