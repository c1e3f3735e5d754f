/*
 * Makes an offscreen EGL pbuffer on the display of the context current at creation, and switches
 * rendering to it and back. create either reuses the current context, taking its config by id, or
 * picks a config from the library's pixel-format tokens and makes a new context, sharing objects
 * with the current one if asked. saveCurrent must precede makeCurrent for restoreSaved to return
 * to the host's binding. destroy restores that binding first when the pbuffer is still being
 * drawn, then frees what create made.
 */
#include "tovk/EglPBufferSurface.h"

#include "tovk/PBuffer.h"

#include <epoxy/egl.h>

#include <cstdio>
#include <string>
#include <vector>

namespace tovk {

namespace {

// EGL's name for the error the last EGL call on this thread left behind.
std::string eglErrorText(const char* call) {
    // eglGetError also resets the thread's error, so each call reports the error of the EGL call
    // just before it. Codes without a name appear in hex.
    const EGLint error = eglGetError();
    const char* name = nullptr;
    switch (error) {
    case EGL_BAD_ALLOC: name = "EGL_BAD_ALLOC"; break;
    case EGL_BAD_ATTRIBUTE: name = "EGL_BAD_ATTRIBUTE"; break;
    case EGL_BAD_CONFIG: name = "EGL_BAD_CONFIG"; break;
    case EGL_BAD_CONTEXT: name = "EGL_BAD_CONTEXT"; break;
    case EGL_BAD_DISPLAY: name = "EGL_BAD_DISPLAY"; break;
    case EGL_BAD_MATCH: name = "EGL_BAD_MATCH"; break;
    case EGL_BAD_PARAMETER: name = "EGL_BAD_PARAMETER"; break;
    case EGL_NOT_INITIALIZED: name = "EGL_NOT_INITIALIZED"; break;
    case EGL_SUCCESS: name = "no EGL error"; break;
    default: break;
    }
    char number[32];
    std::snprintf(number, sizeof number, "EGL error 0x%04x", static_cast<unsigned>(error));
    return std::string(call) + " failed (" + (name ? name : number) + ")";
}

struct ConfigRequest {
    std::vector<EGLint> attribs;
    int redBits = 0;
};

// Translates the library's pixel-format tokens into an EGL config request. Texture-binding
// tokens need no counterpart: the pbuffer image reaches its texture by a copy.
ConfigRequest translatePixelFormat(const std::vector<int>& list, EGLDisplay display) {
    ConfigRequest request;
    auto& a = request.attribs;
    a.insert(a.end(), {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT});
    a.insert(a.end(), {EGL_RENDERABLE_TYPE, eglQueryAPI() == EGL_OPENGL_API ? EGL_OPENGL_BIT : EGL_OPENGL_ES2_BIT});
    const bool floatFormats = epoxy_has_egl_extension(display, "EGL_EXT_pixel_format_float");
    // Tokens come as pairs ending at a zero token or at the list's end; a last token without a
    // value is ignored.
    for (size_t i = 0; i + 1 < list.size() && list[i] != 0; i += 2) {
        const int token = list[i];
        const int value = list[i + 1];
        switch (token) {
        case pb::PIXEL_TYPE:
        case pb::FLOAT_COMPONENTS:
            // Without the float extension the float request is dropped, so the chosen config may
            // have fixed-point components.
            if ((value == pb::TYPE_RGBA_FLOAT || token == pb::FLOAT_COMPONENTS) && floatFormats)
                a.insert(a.end(), {EGL_COLOR_COMPONENT_TYPE_EXT, EGL_COLOR_COMPONENT_TYPE_FLOAT_EXT});
            break;
        case pb::DEPTH_BITS: a.insert(a.end(), {EGL_DEPTH_SIZE, value}); break;
        case pb::STENCIL_BITS: a.insert(a.end(), {EGL_STENCIL_SIZE, value}); break;
        case pb::SAMPLE_BUFFERS: a.insert(a.end(), {EGL_SAMPLE_BUFFERS, value}); break;
        case pb::SAMPLES: a.insert(a.end(), {EGL_SAMPLES, value}); break;
        case pb::RED_BITS:
            a.insert(a.end(), {EGL_RED_SIZE, value});
            // Kept so that create can prefer a config with exactly this red size.
            request.redBits = value;
            break;
        case pb::GREEN_BITS: a.insert(a.end(), {EGL_GREEN_SIZE, value}); break;
        case pb::BLUE_BITS: a.insert(a.end(), {EGL_BLUE_SIZE, value}); break;
        case pb::ALPHA_BITS: a.insert(a.end(), {EGL_ALPHA_SIZE, value}); break;
        default: break;
        }
    }
    a.push_back(EGL_NONE);
    return request;
}

} // namespace

EglPBufferSurface::~EglPBufferSurface() {
    destroy();
}

bool EglPBufferSurface::create(const std::vector<int>& pixelFormat, const std::vector<int>& pbufferAttribs, int width,
                               int height, bool shareContexts, bool shareObjects) {
    EGLDisplay dpy = eglGetCurrentDisplay();
    EGLContext current = eglGetCurrentContext();
    if (dpy == EGL_NO_DISPLAY || current == EGL_NO_CONTEXT)
        return fail("no EGL context is current");

    EGLConfig config = nullptr;
    if (shareContexts) {
        // The pbuffer must fit the current context's own config.
        EGLint configId = 0;
        // A config id names one config, so a match count below 1 means it cannot be found again.
        eglQueryContext(dpy, current, EGL_CONFIG_ID, &configId);
        const EGLint byId[] = {EGL_CONFIG_ID, configId, EGL_NONE};
        EGLint count = 0;
        if (!eglChooseConfig(dpy, byId, &config, 1, &count))
            return fail(eglErrorText("eglChooseConfig"));
        if (count < 1)
            return fail("the current context's EGL config is not available");
    } else {
        const ConfigRequest request = translatePixelFormat(pixelFormat, dpy);
        EGLint count = 0;
        // The first call only counts the matches; the second fills an array of that size.
        if (!eglChooseConfig(dpy, request.attribs.data(), nullptr, 0, &count))
            return fail(eglErrorText("eglChooseConfig"));
        if (count < 1)
            return fail("no EGL config offers a pbuffer of the requested format");
        std::vector<EGLConfig> configs(static_cast<size_t>(count));
        eglChooseConfig(dpy, request.attribs.data(), configs.data(), count, &count);
        config = configs[0];
        // EGL sorts deeper colour first; prefer the component size that was asked for.
        for (EGLConfig candidate : configs) {
            EGLint red = 0;
            eglGetConfigAttrib(dpy, candidate, EGL_RED_SIZE, &red);
            // With no RED_BITS token, redBits is 0, so only a config with no red bits would
            // replace the first one. Example: asking for 8 red bits where EGL lists a 10-bit
            // config first picks the 8-bit one after it.
            if (red == request.redBits) {
                config = candidate;
                break;
            }
        }
    }

    std::vector<EGLint> surfaceAttribs = {EGL_WIDTH, width, EGL_HEIGHT, height};
    for (size_t i = 0; i + 1 < pbufferAttribs.size() && pbufferAttribs[i] != 0; i += 2)
        if (pbufferAttribs[i] == pb::LARGEST_PBUFFER)
            surfaceAttribs.insert(surfaceAttribs.end(),
                                  {EGL_LARGEST_PBUFFER, pbufferAttribs[i + 1] ? EGL_TRUE : EGL_FALSE});
    surfaceAttribs.push_back(EGL_NONE);
    // LARGEST_PBUFFER lets EGL make a smaller surface than asked when the full size cannot be had;
    // querySize reports the real size.
    EGLSurface pbufferSurface = eglCreatePbufferSurface(dpy, config, surfaceAttribs.data());
    if (pbufferSurface == EGL_NO_SURFACE)
        return fail(eglErrorText("eglCreatePbufferSurface"));

    EGLContext ctx = current;
    if (!shareContexts) {
        const EGLenum api = eglQueryAPI();
        std::vector<EGLint> contextAttribs;
        // Desktop OpenGL asks for the compatibility profile; other APIs get no attributes.
        if (api == EGL_OPENGL_API)
            contextAttribs = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT};
        contextAttribs.push_back(EGL_NONE);
        ctx = eglCreateContext(dpy, config, shareObjects ? current : EGL_NO_CONTEXT, contextAttribs.data());
        // The surface is destroyed before failing so a failed create leaves nothing behind; the
        // members are set only after every step succeeds.
        if (ctx == EGL_NO_CONTEXT) {
            const std::string reason = eglErrorText("eglCreateContext");
            eglDestroySurface(dpy, pbufferSurface);
            return fail(reason);
        }
        ownContext = true;
    }
    display = dpy;
    surface = pbufferSurface;
    context = ctx;
    return true;
}

void EglPBufferSurface::querySize(int& width, int& height) const {
    if (!surface)
        return;
    // Starts from the caller's values so a failed query leaves them as they were; without a
    // surface nothing changes.
    EGLint w = width, h = height;
    eglQuerySurface(display, surface, EGL_WIDTH, &w);
    eglQuerySurface(display, surface, EGL_HEIGHT, &h);
    width = w;
    height = h;
}

void EglPBufferSurface::saveCurrent() {
    saved.display = eglGetCurrentDisplay();
    saved.context = eglGetCurrentContext();
    saved.drawSurface = eglGetCurrentSurface(EGL_DRAW);
    saved.readSurface = eglGetCurrentSurface(EGL_READ);
    saved.valid = true;
}

// The same surface serves for drawing and reading; the context is the host's when shared,
// otherwise the one made in create.
bool EglPBufferSurface::makeCurrent() {
    return surface && eglMakeCurrent(display, surface, surface, context) == EGL_TRUE;
}

void EglPBufferSurface::restoreSaved() {
    if (!saved.valid)
        return;
    // Rebinds the draw and read surfaces and the context saved earlier, then forgets them so a
    // second call does nothing.
    eglMakeCurrent(saved.display, saved.drawSurface, saved.readSurface, saved.context);
    saved = SavedContext();
}

bool EglPBufferSurface::swap() {
    // A pbuffer has a single colour buffer: there is nothing to swap.
    return surface != nullptr;
}

void EglPBufferSurface::destroy() {
    if (!surface)
        return;
    // Leaving the pbuffer current would keep a context bound to a surface about to be destroyed,
    // so the saved binding comes back first.
    if (eglGetCurrentSurface(EGL_DRAW) == surface)
        restoreSaved();
    // Only a context made in create is destroyed; a shared context belongs to the host.
    if (ownContext)
        eglDestroyContext(display, context);
    eglDestroySurface(display, surface);
    surface = nullptr;
    context = nullptr;
    ownContext = false;
}

} // namespace tovk
