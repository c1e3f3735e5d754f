#pragma once
// Turns movie settings and a file name into what FFmpeg writes with: the container format,
// the video encoder, the encoder's pixel format and the frame rate as a fraction, or the
// reason in words why that movie cannot be written.
//
// Rules:
// - "Auto" (or empty) container: the format the file name's suffix names. Formats that
//   write single pictures or no file, and formats without video, are refused.
// - "Auto" (or empty) codec: the container's default video codec.
// - Pixel format: 4:2:0 when the encoder offers it (the format players expect of H.264,
//   MPEG-4 and JPEG movies), otherwise the encoder's format closest to RGBA; with alpha, the
//   encoder's closest format that has alpha.
// - Sizes the pixel format cannot hold are refused, not padded: a 4:2:0 format needs an even
//   width and height, a 4:2:2 format an even width. The movie then has exactly the asked size.
// - Frame rates within 0.01 of the NTSC rates (23.976, 29.97, 47.952, 59.94, 119.88) are
//   those rates exactly (24000/1001...); others the nearest fraction.
#include "media/MovieEncoderSettings.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <string>

namespace wexaMedia {

struct MovieEncoderChoice {
    const AVOutputFormat* container = nullptr;
    const AVCodec* codec = nullptr;
    AVPixelFormat pixelFormat = AV_PIX_FMT_NONE;
    AVRational frameRate{0, 1};
};

// Fills choice and answers true, or answers false with reason (a phrase that completes
// "Cannot write FILE: ...").
bool chooseMovieEncoding(const std::string& path, int width, int height, double framesPerSecond,
                         const MovieEncoderSettings& settings, MovieEncoderChoice& choice, std::string& reason);

// The frame rate as a fraction (see the rules above); framesPerSecond must be above 0.
AVRational movieFrameRate(double framesPerSecond);

} // namespace wexaMedia
