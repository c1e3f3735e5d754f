#pragma once
// Movies for the movie source tests, made with the ffmpeg command: solid pictures whose colour
// encodes the frame number (red = 2 * n, green = 255 - 2 * n, blue 128), so a picture read
// back from a texture tells which frame it is.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

struct MovieSpec {
    int width = 64;
    int height = 64;
    int fps = 25;
    double seconds = 2.0;
    // ffmpeg output options: codec and pixel format.
    std::string codec = "-c:v libx264 -pix_fmt yuv420p -g 10";
};

// Writes the movie to path (its suffix picks the container); false when ffmpeg failed.
inline bool makeMovie(const std::string& path, const MovieSpec& spec = {}) {
    char command[1024];
    std::snprintf(command, sizeof command,
                  "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "
                  "\"color=c=black:s=%dx%d:r=%d:d=%g,format=rgb24,geq=r='min(2*N,255)':g='max(255-2*N,0)':b=128\" "
                  "%s \"%s\"",
                  spec.width, spec.height, spec.fps, spec.seconds, spec.codec.c_str(), path.c_str());
    return std::system(command) == 0;
}

// The red, green and blue of frame n's picture.
inline unsigned movieFrameColour(int n) {
    const unsigned red = n * 2 > 255 ? 255u : static_cast<unsigned>(n * 2);
    const unsigned green = 255 - n * 2 < 0 ? 0u : static_cast<unsigned>(255 - n * 2);
    return (red << 16) | (green << 8) | 128u;
}

// The frame number a read-back colour (0xRRGGBB) stands for: red / 2, rounded, within a
// lossy codec's error.
inline int movieFrameOfColour(unsigned colour) {
    return static_cast<int>(std::lround(((colour >> 16) & 0xFFu) / 2.0));
}

// Whether two colours agree within tolerance in every channel.
inline bool coloursClose(unsigned a, unsigned b, int tolerance) {
    for (int shift = 0; shift <= 16; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFFu) - static_cast<int>((b >> shift) & 0xFFu);
        if (d > tolerance || d < -tolerance)
            return false;
    }
    return true;
}
