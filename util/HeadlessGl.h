#pragma once
// A desktop OpenGL compatibility context on Mesa's EGL surfaceless platform, current for the
// object's life: drawing without a window or a display server. Without a size it has no
// surface and draws into frame buffer objects (the headless converter, the view's tests);
// with one, a pbuffer of that size stands in for a window with its own frame buffer (the
// compositor's tool, tests and benchmark, which draw into the host's window).
#include <epoxy/egl.h>

#include <string>

namespace wexaUtil {

class HeadlessGl {
public:
    HeadlessGl() : HeadlessGl(0, 0) {}
    // A window-like pbuffer of width x height (RGBA8, 24-bit depth) when both are positive.
    HeadlessGl(int width, int height);
    ~HeadlessGl();
    HeadlessGl(const HeadlessGl&) = delete;
    HeadlessGl& operator=(const HeadlessGl&) = delete;

    bool ok() const { return current_; }
    // Why no context could be made.
    const std::string& error() const { return error_; }

private:
    // An 8-bit RGB(A) config for the pbuffer, or for a surfaceless context any that fits
    // (EGL_NO_CONFIG_KHR where none does).
    EGLConfig chooseConfig(bool window);

    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    EGLSurface surface_ = EGL_NO_SURFACE;
    bool current_ = false;
    std::string error_;
};

} // namespace wexaUtil
