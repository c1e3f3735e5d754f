/*
 * Creates the context in steps: surfaceless display, desktop GL API, config, compatibility
 * context, then making it current. It stops at the first failure with the reason in error_, and
 * ok() is true only when the last step succeeded.
 */
#include "app/convert/HeadlessGl.h"

namespace wexaConvert {

HeadlessGl::HeadlessGl() {
    // Asked with EGL_NO_DISPLAY, this checks the client extensions, which must include the
    // platform before a platform display can be requested.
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
    const EGLint configAttributes[] = {
        EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display_, configAttributes, &config, 1, &count) || count == 0)
        config = nullptr; // a context without a config works with EGL_KHR_no_config_context
    const EGLint contextAttributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                        EGL_NONE};
    context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttributes);
    if (context_ == EGL_NO_CONTEXT) {
        error_ = "no OpenGL compatibility context can be made on EGL";
        return;
    }
    // Both the draw and read surfaces are EGL_NO_SURFACE; current_ records whether binding the
    // context this way succeeded.
    current_ = eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
    if (!current_)
        error_ = "the OpenGL context cannot be made current without a surface";
}

HeadlessGl::~HeadlessGl() {
    // Only a context that was created is released and destroyed, and it is made non-current first.
    if (context_ != EGL_NO_CONTEXT) {
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
    }
    // The display stays initialised: terminating it unloads the driver while its one-time
    // allocations are still referenced by the process.
}

} // namespace wexaConvert
