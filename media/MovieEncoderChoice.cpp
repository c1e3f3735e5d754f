/*
 * Decides how a movie will be written before any file is touched: chooseMovieEncoding checks the
 * frame rate and bit rate, then picks a container, a video encoder and a pixel format in turn and
 * checks the size against that format. Each step stops at its first failure with a reason worded
 * for the user. An empty or "auto" name lets the path's suffix choose the container and that
 * container's default codec choose the encoder. The result reaches choice only when every step
 * succeeds.
 */
#include "media/MovieEncoderChoice.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <cctype>
#include <cmath>
#include <cstring>
#include <sstream>

namespace wexaMedia {

namespace {

// Empty, or "auto" in any letter case such as "AUTO"; "auto " with a space has five characters and
// is not.
bool isAuto(const std::string& name) {
    static const char kAuto[] = "auto";
    if (name.empty())
        return true;
    if (name.size() != sizeof kAuto - 1)
        return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != kAuto[i])
            return false;
    return true;
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string sizeText(int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// Matches the muxer's short name exactly; the first muxer with that name wins.
const AVOutputFormat* containerNamed(const std::string& name) {
    void* iterator = nullptr;
    while (const AVOutputFormat* format = av_muxer_iterate(&iterator))
        if (format->name && name == format->name)
            return format;
    return nullptr;
}

bool chooseContainer(const std::string& path, const std::string& name, const AVOutputFormat*& container,
                     std::string& reason) {
    if (isAuto(name)) {
        container = av_guess_format(nullptr, path.c_str(), nullptr);
        if (!container) {
            const std::size_t slash = path.find_last_of('/');
            const std::size_t dot = path.find_last_of('.');
            // A dot counts as a suffix only after the last slash and not right after it, so
            // "clips.v2/take" and "out/.mkv" report no suffix.
            const bool hasSuffix = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
            reason = std::string(hasSuffix ? "its suffix names no movie format"
                                           : "the name has no suffix to choose a movie format by") +
                     "; end the name in .mp4, .mkv, .avi or .mov, or choose a format";
            return false;
        }
    } else {
        container = containerNamed(name);
        if (!container) {
            reason = "there is no movie format named " + quoted(name);
            return false;
        }
    }
    const std::string formatName = container->name;
    // The image formats write one picture per file, which a movie writer cannot use.
    if (formatName == "image2" || formatName == "image2pipe") {
        reason = "the " + quoted(formatName) + " format writes pictures, not a movie; choose an image sequence instead";
        return false;
    }
    if (container->flags & AVFMT_NOFILE) {
        reason = "the " + quoted(formatName) + " format writes no movie file";
        return false;
    }
    if (container->video_codec == AV_CODEC_ID_NONE) {
        reason = "the " + quoted(formatName) + " format holds no video";
        return false;
    }
    return true;
}

bool chooseCodec(const AVOutputFormat& container, const std::string& name, const AVCodec*& codec, std::string& reason) {
    if (isAuto(name)) {
        // The container's default video codec; it may have no encoder in this FFmpeg.
        codec = avcodec_find_encoder(container.video_codec);
        if (!codec) {
            reason = "there is no encoder for the " + quoted(container.name) + " format's video (" +
                     avcodec_get_name(container.video_codec) + "); choose a video codec";
            return false;
        }
    } else {
        codec = avcodec_find_encoder_by_name(name.c_str());
        // A name may belong to an audio or subtitle encoder, which is refused like an unknown
        // name.
        if (!codec || codec->type != AVMEDIA_TYPE_VIDEO) {
            reason = "there is no video encoder named " + quoted(name);
            return false;
        }
    }
    // 0: the container cannot hold it; negative: the container does not say, writing will tell.
    if (avformat_query_codec(&container, codec->id, FF_COMPLIANCE_NORMAL) == 0) {
        reason = "the " + quoted(container.name) + " format cannot hold " + quoted(codec->name) + " video";
        return false;
    }
    return true;
}

// Only 8-bit planar 4:2:0, in limited and full range.
bool isSubsampled420(AVPixelFormat format) {
    return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P;
}

bool choosePixelFormat(const AVCodec& codec, bool withAlpha, AVPixelFormat& format, std::string& reason) {
    const AVPixelFormat* formats = codec.pix_fmts;
    if (!formats) {
        // Encoders without a list (raw video) take any format.
        format = withAlpha ? AV_PIX_FMT_RGBA : AV_PIX_FMT_YUV420P;
        return true;
    }
    // Without alpha, the first 4:2:0 format the encoder lists is taken before any search, e.g.
    // yuv420p from a list of yuv444p and yuv420p.
    if (!withAlpha)
        for (const AVPixelFormat* f = formats; *f != AV_PIX_FMT_NONE; ++f)
            if (isSubsampled420(*f)) {
                format = *f;
                return true;
            }
    // Otherwise FFmpeg picks the listed format that loses least from RGBA, counting alpha loss
    // only when alpha is wanted.
    format = avcodec_find_best_pix_fmt_of_list(formats, AV_PIX_FMT_RGBA, withAlpha ? 1 : 0, nullptr);
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    if (!descriptor) {
        reason = "the " + quoted(codec.name) + " encoder has no pixel format for these pictures";
        return false;
    }
    // The best match may still lack alpha, so alpha is checked on the format actually chosen.
    if (withAlpha && !(descriptor->flags & AV_PIX_FMT_FLAG_ALPHA)) {
        reason = "the " + quoted(codec.name) +
                 " encoder cannot keep an alpha channel; choose one that can (png, qtrle or ffv1) or leave the "
                 "alpha channel out";
        return false;
    }
    return true;
}

bool checkSize(const AVCodec& codec, AVPixelFormat format, int width, int height, std::string& reason) {
    // av_image_check_size refuses sizes whose planes would overflow, as well as zero or negative
    // ones.
    if (width <= 0 || height <= 0 ||
        av_image_check_size(static_cast<unsigned>(width), static_cast<unsigned>(height), 0, nullptr) < 0) {
        reason = sizeText(width, height) + " is not a picture size a movie can have";
        return false;
    }
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    // The chroma subsampling sets the divisors: yuv420p gives 2 and 2, so 641 x 480 is refused as
    // needing a width and height divisible by 2.
    const int across = 1 << descriptor->log2_chroma_w;
    const int down = 1 << descriptor->log2_chroma_h;
    if (width % across != 0 || height % down != 0) {
        reason = "the " + quoted(codec.name) + " encoder needs " +
                 (across > 1 && down > 1 ? "a width and height"
                  : across > 1           ? "a width"
                                         : "a height") +
                 " divisible by " + std::to_string(across > 1 ? across : down) + "; " + sizeText(width, height) +
                 " is not";
        return false;
    }
    return true;
}

} // namespace

// Rates within 0.01 of n x 1000/1001 become that exact fraction, e.g. 29.97 gives 30000/1001; 30
// is 0.03 away and stays 30/1.
AVRational movieFrameRate(double framesPerSecond) {
    for (int rate : {24, 30, 48, 60, 120}) {
        if (std::fabs(framesPerSecond - rate * 1000.0 / 1001.0) < 0.01)
            return AVRational{rate * 1000, 1001};
    }
    // Numerators up to 65535 keep the time base (its inverse) within what MPEG-4 can store.
    return av_d2q(framesPerSecond, 65535);
}

bool chooseMovieEncoding(const std::string& path, int width, int height, double framesPerSecond,
                         const MovieEncoderSettings& settings, MovieEncoderChoice& choice, std::string& reason) {
    // Written with negations so a NaN rate fails too; 0 and 1000.5 are refused, 1000 accepted.
    if (!(framesPerSecond > 0.0) || !(framesPerSecond <= 1000.0)) {
        std::ostringstream text;
        text << "the frame rate must be above 0 and at most 1000 frames a second, not " << framesPerSecond;
        reason = text.str();
        return false;
    }
    if (settings.bitRate < 0) {
        reason = "the bit rate must not be negative";
        return false;
    }
    // Built in a local so choice is left untouched unless every step passes; the chain stops at
    // the first failing step, whose reason stays.
    MovieEncoderChoice chosen;
    if (!chooseContainer(path, settings.container, chosen.container, reason) ||
        !chooseCodec(*chosen.container, settings.codec, chosen.codec, reason) ||
        !choosePixelFormat(*chosen.codec, settings.withAlpha, chosen.pixelFormat, reason) ||
        !checkSize(*chosen.codec, chosen.pixelFormat, width, height, reason))
        return false;
    chosen.frameRate = movieFrameRate(framesPerSecond);
    choice = chosen;
    return true;
}

} // namespace wexaMedia
