/*
 * Sets up and tears down an offscreen desktop OpenGL context on EGL's surfaceless Mesa platform.
 * create() gets and initialises the display, binds the desktop OpenGL API, picks an 8-bit RGBA
 * config with a 24-bit depth buffer, creates a compatibility-profile context and a pbuffer of the
 * requested size, and makes them current. Each failing step returns false with a message in error.
 * Whatever was already made stays in the members for the destructor to release.
 */
#include "tovk/tools/OffscreenContext.h"

#include <epoxy/egl.h>

// Nothing was created when display is null, either because create() was never called or because it
// failed at its first step.
OffscreenContext::~OffscreenContext() {
    if (!display)
        return;
    // The context and surface are unbound from this thread first, since EGL frees a current
    // context or surface only once it is no longer current.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface)
        eglDestroySurface(display, surface);
    if (context)
        eglDestroyContext(display, context);
    // The display is left initialised: terminating it would unload the driver before exit-time
    // leak checkers and atexit handlers of the driver have run.
    (void)display;
}

bool OffscreenContext::create(int width, int height, std::string& error) {
    EGLDisplay dpy = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (dpy == EGL_NO_DISPLAY || !eglInitialize(dpy, nullptr, nullptr)) {
        error = "no EGL surfaceless display";
        return false;
    }
    display = dpy;
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = "EGL offers no desktop OpenGL";
        return false;
    }
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE,
                                    EGL_PBUFFER_BIT,
                                    EGL_RENDERABLE_TYPE,
                                    EGL_OPENGL_BIT,
                                    EGL_RED_SIZE,
                                    8,
                                    EGL_GREEN_SIZE,
                                    8,
                                    EGL_BLUE_SIZE,
                                    8,
                                    EGL_ALPHA_SIZE,
                                    8,
                                    EGL_DEPTH_SIZE,
                                    24,
                                    EGL_NONE};
    EGLConfig configs[64];
    EGLint count = 0;
    if (!eglChooseConfig(dpy, configAttribs, configs, 64, &count) || count < 1) {
        error = "no suitable EGL config";
        return false;
    }
    // eglChooseConfig may list configs with more bits per channel first, so the loop takes the
    // first one with exactly 8 red bits and otherwise keeps the first match.
    EGLConfig config = configs[0];
    for (EGLint i = 0; i < count; ++i) {
        EGLint red = 0;
        eglGetConfigAttrib(dpy, configs[i], EGL_RED_SIZE, &red);
        if (red == 8) {
            config = configs[i];
            break;
        }
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                     EGL_NONE};
    context = eglCreateContext(dpy, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) {
        // Reset to null so the destructor's null test skips it.
        context = nullptr;
        error = "cannot create an OpenGL context";
        return false;
    }
    const EGLint surfaceAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    surface = eglCreatePbufferSurface(dpy, config, surfaceAttribs);
    if (surface == EGL_NO_SURFACE) {
        surface = nullptr;
        error = "cannot create an off-screen surface";
        return false;
    }
    if (!eglMakeCurrent(dpy, surface, surface, context)) {
        error = "cannot make the OpenGL context current";
        return false;
    }
    return true;
}
