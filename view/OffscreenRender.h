#pragma once
// Renders the dome view off-screen: the current source drawn into a framebuffer object of a
// given size (RGBA, overlays and texts left out, alpha kept when asked) and read
// back top row first. The view's own render mode goes through DomeRenderer::draw; the
// unwrapped layouts (full-sphere equirect, horizon-band panorama) are drawn straight from the
// sky at any size. The GL context that was current at construction must be current for every
// call and at destruction.
#include "view/DomeRenderer.h"
#include "util/GlObject.h"

#include <cstdint>
#include <string>
#include <vector>

// A picture read back from the frame buffer: 4 bytes a pixel (R, G, B, A), rows top first.
struct OffscreenPicture {
    int width = 0;
    int height = 0;
    bool withAlpha = false; // false: the alpha bytes are 255
    std::vector<std::uint8_t> rgba;
};

class OffscreenRender {
public:
    OffscreenRender() = default;

    // The current source in the renderer's render mode at width x height. With alpha the
    // background is transparent where no source covers it; without, alpha is opaque.
    bool render(DomeRenderer& renderer, int width, int height, bool withAlpha, OffscreenPicture& picture);
    // The whole sphere unwrapped between two latitudes (degrees, top row first): +90 to -90
    // is the full equirect, +45 to 0 the horizon band of a panorama.
    bool renderUnwrapped(DomeRenderer& renderer, int width, int height, bool withAlpha, double topLatitude,
                         double bottomLatitude, OffscreenPicture& picture);

    // Why the last call failed.
    const std::string& error() const { return error_; }

private:
    // Makes the frame buffer of the size and binds it for drawing and reading.
    bool prepare(int width, int height);
    void readBack(bool withAlpha, OffscreenPicture& picture) const;

    wexaUtil::GlFramebuffer framebuffer_;
    wexaUtil::GlRenderbuffer colour_;
    wexaUtil::GlRenderbuffer depth_;
    int width_ = 0;
    int height_ = 0;
    std::string error_;
};
