#pragma once
// Test fixture: a desktop OpenGL compatibility context on Mesa's EGL surfaceless platform,
// current for the fixture's life, rendering into an off-screen frame buffer (RGBA8 colour,
// 24-bit depth) whose pixels the test reads back.
#include <epoxy/egl.h>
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

    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    GLuint framebuffer_ = 0;
    GLuint colour_ = 0;
    GLuint depth_ = 0;
    int width_;
    int height_;
    bool ok_ = false;
};
