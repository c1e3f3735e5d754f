#include "util/HeadlessGl.h"

#include <vector>

namespace wexaUtil {

HeadlessGl::HeadlessGl(int width, int height) {
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
        error_ = "this system's EGL has no surfaceless platform (Mesa's EGL_MESA_platform_surfaceless)";
        return;
    }
    display_ = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr)) {
        error_ = "the EGL surfaceless display cannot be opened";
        return;
    }
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error_ = "EGL offers no desktop OpenGL";
        return;
    }
    const bool window = width > 0 && height > 0;
    const EGLConfig config = chooseConfig(window);
    if (window && config == nullptr) {
        error_ = "EGL has no 8-bit RGBA configuration with a depth buffer for an off-screen surface";
        return;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                        EGL_NONE};
    context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttributes);
    if (context_ == EGL_NO_CONTEXT) {
        error_ = "no OpenGL compatibility context can be made on EGL";
        return;
    }
    if (window) {
        const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        surface_ = eglCreatePbufferSurface(display_, config, surfaceAttributes);
        if (surface_ == EGL_NO_SURFACE) {
            error_ = "no off-screen surface of " + std::to_string(width) + " x " + std::to_string(height) +
                     " pixels can be made";
            return;
        }
    }
    current_ = eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE;
    if (!current_)
        error_ = "the OpenGL context cannot be made current";
}

EGLConfig HeadlessGl::chooseConfig(bool window) {
    // A window-like pbuffer also wants alpha and depth, as a window would have them.
    std::vector<EGLint> attributes = {EGL_SURFACE_TYPE,    EGL_PBUFFER_BIT,
                                      EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                      EGL_RED_SIZE,        8,
                                      EGL_GREEN_SIZE,      8,
                                      EGL_BLUE_SIZE,       8};
    if (window)
        attributes.insert(attributes.end(), {EGL_ALPHA_SIZE, 8, EGL_DEPTH_SIZE, 24});
    attributes.push_back(EGL_NONE);
    EGLint count = 0;
    if (!eglChooseConfig(display_, attributes.data(), nullptr, 0, &count) || count < 1)
        return nullptr; // without a surface: a context without a config (EGL_KHR_no_config_context)
    std::vector<EGLConfig> configs(static_cast<std::size_t>(count));
    eglChooseConfig(display_, attributes.data(), configs.data(), count, &count);
    // The list is sorted deepest colour first: take the first of exactly 8 bits of red, so
    // that read-back bytes are the drawn values.
    for (EGLint i = 0; i < count; ++i) {
        EGLint red = 0;
        eglGetConfigAttrib(display_, configs[static_cast<std::size_t>(i)], EGL_RED_SIZE, &red);
        if (red == 8)
            return configs[static_cast<std::size_t>(i)];
    }
    return configs.front();
}

HeadlessGl::~HeadlessGl() {
    if (display_ == EGL_NO_DISPLAY)
        return;
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_ != EGL_NO_SURFACE)
        eglDestroySurface(display_, surface_);
    if (context_ != EGL_NO_CONTEXT)
        eglDestroyContext(display_, context_);
    // The display stays initialised: terminating it unloads the driver while its one-time
    // allocations are still referenced by the process (and exit-time leak checks need its
    // symbols).
}

} // namespace wexaUtil
