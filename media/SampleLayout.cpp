/*
 * Computes the byte counts of a stored 24-bit picture and copies its rows into top-down, unpadded
 * order. Every size first checks valid(), so an unusable layout answers 0, and copyTopDown()
 * refuses it before touching memory.
 */
#include "media/SampleLayout.h"

#include <cstring>
#include <limits>

namespace wexaMedia {

namespace {

// Large enough for any real picture, small enough that no product below overflows.
constexpr int MaxSide = 1 << 16;

} // namespace

std::size_t SampleLayout::rowBytes() const {
    return valid() ? static_cast<std::size_t>(width) * 3u : 0u;
}

std::size_t SampleLayout::sourceBytes() const {
    if (!valid())
        return 0;
    // Example: width 10, height 4 and stride 32 give a row of 30 bytes, so the picture spans 32 x
    // 3 + 30 = 126 bytes; the last row need not carry its padding.
    return stride * static_cast<std::size_t>(height - 1) + rowBytes();
}

std::size_t SampleLayout::pictureBytes() const {
    return valid() ? rowBytes() * static_cast<std::size_t>(height) : 0u;
}

bool SampleLayout::valid() const {
    if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide)
        return false;
    const std::size_t row = static_cast<std::size_t>(width) * 3u;
    // Dividing by height and again by 2 keeps stride x height, and with it sourceBytes(), within
    // half the size_t range.
    const std::size_t maxStride = std::numeric_limits<std::size_t>::max() / static_cast<std::size_t>(height) / 2u;
    return stride >= row && stride <= maxStride;
}

std::size_t paddedStride(int width) {
    if (width <= 0)
        return 0;
    // Adding 3 and clearing the low two bits rounds up to a multiple of 4; width 10 gives 30
    // bytes, rounded up to 32.
    return (static_cast<std::size_t>(width) * 3u + 3u) & ~static_cast<std::size_t>(3u);
}

bool copyTopDown(const SampleLayout& layout, const unsigned char* source, std::size_t sourceSize,
                 unsigned char* destination, std::size_t destinationSize) {
    if (!source || !destination || !layout.valid())
        return false;
    if (sourceSize < layout.sourceBytes() || destinationSize < layout.pictureBytes())
        return false;
    const std::size_t row = layout.rowBytes();
    const std::size_t height = static_cast<std::size_t>(layout.height);
    for (std::size_t r = 0; r < height; ++r) {
        // In a bottom-up layout the picture's top row is the last stored row, so output row r
        // reads stored row height - 1 - r.
        const std::size_t stored = layout.bottomUp ? height - 1 - r : r;
        std::memcpy(destination + r * row, source + stored * layout.stride, row);
    }
    return true;
}

} // namespace wexaMedia
