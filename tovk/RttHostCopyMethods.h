// Render-to-texture methods that render into the window itself: read the pixels back and upload
// them (READPIXEL), or copy them into the texture (COPYSUBTEX).
#ifndef TOVK_RTTHOSTCOPYMETHODS_H
#define TOVK_RTTHOSTCOPYMETHODS_H

#include "tovk/RttMethod.h"

namespace tovk {

// Base of both: the texture defined at the rendered size from a zeroed host copy.
class RttWindowMethod : public RttMethod {
public:
    explicit RttWindowMethod(const RttFormat& format);
    void endRender(GLenum target) override;
    unsigned char* hostBytes() const override { return host.bytes(); }
    float* hostFloats() const override { return host.floats(); }

protected:
    RttHostCopy host;
};

class RttReadPixelMethod : public RttWindowMethod {
public:
    using RttWindowMethod::RttWindowMethod;
    // Reads the rendered size into the host copy and uploads it as the texture.
    void copyToTexture(GLenum target) override;
};

class RttCopySubTexMethod : public RttWindowMethod {
public:
    using RttWindowMethod::RttWindowMethod;
    // Copies the rendered rectangle of the current framebuffer into the texture.
    void copyToTexture(GLenum target) override;
};

// The copy of the framebuffer's rendered rectangle into level 0 of the texture, shared with the
// pbuffer-copy method.
void copyFramebufferToTexture(GLuint texture, GLenum target, int width, int height);

} // namespace tovk

#endif
