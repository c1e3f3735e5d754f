/*
 * Runs GlTest's per-test lifecycle: SetUp builds a fresh headless context sized to the window,
 * stops the test if it is not valid, and clears the window to opaque black; TearDown destroys the
 * context; readWindow reads the default framebuffer back as tightly packed RGBA bytes.
 */
#include "tests/tovk/EglTestContext.h"

#include <epoxy/gl.h>

void GlTest::SetUp() {
    gl = std::make_unique<EglTestContext>(windowWidth, windowHeight);
    // ASSERT returns from SetUp, so no GL call runs without a context.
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
