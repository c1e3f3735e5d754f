#include "tests/tovk/EglTestContext.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

namespace {

// One display for the whole test run; it is never terminated so the driver stays loaded until
// the process ends (exit-time leak checks need its symbols).
EGLDisplay testDisplay() {
    static EGLDisplay display = [] {
        EGLDisplay d = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d != EGL_NO_DISPLAY && !eglInitialize(d, nullptr, nullptr))
            d = EGL_NO_DISPLAY;
        return d;
    }();
    return display;
}

} // namespace

EglTestContext::EglTestContext(int width, int height) : w(width), h(height) {
    EGLDisplay display = testDisplay();
    if (display == EGL_NO_DISPLAY || !eglBindAPI(EGL_OPENGL_API))
        return;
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
    if (!eglChooseConfig(display, configAttribs, configs, 64, &count) || count < 1)
        return;
    EGLConfig config = configs[0];
    for (EGLint i = 0; i < count; ++i) {
        EGLint red = 0;
        eglGetConfigAttrib(display, configs[i], EGL_RED_SIZE, &red);
        if (red == 8) {
            config = configs[i];
            break;
        }
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                     EGL_NONE};
    context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    const EGLint surfaceAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    surface = eglCreatePbufferSurface(display, config, surfaceAttribs);
    valid = context != EGL_NO_CONTEXT && surface != EGL_NO_SURFACE &&
            eglMakeCurrent(display, surface, surface, context) == EGL_TRUE;
}

EglTestContext::~EglTestContext() {
    EGLDisplay display = testDisplay();
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface && surface != EGL_NO_SURFACE)
        eglDestroySurface(display, surface);
    if (context && context != EGL_NO_CONTEXT)
        eglDestroyContext(display, context);
}

void GlTest::SetUp() {
    gl = std::make_unique<EglTestContext>(windowWidth, windowHeight);
    ASSERT_TRUE(gl->isValid()) << "no EGL surfaceless OpenGL context";
    glViewport(0, 0, windowWidth, windowHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlTest::TearDown() {
    gl.reset();
}

std::vector<unsigned char> GlTest::readWindow() const {
    std::vector<unsigned char> pixels(static_cast<size_t>(windowWidth) * windowHeight * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, windowWidth, windowHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}
