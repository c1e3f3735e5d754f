// An 8-bit distortion or blend map read through OpenImageIO: 3 or 4 channels, first stored row
// (the top edge) first, rows tightly packed.
#ifndef TOVK_MAPIMAGE_H
#define TOVK_MAPIMAGE_H

#include <vector>

namespace tovk {

struct MapImage {
    int width = 0;
    int height = 0;
    int channels = 0; // 3 (RGB) or 4 (RGBA)
    std::vector<unsigned char> pixels;

    bool load(const char* path);
    // Uploads the map as a 2D texture bound to GL_TEXTURE_2D on the active unit; 0 on failure.
    unsigned int createTexture() const;
    // True when every channel of the tile-sized rectangle at (x, row) is 255.
    bool isWhite(int x, int row, int w, int h) const;
};

} // namespace tovk

#endif
