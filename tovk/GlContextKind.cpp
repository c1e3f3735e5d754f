/*
 * Finds which binding has a context current on this thread, checking EGL before GLX, and sets the
 * swap interval through that binding.
 */
#include "tovk/GlContextKind.h"

#include <epoxy/egl.h>
#include <epoxy/glx.h>

namespace tovk {

GlContextKind currentGlContextKind() {
    if (eglGetCurrentContext() != EGL_NO_CONTEXT)
        return GlContextKind::Egl;
    if (glXGetCurrentContext() != nullptr)
        return GlContextKind::Glx;
    return GlContextKind::NoContext;
}

bool setSwapInterval(int interval) {
    switch (currentGlContextKind()) {
    case GlContextKind::Egl: {
        EGLDisplay display = eglGetCurrentDisplay();
        // Applies to the surface bound to the current EGL context.
        return eglSwapInterval(display, interval) == EGL_TRUE;
    }
    case GlContextKind::Glx: {
        Display* display = glXGetCurrentDisplay();
        GLXDrawable drawable = glXGetCurrentDrawable();
        if (!display || !drawable)
            return false;
        const int screen = DefaultScreen(display);
        // The EXT call returns nothing, so success is assumed; the MESA call reports success by
        // returning 0. Without either extension no interval can be set.
        if (epoxy_has_glx_extension(display, screen, "GLX_EXT_swap_control")) {
            glXSwapIntervalEXT(display, drawable, interval);
            return true;
        }
        if (epoxy_has_glx_extension(display, screen, "GLX_MESA_swap_control"))
            return glXSwapIntervalMESA(static_cast<unsigned>(interval)) == 0;
        return false;
    }
    case GlContextKind::NoContext: break;
    }
    return false;
}

} // namespace tovk
