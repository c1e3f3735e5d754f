#pragma once
// Reading picture files into 8-bit RGB or RGBA pixels, top row first: JPEG through
// TurboJPEG, every other format OpenImageIO reads through OpenImageIO. Crop, scale and
// channel conversion through OpenImageIO's ImageBufAlgo. Safe to call from any thread.
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wexaUtil {
class LoadStatus;
}

namespace wexaMedia {

// Allocator that leaves new elements uninitialised: pixel buffers are written whole by the
// decoder, so zero-filling tens of megabytes first would be wasted work.
template <typename T>
struct UninitializedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitializedAllocator<U>;
    };
    UninitializedAllocator() = default;
    template <typename U>
    UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
    template <typename U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

using PixelBuffer = std::vector<unsigned char, UninitializedAllocator<unsigned char>>;

// A decoded picture: width x height pixels of `channels` (3 or 4) bytes, rows tightly packed,
// top row first. alpha tells whether the fourth byte is the picture's alpha; JPEG pictures
// come as 4 bytes with an opaque fourth byte, the layout GL uploads fastest.
struct DecodedImage {
    unsigned width = 0;
    unsigned height = 0;
    unsigned channels = 0;
    bool alpha = false;
    // The fraction of the file's size it was decoded at: 1 whole, 2, 4 or 8 for a JPEG decoded
    // at half, a quarter or an eighth of its size.
    unsigned scale = 1;
    // Planar: the JPEG's own Y, Cb and Cr planes (full range, as JPEG stores them) one after
    // the other in pixels, each planeWidth[i] x planeHeight[i] bytes; width and height are
    // the picture's (the Y plane may be padded to whole chroma samples beyond them), channels
    // is 1. Otherwise pixels are interleaved as above.
    bool planar = false;
    unsigned planeWidth[3] = {0, 0, 0};
    unsigned planeHeight[3] = {0, 0, 0};
    PixelBuffer pixels;
};

// How readImageFile may decode a JPEG: at 1 / jpegDenominator of its size (2, 4 or 8; 1
// whole) before the crop and the scale, and into its Y, Cb and Cr planes when jpegPlanes
// asks and the picture allows (a colour JPEG, kept whole by crop and size limit). Other
// formats are read whole and interleaved; out.scale and out.planar tell what was done.
struct ReadOptions {
    unsigned jpegDenominator = 1;
    bool jpegPlanes = false;
};

// A crop rectangle in fractions of the picture; (0, 0, 1, 1) keeps it whole.
struct CropRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 1.0f;
    float height = 1.0f;
    bool isWhole() const { return x == 0.0f && y == 0.0f && width == 1.0f && height == 1.0f; }
};

// Reads path into out: crops (pixel rectangle trunc(W*x), trunc(H*y), trunc(W*width),
// trunc(H*height), clipped to the picture), then scales down so that neither side exceeds
// maxSize (0: no limit), keeping the aspect. Pictures with alpha give 4 channels with alpha
// set; JPEG gives 4 channels with an opaque fourth byte; others 3 (grey becomes RGB).
// Deeper formats (16-bit, half, float) are converted to 8 bits.
// out.pixels' storage is reused when large enough. Returns false, with out emptied, when the
// file is missing, empty, truncated, not a picture or too large to hold.
bool readImageFile(const std::string& path, const CropRect& crop, unsigned maxSize, DecodedImage& out);
// The same, and says why it failed (status is success when true is returned).
bool readImageFile(const std::string& path, const CropRect& crop, unsigned maxSize, DecodedImage& out,
                   wexaUtil::LoadStatus& status);

// The same with the ways a JPEG may be decoded (see ReadOptions).
bool readImageFile(const std::string& path, const CropRect& crop, unsigned maxSize, const ReadOptions& options,
                   DecodedImage& out, wexaUtil::LoadStatus& status);

// For a JPEG file: the size readImageFile will give it (after crop and scale), read from the
// file's header only; its pixels will be 4 bytes without alpha. False for other files.
bool predictJpegSize(const std::string& path, const CropRect& crop, unsigned maxSize, unsigned& width,
                     unsigned& height);

// The size a width x height picture gets when neither side may exceed maxSize: unchanged
// when it fits; else the longer side becomes maxSize and the other trunc(other / longer *
// maxSize), at least 1.
std::pair<unsigned, unsigned> fitWithin(unsigned width, unsigned height, unsigned maxSize);

// Scales tightly packed 8-bit pixels (channels 3 or 4) to newWidth x newHeight into out.
void resizePixels(const unsigned char* pixels, unsigned width, unsigned height, unsigned channels, unsigned newWidth,
                  unsigned newHeight, PixelBuffer& out);

} // namespace wexaMedia
