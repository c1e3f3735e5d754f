/*
 * Builds an off-screen frame buffer with an RGBA8 colour render buffer and a 24-bit depth render
 * buffer inside the headless context, and reads single pixels back from it. The constructor
 * creates the frame buffer only when the context came up, and sets ok_ from the completeness check
 * that follows. resize tears the buffer down and rebuilds it at the new size. The destructor
 * deletes it only while the context is usable.
 */
#include "tests/support/EglOffscreen.h"

#include <cstdio>

EglOffscreen::EglOffscreen(int width, int height) : width_(width), height_(height) {
    if (!context_.ok()) {
        std::fprintf(stderr, "no GL without a window: %s\n", context_.error().c_str());
        // Without a context no GL object is made, and ok_ keeps its false default.
        return;
    }
    createFramebuffer();
    ok_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

EglOffscreen::~EglOffscreen() {
    // The frame buffer goes while the context is still current.
    if (context_.ok())
        deleteFramebuffer();
}

void EglOffscreen::createFramebuffer() {
    framebuffer_ = wexaUtil::makeGlFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.get());
    colour_ = wexaUtil::makeGlRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, colour_.get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_.get());
    depth_ = wexaUtil::makeGlRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, depth_.get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_.get());
    // Drawing and reading both go to the colour attachment, so glReadPixels in pixel reads the
    // colour render buffer.
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
}

void EglOffscreen::deleteFramebuffer() {
    // The default frame buffer is bound before the owners release the render buffers and the frame
    // buffer.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    colour_.reset();
    depth_.reset();
    framebuffer_.reset();
}

void EglOffscreen::resize(int width, int height) {
    // The old objects go before the size changes, because createFramebuffer sizes its storage from
    // width_ and height_.
    deleteFramebuffer();
    width_ = width;
    height_ = height;
    createFramebuffer();
}

EglOffscreen::Rgba EglOffscreen::pixel(int x, int y) const {
    // Zero-filled, so a read that writes nothing returns four zero bytes.
    Rgba rgba{0, 0, 0, 0};
    // Alignment 1 packs the four bytes of the single pixel with no row padding.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}
