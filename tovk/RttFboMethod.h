// Render-to-texture into a framebuffer object whose colour attachment is the result texture
// (FBO, the default method), with a 24-bit depth renderbuffer.
#ifndef TOVK_RTTFBOMETHOD_H
#define TOVK_RTTFBOMETHOD_H

#include "tovk/RttMethod.h"

namespace tovk {

class RttFboMethod : public RttMethod {
public:
    // Defines the texture (all six faces for a cube map) and attaches it and the depth buffer;
    // the host's framebuffer stays bound.
    explicit RttFboMethod(const RttFormat& format);
    void activate(GLenum target) override;
    void deactivate() override;
    void endRender(GLenum target) override;
    bool readable() const override { return true; }
    GLuint framebuffer() const override { return framebuffer_->get(); }

private:
    ContextBound<wexaUtil::GlFramebuffer> framebuffer_;
    ContextBound<wexaUtil::GlRenderbuffer> depthBuffer;
    GLuint hostFramebuffer = 0; // bound again when rendering into the framebuffer object ends
};

} // namespace tovk

#endif
