// RAII test fixture: a desktop OpenGL compatibility context on EGL's surfaceless platform, with
// a small pbuffer surface standing in for the host's window.
#ifndef TOVK_TESTS_EGLTESTCONTEXT_H
#define TOVK_TESTS_EGLTESTCONTEXT_H

#include "util/HeadlessGl.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class EglTestContext {
public:
    EglTestContext(int width, int height) : context(width, height), w(width), h(height) {}

    bool isValid() const { return context.ok(); }
    int width() const { return w; }
    int height() const { return h; }

private:
    wexaUtil::HeadlessGl context;
    int w, h;
};

// Test base: a fresh context per test, the window cleared to black, viewport on the window.
class GlTest : public ::testing::Test {
protected:
    explicit GlTest(int width = 64, int height = 64) : windowWidth(width), windowHeight(height) {}
    void SetUp() override;
    void TearDown() override;

    // The window's pixels as RGBA bytes, rows bottom-up.
    std::vector<unsigned char> readWindow() const;

    int windowWidth;
    int windowHeight;
    std::unique_ptr<EglTestContext> gl;
};

#endif
