#include "media/ImageFile.h"

#include "util/LoadStatus.h"

#include <OpenImageIO/imagebuf.h>
#include <OpenImageIO/imagebufalgo.h>
#include <OpenImageIO/imageio.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <tuple>

namespace wexaMedia {
namespace {

// Refuse pictures whose 8-bit RGBA form would not fit in memory sensibly (a broken header can
// claim any size).
constexpr unsigned long long MaxPixels = 1ull << 28; // 16384 x 16384

bool sizeAcceptable(long long width, long long height) {
    return width > 0 && height > 0 &&
           static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height) <= MaxPixels;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

wexaUtil::LoadStatus tooLarge(long long width, long long height) {
    return wexaUtil::LoadStatus::failure(wexaUtil::LoadFailure::TooLarge,
                                         std::to_string(width) + " x " + std::to_string(height) + " pixels");
}

// Missing or unreadable before any reader looks at the bytes: those reasons are the user's
// to fix, not the format's.
wexaUtil::LoadStatus checkReadable(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return wexaUtil::LoadStatus::failure(wexaUtil::LoadFailure::Missing, path);
    if (S_ISDIR(info.st_mode))
        return wexaUtil::LoadStatus::failure(wexaUtil::LoadFailure::Unreadable, "a folder");
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return wexaUtil::LoadStatus::failure(wexaUtil::LoadFailure::Unreadable, path);
    if (info.st_size == 0)
        return wexaUtil::LoadStatus::failure(wexaUtil::LoadFailure::NotAnImage, "empty file");
    return wexaUtil::LoadStatus::success();
}

struct TurboJpegHandle {
    tjhandle handle = tjInitDecompress();
    ~TurboJpegHandle() {
        if (handle)
            tjDestroy(handle);
    }
};

// Reads the whole file when it starts with a JPEG marker; false otherwise (also when the file
// can't be read; the general reader then reports it).
bool readJpegBytes(const std::string& path, PixelBuffer& bytes) {
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return false;
    unsigned char magic[3] = {0, 0, 0};
    if (std::fread(magic, 1, 3, file.get()) != 3 || magic[0] != 0xFF || magic[1] != 0xD8 || magic[2] != 0xFF)
        return false;
    if (std::fseek(file.get(), 0, SEEK_END) != 0)
        return false;
    const long size = std::ftell(file.get());
    if (size <= 0 || std::fseek(file.get(), 0, SEEK_SET) != 0)
        return false;
    bytes.resize(static_cast<std::size_t>(size));
    return std::fread(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
}

enum class JpegResult { Done, Failed, NotHandled };

// Decodes a JPEG held in memory straight into out (RGB). CMYK/YCCK pictures are left to the
// general reader.
// With a denominator of 2, 4 or 8 the picture is decoded at that fraction of its size, which
// the decoder does for a fraction of the work (the sides rounded up). With planes (and a
// colour picture that crop and size limit keep whole) the Y, Cb and Cr planes are kept as
// decoded, which spares the colour conversion and most of the bytes to upload.
JpegResult decodeJpeg(const PixelBuffer& bytes, const ReadOptions& options, bool whole, unsigned maxSize,
                      DecodedImage& out, wexaUtil::LoadStatus& status) {
    TurboJpegHandle tj;
    if (!tj.handle)
        return JpegResult::NotHandled;
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(tj.handle, bytes.data(), static_cast<unsigned long>(bytes.size()), &width, &height,
                            &subsampling, &colorspace) != 0) {
        status = wexaUtil::LoadStatus::failure(wexaUtil::LoadFailure::NotAnImage, tjGetErrorStr2(tj.handle));
        return JpegResult::Failed;
    }
    if (colorspace == TJCS_CMYK || colorspace == TJCS_YCCK)
        return JpegResult::NotHandled;
    if (!sizeAcceptable(width, height)) {
        status = tooLarge(width, height);
        return JpegResult::Failed;
    }
    const unsigned denominator = options.jpegDenominator;
    if (denominator == 2 || denominator == 4 || denominator == 8) {
        const tjscalingfactor factor{1, static_cast<int>(denominator)};
        width = TJSCALED(width, factor);
        height = TJSCALED(height, factor);
        out.scale = denominator;
    } else {
        out.scale = 1;
    }
    out.width = static_cast<unsigned>(width);
    out.height = static_cast<unsigned>(height);
    out.alpha = false;
    // Planes are neither cropped nor scaled afterwards: only a whole picture within the size
    // limit comes as planes.
    const bool planesFit = whole && (maxSize == 0 || (out.width <= maxSize && out.height <= maxSize));
    if (options.jpegPlanes && planesFit && colorspace == TJCS_YCbCr && subsampling != TJSAMP_GRAY) {
        std::size_t total = 0;
        for (int i = 0; i < 3; ++i) {
            out.planeWidth[i] = static_cast<unsigned>(tjPlaneWidth(i, width, subsampling));
            out.planeHeight[i] = static_cast<unsigned>(tjPlaneHeight(i, height, subsampling));
            total += static_cast<std::size_t>(out.planeWidth[i]) * out.planeHeight[i];
        }
        out.pixels.resize(total);
        unsigned char* planes[3] = {out.pixels.data(), nullptr, nullptr};
        planes[1] = planes[0] + static_cast<std::size_t>(out.planeWidth[0]) * out.planeHeight[0];
        planes[2] = planes[1] + static_cast<std::size_t>(out.planeWidth[1]) * out.planeHeight[1];
        out.planar = true;
        out.channels = 1;
        if (tjDecompressToYUVPlanes(tj.handle, bytes.data(), static_cast<unsigned long>(bytes.size()), planes, width,
                                    nullptr, height, TJFLAG_STOPONWARNING) != 0) {
            status = wexaUtil::LoadStatus::failure(wexaUtil::LoadFailure::NotAnImage, tjGetErrorStr2(tj.handle));
            return JpegResult::Failed;
        }
        return JpegResult::Done;
    }
    out.channels = 4;
    out.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    // Any error, a warning about a truncated or corrupt stream included, refuses the picture.
    if (tjDecompress2(tj.handle, bytes.data(), static_cast<unsigned long>(bytes.size()), out.pixels.data(), width,
                      width * 4, height, TJPF_RGBA, TJFLAG_STOPONWARNING) != 0) {
        status = wexaUtil::LoadStatus::failure(wexaUtil::LoadFailure::NotAnImage, tjGetErrorStr2(tj.handle));
        return JpegResult::Failed;
    }
    return JpegResult::Done;
}

// Reads any other format through OpenImageIO into out (3 or 4 channels of 8 bits).
bool readWithImageIO(const std::string& path, DecodedImage& out, wexaUtil::LoadStatus& status) {
    // Keep straight (unassociated) alpha as stored: blending multiplies by alpha itself.
    OIIO::ImageSpec config;
    config.attribute("oiio:UnassociatedAlpha", 1);
    auto input = OIIO::ImageInput::open(path, &config);
    if (!input) {
        status = wexaUtil::LoadStatus::failure(wexaUtil::LoadFailure::NotAnImage, OIIO::geterror());
        return false;
    }
    const OIIO::ImageSpec spec = input->spec();
    if (!sizeAcceptable(spec.width, spec.height)) {
        status = tooLarge(spec.width, spec.height);
        return false;
    }
    if (spec.nchannels < 1 || spec.depth > 1) {
        status = wexaUtil::LoadStatus::failure(wexaUtil::LoadFailure::NotAnImage, "no channels or a volume picture");
        return false;
    }
    const int fileChannels = std::min(spec.nchannels, 4);
    const bool alpha = spec.alpha_channel >= 0 || fileChannels == 2 || fileChannels == 4;
    const unsigned outChannels = alpha ? 4 : 3;
    out.width = static_cast<unsigned>(spec.width);
    out.height = static_cast<unsigned>(spec.height);
    out.channels = outChannels;
    out.alpha = alpha;

    const bool linearFloat =
        spec.format.basetype == OIIO::TypeDesc::FLOAT || spec.format.basetype == OIIO::TypeDesc::HALF;
    if (static_cast<unsigned>(fileChannels) == outChannels && !linearFloat) {
        // The common case: read the file's channels as 8 bits straight into the output.
        out.pixels.resize(static_cast<std::size_t>(out.width) * out.height * outChannels);
        // Some readers report a damaged file only as an error message, not in the result.
        const bool ok =
            input->read_image(0, 0, 0, fileChannels, OIIO::TypeUInt8, out.pixels.data()) && !input->has_error();
        const std::string error = input->geterror();
        if (!ok)
            status = wexaUtil::LoadStatus::failure(wexaUtil::LoadFailure::NotAnImage, error);
        return ok;
    }

    // Grey, grey + alpha, more than four channels or high-dynamic-range data: read the file's
    // first channels as floats and let ImageBufAlgo shape them.
    OIIO::ImageSpec readSpec(spec.width, spec.height, fileChannels, OIIO::TypeFloat);
    OIIO::ImageBuf source(readSpec);
    const bool read =
        input->read_image(0, 0, 0, fileChannels, OIIO::TypeFloat, source.localpixels()) && !input->has_error();
    const std::string error = input->geterror();
    if (!read) {
        status = wexaUtil::LoadStatus::failure(wexaUtil::LoadFailure::NotAnImage, error);
        return false;
    }
    input->close();
    if (linearFloat) {
        // Scene-linear data shown on a display: encode with the sRGB transfer curve.
        OIIO::ImageBuf encoded = OIIO::ImageBufAlgo::colorconvert(source, "linear", "sRGB");
        if (!encoded.has_error() && encoded.initialized())
            source = std::move(encoded);
        else
            encoded.geterror();
    }
    int alphaIndex =
        spec.alpha_channel >= 0 && spec.alpha_channel < fileChannels ? spec.alpha_channel : fileChannels - 1;
    std::vector<int> order;
    if (fileChannels <= 2)
        order = {0, 0, 0};
    else
        order = {0, 1, 2};
    if (alpha)
        order.push_back(alphaIndex);
    OIIO::ImageBuf shaped = OIIO::ImageBufAlgo::channels(source, static_cast<int>(order.size()), order);
    if (shaped.has_error()) {
        status = wexaUtil::LoadStatus::failure(wexaUtil::LoadFailure::NotAnImage, shaped.geterror());
        return false;
    }
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height * outChannels);
    if (!shaped.get_pixels(OIIO::ROI::All(), OIIO::TypeUInt8, out.pixels.data())) {
        status = wexaUtil::LoadStatus::failure(wexaUtil::LoadFailure::NotAnImage, shaped.geterror());
        return false;
    }
    return true;
}

// Crops out in place (through ImageBufAlgo) to the pixel rectangle of crop.
// The pixel rectangle [x0, x1) x [y0, y1) that crop keeps of a W x H picture: the part of
// the rectangle on the picture; the whole picture when that is empty.
struct PixelRect {
    long long x0, y0, x1, y1;
};
PixelRect cropRectangle(long long W, long long H, const CropRect& crop) {
    long long x0 = static_cast<long long>(std::trunc(W * static_cast<double>(crop.x)));
    long long y0 = static_cast<long long>(std::trunc(H * static_cast<double>(crop.y)));
    const long long w = static_cast<long long>(std::trunc(W * static_cast<double>(crop.width)));
    const long long h = static_cast<long long>(std::trunc(H * static_cast<double>(crop.height)));
    const long long x1 = std::min(W, x0 + w), y1 = std::min(H, y0 + h);
    x0 = std::max(0ll, x0);
    y0 = std::max(0ll, y0);
    if (x1 <= x0 || y1 <= y0)
        return {0, 0, W, H};
    return {x0, y0, x1, y1};
}

// Crops out in place (through ImageBufAlgo) to the pixel rectangle of crop.
void applyCrop(const CropRect& crop, DecodedImage& out) {
    const long long W = out.width, H = out.height;
    const auto [x0, y0, x1, y1] = cropRectangle(W, H, crop);
    if (x0 == 0 && y0 == 0 && x1 == W && y1 == H)
        return;
    const int channels = static_cast<int>(out.channels);
    OIIO::ImageSpec spec(static_cast<int>(W), static_cast<int>(H), channels, OIIO::TypeUInt8);
    OIIO::ImageBuf whole(spec, out.pixels.data());
    OIIO::ROI roi(static_cast<int>(x0), static_cast<int>(x1), static_cast<int>(y0), static_cast<int>(y1), 0, 1, 0,
                  channels);
    PixelBuffer cropped(static_cast<std::size_t>(x1 - x0) * (y1 - y0) * channels);
    whole.get_pixels(roi, OIIO::TypeUInt8, cropped.data());
    out.width = static_cast<unsigned>(x1 - x0);
    out.height = static_cast<unsigned>(y1 - y0);
    out.pixels.swap(cropped);
}

} // namespace

void resizePixels(const unsigned char* pixels, unsigned width, unsigned height, unsigned channels, unsigned newWidth,
                  unsigned newHeight, PixelBuffer& out) {
    OIIO::ImageSpec spec(static_cast<int>(width), static_cast<int>(height), static_cast<int>(channels),
                         OIIO::TypeUInt8);
    OIIO::ImageBuf source(spec, const_cast<unsigned char*>(pixels));
    OIIO::ImageSpec scaledSpec(static_cast<int>(newWidth), static_cast<int>(newHeight), static_cast<int>(channels),
                               OIIO::TypeUInt8);
    OIIO::ImageBuf scaled(scaledSpec);
    OIIO::ImageBufAlgo::resize(scaled, source);
    out.resize(static_cast<std::size_t>(newWidth) * newHeight * channels);
    scaled.get_pixels(OIIO::ROI::All(), OIIO::TypeUInt8, out.data());
}

std::pair<unsigned, unsigned> fitWithin(unsigned width, unsigned height, unsigned maxSize) {
    if (width >= height && width > maxSize)
        return {maxSize, std::max(1u, static_cast<unsigned>(static_cast<double>(height) / width * maxSize))};
    if (width < height && height > maxSize)
        return {std::max(1u, static_cast<unsigned>(static_cast<double>(width) / height * maxSize)), maxSize};
    return {width, height};
}

bool predictJpegSize(const std::string& path, const CropRect& crop, unsigned maxSize, unsigned& width,
                     unsigned& height) {
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return false;
    // The frame header sits near the start, after any metadata segments.
    PixelBuffer head(256 * 1024);
    const std::size_t size = std::fread(head.data(), 1, head.size(), file.get());
    if (size < 4 || head[0] != 0xFF || head[1] != 0xD8 || head[2] != 0xFF)
        return false;
    TurboJpegHandle tj;
    int w = 0, h = 0, subsampling = 0, colorspace = 0;
    if (!tj.handle ||
        tjDecompressHeader3(tj.handle, head.data(), static_cast<unsigned long>(size), &w, &h, &subsampling,
                            &colorspace) != 0 ||
        colorspace == TJCS_CMYK || colorspace == TJCS_YCCK || !sizeAcceptable(w, h))
        return false;
    const auto [x0, y0, x1, y1] = cropRectangle(w, h, crop);
    std::tie(width, height) = std::make_pair(static_cast<unsigned>(x1 - x0), static_cast<unsigned>(y1 - y0));
    if (maxSize > 0)
        std::tie(width, height) = fitWithin(width, height, maxSize);
    return true;
}

bool readImageFile(const std::string& path, const CropRect& crop, unsigned maxSize, DecodedImage& out) {
    wexaUtil::LoadStatus status;
    return readImageFile(path, crop, maxSize, out, status);
}

bool readImageFile(const std::string& path, const CropRect& crop, unsigned maxSize, DecodedImage& out,
                   wexaUtil::LoadStatus& status) {
    return readImageFile(path, crop, maxSize, ReadOptions(), out, status);
}

bool readImageFile(const std::string& path, const CropRect& crop, unsigned maxSize, const ReadOptions& options,
                   DecodedImage& out, wexaUtil::LoadStatus& status) {
    bool ok = false;
    out.scale = 1;
    out.planar = false;
    status = checkReadable(path);
    try {
        PixelBuffer jpegBytes;
        JpegResult jpeg = JpegResult::NotHandled;
        if (status.ok() && readJpegBytes(path, jpegBytes))
            jpeg = decodeJpeg(jpegBytes, options, crop.isWhole(), maxSize, out, status);
        ok = status.ok() &&
             (jpeg == JpegResult::Done || (jpeg == JpegResult::NotHandled && readWithImageIO(path, out, status)));
        if (ok && !crop.isWhole())
            applyCrop(crop, out);
        if (ok && maxSize > 0 && (out.width > maxSize || out.height > maxSize)) {
            const unsigned W = out.width, H = out.height;
            const auto [newW, newH] = fitWithin(W, H, maxSize);
            PixelBuffer scaled;
            resizePixels(out.pixels.data(), W, H, out.channels, newW, newH, scaled);
            out.pixels.swap(scaled);
            out.width = newW;
            out.height = newH;
        }
    } catch (const std::bad_alloc&) {
        ok = false;
        status = wexaUtil::LoadStatus::failure(wexaUtil::LoadFailure::TooLarge, "out of memory");
    } catch (const std::exception& error) {
        ok = false;
        status = wexaUtil::LoadStatus::failure(wexaUtil::LoadFailure::NotAnImage, error.what());
    }
    if (!ok && status.ok())
        status = wexaUtil::LoadStatus::failure(wexaUtil::LoadFailure::NotAnImage);
    if (!ok) {
        out.width = out.height = out.channels = 0;
        out.scale = 1;
        out.planar = false;
        out.alpha = false;
        out.pixels.clear();
    }
    return ok;
}

} // namespace wexaMedia
