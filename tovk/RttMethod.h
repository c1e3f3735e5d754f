// The render-to-texture methods behind tovk::RTTBuffer, one class per method, chosen once when
// the buffer is set up. The base class is the result texture alone (an unknown method, or a size
// no texture can hold): it renders into the window and keeps nothing else.
#ifndef TOVK_RTTMETHOD_H
#define TOVK_RTTMETHOD_H

#include "tovk/ContextBound.h"
#include "util/GlObject.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <memory>

namespace tovk {

class PBuffer;

// What a buffer renders: the texture target, the rendered size, the power-of-two size of the
// host copies and the pixel kind.
struct RttFormat {
    GLenum target = GL_TEXTURE_2D;
    int width = 256;
    int height = 256;
    int bufferWidth = 256;
    int bufferHeight = 256;
    bool alpha = false;
    bool fp = false;

    GLenum pixelFormat() const { return alpha ? GL_RGBA : GL_RGB; }
    GLenum pixelType() const { return fp ? GL_FLOAT : GL_UNSIGNED_BYTE; }
    // Float buffers keep 16-bit float texels; 8-bit ones the pixel format.
    GLint internalFormat() const;
    // Values of a host copy: the power-of-two size, and at least the rendered size that a
    // read-back fills (sizes above 4096 are copied whole).
    size_t hostCount() const;
};

class RttMethod {
public:
    // Generates the result texture and binds it to the target with linear filtering, edges
    // clamped and the texture environment REPLACE.
    explicit RttMethod(const RttFormat& format);
    virtual ~RttMethod();
    RttMethod(const RttMethod&) = delete;
    RttMethod& operator=(const RttMethod&) = delete;

    // Makes the method's render target current; `target` names the texture target, or the
    // cube face to render into.
    virtual void activate(GLenum target);
    virtual void deactivate();
    // After the viewport is restored at the end of rendering: puts the frame into the texture
    // and gives the host its own framebuffer and context back.
    virtual void endRender(GLenum target);
    virtual void copyToTexture(GLenum target);
    // Called with the result texture bound, when the host begins and ends using it.
    virtual void beginUse();
    virtual void endUse();
    // True when the rendered frame sits in an off-screen target that can be read back.
    virtual bool readable() const;

    virtual GLuint framebuffer() const;
    virtual PBuffer* pbuffer() const;
    virtual unsigned char* hostBytes() const;
    virtual float* hostFloats() const;
    GLuint texture() const { return texture_->get(); }
    const RttFormat& format() const { return format_; }

protected:
    RttFormat format_;

private:
    ContextBound<wexaUtil::GlTexture> texture_;
};

// The host-memory copy of the frame that the read-back, copy and pbuffer-copy methods keep.
class RttHostCopy {
public:
    // Allocates the copy (bytes, or floats for float buffers), zeroed, and returns it.
    void* allocate(const RttFormat& format);
    void* data() const;
    unsigned char* bytes() const { return bytes_.get(); }
    float* floats() const { return floats_.get(); }

private:
    std::unique_ptr<unsigned char[]> bytes_;
    std::unique_ptr<float[]> floats_;
};

// The method for the TOVK_RTT type: texture only when the rendered size does not fit a texture
// or the type is unknown.
std::unique_ptr<RttMethod> makeRttMethod(int type, const RttFormat& format, bool sizeFitsTexture);

} // namespace tovk

#endif
