#pragma once
// A desktop OpenGL compatibility context on Mesa's EGL surfaceless platform, current for the
// object's life: the headless converter draws without a window or a display server.
#include <epoxy/egl.h>

#include <string>

namespace wexaConvert {

class HeadlessGl {
public:
    HeadlessGl();
    ~HeadlessGl();
    HeadlessGl(const HeadlessGl&) = delete;
    HeadlessGl& operator=(const HeadlessGl&) = delete;

    bool ok() const { return context_ != EGL_NO_CONTEXT && current_; }
    // Why no context could be made.
    const std::string& error() const { return error_; }

private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    bool current_ = false;
    std::string error_;
};

} // namespace wexaConvert
