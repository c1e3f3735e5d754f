// An 8-bit distortion or blend map read through OpenImageIO: 3 or 4 channels, first stored row
// (the top edge) first, rows tightly packed. Plain data: no OpenGL.
#ifndef TOVK_MAPIMAGE_H
#define TOVK_MAPIMAGE_H

#include <cstddef>
#include <vector>

namespace tovk {

struct MapImage {
    int width = 0;
    int height = 0;
    int channels = 0; // 3 (RGB) or 4 (RGBA)
    std::vector<unsigned char> pixels;

    // Reads the file; maps wider or taller than maxSize (the largest texture) are refused from
    // their header. A failure other than an empty path is reported on standard error with the
    // image library's reason.
    bool load(const char* path, int maxSize);
    const unsigned char* pixel(int x, int row) const {
        return pixels.data() + (static_cast<std::size_t>(row) * width + x) * channels;
    }
    // True when every channel of the tile-sized rectangle at (x, row) is 255.
    bool isWhite(int x, int row, int w, int h) const;
};

} // namespace tovk

#endif
