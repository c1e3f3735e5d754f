#pragma once
// The layout of a 24-bit picture as the media framework delivers it (rows top-down or
// bottom-up, each row padded to a stride), and its conversion into the top-down, unpadded rows
// the movie sources upload.
#include <cstddef>

namespace wexaMedia {

struct SampleLayout {
    int width = 0;
    int height = 0;
    std::size_t stride = 0; // bytes from the start of one stored row to the next
    bool bottomUp = false;  // the first stored row is the picture's bottom row

    // The bytes of one unpadded picture row (width x 3).
    std::size_t rowBytes() const;
    // The bytes the stored picture spans: every row at the stride but the last, which needs
    // only its pixels. 0 for an unusable layout.
    std::size_t sourceBytes() const;
    // The bytes of the converted picture: height rows of rowBytes().
    std::size_t pictureBytes() const;
    // Positive size, a stride that holds a row, and sizes that fit in memory arithmetic.
    bool valid() const;
};

// The stride the framework pads rows of width 24-bit pixels to: the next multiple of 4.
std::size_t paddedStride(int width);

// Writes the stored picture (sourceSize bytes at source) into destination (destinationSize
// bytes) as height rows of width x 3 bytes, top row first, without padding. False, writing
// nothing, when the layout is unusable or either buffer is too small for it.
bool copyTopDown(const SampleLayout& layout, const unsigned char* source, std::size_t sourceSize,
                 unsigned char* destination, std::size_t destinationSize);

} // namespace wexaMedia
