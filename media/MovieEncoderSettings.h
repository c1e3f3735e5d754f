#pragma once
// What a movie is written with: container format, video encoder, bit rate or quality, and
// whether the alpha channel is kept.
#include <cstdint>
#include <optional>
#include <string>

namespace wexaMedia {

struct MovieEncoderSettings {
    // Short name of a container format ("mp4", "matroska", "avi"...); "Auto" or empty: the
    // format the file name's suffix names.
    std::string container;
    // Name of a video encoder ("libx264", "mpeg4", "mjpeg"...); "Auto" or empty: the
    // container's default video codec.
    std::string codec;
    // Bits a second; 0: the encoder's default.
    std::int64_t bitRate = 0;
    // Constant quality instead of a bit rate: the encoder's "crf" when it has one (libx264,
    // libx265, libvpx: lower is better, 18 is near transparent), otherwise its fixed quantiser
    // scale (mpeg4, mjpeg: 1 is best, 31 worst). Encoders with neither (lossless ones) ignore
    // it. When set, bitRate is not used.
    std::optional<double> quality;
    // The same as a percentage, higher better (100 best), laid over the encoder's own scale:
    // crf 51 (1 %) to 0 (100 %), quantiser scale 31 to 1. Used when quality is not set.
    std::optional<int> qualityPercent;
    // Keep the pictures' alpha channel; the encoder must have a pixel format with alpha.
    bool withAlpha = false;
};

} // namespace wexaMedia
