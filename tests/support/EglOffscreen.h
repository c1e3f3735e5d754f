#pragma once
// Test fixture: a desktop OpenGL compatibility context without a window (util/HeadlessGl),
// current for the fixture's life, rendering into an off-screen frame buffer (RGBA8 colour,
// 24-bit depth) whose pixels the test reads back.
#include "util/GlObject.h"
#include "util/HeadlessGl.h"

#include <epoxy/gl.h>

#include <array>
#include <cstdint>

class EglOffscreen {
public:
    using Rgba = std::array<std::uint8_t, 4>;

    EglOffscreen(int width, int height);
    ~EglOffscreen();
    EglOffscreen(const EglOffscreen&) = delete;
    EglOffscreen& operator=(const EglOffscreen&) = delete;

    bool ok() const { return ok_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Replaces the frame buffer by one of the new size.
    void resize(int width, int height);

    // Pixel at column x and row y counted from the BOTTOM (GL window coordinates).
    Rgba pixel(int x, int y) const;
    // Pixel at column x and row y counted from the TOP (picture coordinates).
    Rgba pixelFromTop(int x, int y) const { return pixel(x, height_ - 1 - y); }

private:
    void createFramebuffer();
    void deleteFramebuffer();

    wexaUtil::HeadlessGl context_;
    wexaUtil::GlFramebuffer framebuffer_;
    wexaUtil::GlRenderbuffer colour_;
    wexaUtil::GlRenderbuffer depth_;
    int width_;
    int height_;
    bool ok_ = false;
};
