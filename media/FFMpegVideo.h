#pragma once
// What both FFmpeg movie decoders share about the video side of a movie: opening the
// container and the video codec, the stream's duration and rate, and the one conversion of
// a decoded picture into the tightly packed RGB or RGBA rows the GL thread uploads.
#include "media/FFMpegResources.h"

#include <epoxy/gl.h>

#include <string>

namespace wexaMedia {

// Codec threads when none are asked for: one per core (VARNEL_CODEC_THREADS, when set, instead).
int defaultCodecThreads();

// Opens the container and reads its stream information. Null on failure; infoFailed tells
// whether the container opened but its stream information could not be read.
FormatContextPtr openContainer(const std::string& fileName, bool& infoFailed);

// Index of the first video (or audio) stream, -1 when there is none. Attached pictures
// (cover art) are not video.
int firstStreamOf(const AVFormatContext& container, AVMediaType type);

// Opens a decoder for the stream with error concealment; threads > 1 turns on the codec's
// own threading with that count (threads <= 0: one per core). Null when the codec has no
// decoder (unsupported is then set) or cannot be opened.
CodecContextPtr openStreamDecoder(const AVStream& stream, int threads, bool& unsupported);

// Duration of the video stream in seconds (the container's when the stream has none).
double streamDuration(const AVFormatContext& container, const AVStream& stream);
// Frames per second of the video stream (25 when the container says nothing usable).
double streamFrameRate(AVFormatContext& container, AVStream& stream);

// The output layout: RGBA when the codec stores 32 bits a pixel, RGB otherwise.
struct PictureLayout {
    int width = 0;
    int height = 0;
    bool alpha = false;

    int bytesPerPixel() const { return alpha ? 4 : 3; }
    int rowBytes() const { return width * bytesPerPixel(); }
    std::size_t pictureBytes() const { return static_cast<std::size_t>(rowBytes()) * height; }
    GLenum glFormat() const { return alpha ? GL_RGBA : GL_RGB; }
};
PictureLayout pictureLayoutOf(const AVCodecParameters& parameters);

// Converts decoded pictures into the output layout, straight into the caller's memory. A
// picture of another size than the layout's is scaled to it, so the destination is never
// written beyond layout.pictureBytes().
class PictureConverter {
public:
    explicit PictureConverter(PictureLayout layout = {}) : layout_(layout) {}
    // Makes the scaler for pictures of the given size and pixel format; false when the
    // library has no conversion for them.
    bool prepare(int width, int height, AVPixelFormat format);
    bool convert(const AVFrame& picture, unsigned char* destination);
    const PictureLayout& layout() const { return layout_; }

private:
    PictureLayout layout_;
    ScalerPtr scaler_;
    int sourceWidth_ = 0;
    int sourceHeight_ = 0;
    AVPixelFormat sourceFormat_ = AV_PIX_FMT_NONE;
};

} // namespace wexaMedia
