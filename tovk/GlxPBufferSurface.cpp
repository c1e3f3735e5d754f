/*
 * Makes an offscreen GLX pbuffer on the display of the GLX context current at creation, and
 * switches rendering to it and back. create either reuses the current context, taking its
 * framebuffer config by id, or chooses a config no deeper than the screen from the library's
 * pixel-format tokens and makes a new context. If no config fits, it retries without alpha.
 * saveCurrent must precede makeCurrent for restoreSaved to bring back the host's binding. destroy
 * does that first when the pbuffer is still drawn, then frees what create made.
 */
#include "tovk/GlxPBufferSurface.h"

#include "tovk/PBuffer.h"

#include <epoxy/glx.h>

#include <X11/Xlib.h>

#include <vector>

namespace tovk {

namespace {

// Translates the library's pixel-format tokens into a GLX framebuffer-config request.
// Texture-binding tokens need no counterpart: the pbuffer image reaches its texture by a copy.
std::vector<int> translatePixelFormat(const std::vector<int>& list, bool& floatPixels) {
    std::vector<int> a = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT};
    bool doubleBuffer = false;
    floatPixels = false;
    // Pairs end at a zero token or at the list's end. floatPixels tells create which context
    // render type to ask for.
    for (size_t i = 0; i + 1 < list.size() && list[i] != 0; i += 2) {
        const int token = list[i];
        const int value = list[i + 1];
        switch (token) {
        case pb::PIXEL_TYPE:
            if (value == pb::TYPE_RGBA_FLOAT)
                floatPixels = true;
            break;
        case pb::FLOAT_COMPONENTS: floatPixels = true; break;
        case pb::DEPTH_BITS: a.insert(a.end(), {GLX_DEPTH_SIZE, value}); break;
        case pb::STENCIL_BITS: a.insert(a.end(), {GLX_STENCIL_SIZE, value}); break;
        case pb::SAMPLE_BUFFERS: a.insert(a.end(), {GLX_SAMPLE_BUFFERS, value}); break;
        case pb::SAMPLES: a.insert(a.end(), {GLX_SAMPLES, value}); break;
        case pb::AUX_BUFFERS: a.insert(a.end(), {GLX_AUX_BUFFERS, value}); break;
        case pb::DOUBLE_BUFFER: doubleBuffer = value != 0; break;
        case pb::RED_BITS: a.insert(a.end(), {GLX_RED_SIZE, value}); break;
        case pb::GREEN_BITS: a.insert(a.end(), {GLX_GREEN_SIZE, value}); break;
        case pb::BLUE_BITS: a.insert(a.end(), {GLX_BLUE_SIZE, value}); break;
        case pb::ALPHA_BITS: a.insert(a.end(), {GLX_ALPHA_SIZE, value}); break;
        default: break;
        }
    }
    // Render type and double buffering are always stated. Double buffering stays False unless
    // asked for, which limits the match to single-buffered configs.
    a.insert(a.end(), {GLX_RENDER_TYPE, floatPixels ? GLX_RGBA_FLOAT_BIT_ARB : GLX_RGBA_BIT});
    a.insert(a.end(), {GLX_DOUBLEBUFFER, doubleBuffer ? True : False});
    a.push_back(None);
    return a;
}

// The first config for the request whose colour buffer is no deeper than the screen.
GLXFBConfig chooseConfig(Display* dpy, int screen, const std::vector<int>& request) {
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(dpy, screen, request.data(), &count);
    if (!configs)
        return nullptr;
    GLXFBConfig chosen = nullptr;
    const int screenDepth = DefaultDepth(dpy, screen);
    // Example: on a 24-bit screen, a config with 8 bits in each of red, green, blue and alpha has
    // a buffer size of 32 and is skipped.
    for (int i = 0; i < count && !chosen; ++i) {
        int bufferSize = 0;
        glXGetFBConfigAttrib(dpy, configs[i], GLX_BUFFER_SIZE, &bufferSize);
        if (bufferSize <= screenDepth)
            chosen = configs[i];
    }
    // The array from glXChooseFBConfig is the caller's to free with XFree.
    XFree(configs);
    return chosen;
}

} // namespace

GlxPBufferSurface::~GlxPBufferSurface() {
    destroy();
}

bool GlxPBufferSurface::create(const std::vector<int>& pixelFormat, const std::vector<int>& pbufferAttribs, int width,
                               int height, bool shareContexts, bool shareObjects) {
    Display* dpy = glXGetCurrentDisplay();
    GLXContext current = glXGetCurrentContext();
    if (!dpy || !current)
        return fail("no GLX context is current");
    const int screen = DefaultScreen(dpy);

    GLXFBConfig config = nullptr;
    bool floatPixels = false;
    int count = 0;
    if (shareContexts) {
        int configId = 0;
        glXQueryContext(dpy, current, GLX_FBCONFIG_ID, &configId);
        const int byId[] = {GLX_FBCONFIG_ID, configId, None};
        // A config id matches one config; the array is freed on every path.
        GLXFBConfig* configs = glXChooseFBConfig(dpy, screen, byId, &count);
        if (!configs || count < 1) {
            if (configs)
                XFree(configs);
            return fail("the current context's GLX framebuffer config is not available");
        }
        config = configs[0];
        XFree(configs);
    } else {
        config = chooseConfig(dpy, screen, translatePixelFormat(pixelFormat, floatPixels));
        if (!config) {
            // The software rasteriser presents pbuffers through the X server, which refuses
            // images deeper than the screen: try again without the alpha channel.
            std::vector<int> withoutAlpha;
            // Copies every pair except ALPHA_BITS and ends the copy with a zero token, as
            // translatePixelFormat expects.
            for (size_t i = 0; i + 1 < pixelFormat.size() && pixelFormat[i] != 0; i += 2)
                if (pixelFormat[i] != pb::ALPHA_BITS)
                    withoutAlpha.insert(withoutAlpha.end(), {pixelFormat[i], pixelFormat[i + 1]});
            withoutAlpha.push_back(0);
            config = chooseConfig(dpy, screen, translatePixelFormat(withoutAlpha, floatPixels));
        }
        if (!config)
            return fail("no GLX framebuffer config offers a pbuffer of the requested format");
    }

    // Preserved contents keep the pbuffer's image when the server would otherwise discard it.
    std::vector<int> attribs = {GLX_PBUFFER_WIDTH, width, GLX_PBUFFER_HEIGHT, height, GLX_PRESERVED_CONTENTS, True};
    for (size_t i = 0; i + 1 < pbufferAttribs.size() && pbufferAttribs[i] != 0; i += 2)
        if (pbufferAttribs[i] == pb::LARGEST_PBUFFER)
            attribs.insert(attribs.end(), {GLX_LARGEST_PBUFFER, pbufferAttribs[i + 1] ? True : False});
    attribs.push_back(None);
    GLXPbuffer pb = glXCreatePbuffer(dpy, config, attribs.data());
    if (!pb)
        return fail("glXCreatePbuffer failed");

    GLXContext ctx = current;
    if (!shareContexts) {
        // The render type follows the float request, and the last argument asks for direct
        // rendering; objects are shared with the current context if asked.
        ctx = glXCreateNewContext(dpy, config, floatPixels ? GLX_RGBA_FLOAT_TYPE_ARB : GLX_RGBA_TYPE,
                                  shareObjects ? current : nullptr, True);
        if (!ctx) {
            glXDestroyPbuffer(dpy, pb);
            return fail("glXCreateNewContext failed");
        }
        ownContext = true;
    }
    // Read from the chosen config, even when it was the shared context's, so swap knows whether
    // there is a back buffer.
    int doubleBuffer = False;
    glXGetFBConfigAttrib(dpy, config, GLX_DOUBLEBUFFER, &doubleBuffer);
    doubleBuffered = doubleBuffer == True;
    display = dpy;
    pbuffer = pb;
    context = ctx;
    return true;
}

void GlxPBufferSurface::querySize(int& width, int& height) const {
    if (!pbuffer)
        return;
    // Without a pbuffer the caller's values stay; otherwise they become the size the server
    // reports, which with LARGEST_PBUFFER may be smaller than asked.
    unsigned int w = 0, h = 0;
    glXQueryDrawable(static_cast<Display*>(display), pbuffer, GLX_WIDTH, &w);
    glXQueryDrawable(static_cast<Display*>(display), pbuffer, GLX_HEIGHT, &h);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
}

void GlxPBufferSurface::saveCurrent() {
    saved.display = glXGetCurrentDisplay();
    saved.context = glXGetCurrentContext();
    saved.drawDrawable = glXGetCurrentDrawable();
    saved.readDrawable = glXGetCurrentReadDrawable();
    saved.valid = true;
}

bool GlxPBufferSurface::makeCurrent() {
    return pbuffer && glXMakeContextCurrent(static_cast<Display*>(display), pbuffer, pbuffer,
                                            static_cast<GLXContext>(context)) == True;
}

void GlxPBufferSurface::restoreSaved() {
    if (!saved.valid)
        return;
    // saved.display is null when no GLX context was current at saveCurrent; the pbuffer's display
    // then serves.
    Display* dpy = saved.display ? static_cast<Display*>(saved.display) : static_cast<Display*>(display);
    glXMakeContextCurrent(dpy, saved.drawDrawable, saved.readDrawable, static_cast<GLXContext>(saved.context));
    // Cleared so a second call does nothing.
    saved = SavedContext();
}

bool GlxPBufferSurface::swap() {
    if (!pbuffer)
        return false;
    // A single-buffered pbuffer already holds its image; nothing to present.
    if (!doubleBuffered)
        return true;
    // Moves the back buffer's image to the front.
    glXSwapBuffers(static_cast<Display*>(display), pbuffer);
    return true;
}

void GlxPBufferSurface::destroy() {
    if (!pbuffer)
        return;
    Display* dpy = static_cast<Display*>(display);
    // Rebinding the saved drawable first keeps a context from staying bound to the pbuffer being
    // destroyed. Only a context made in create is destroyed.
    if (glXGetCurrentDrawable() == pbuffer)
        restoreSaved();
    if (ownContext)
        glXDestroyContext(dpy, static_cast<GLXContext>(context));
    glXDestroyPbuffer(dpy, pbuffer);
    pbuffer = 0;
    context = nullptr;
    ownContext = false;
}

} // namespace tovk
