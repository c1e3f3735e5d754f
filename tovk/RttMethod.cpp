/*
 * Implements the base render-to-texture method and the parts all methods share: the format's texel
 * and host-copy sizes, the zeroed host copy, and the factory that picks a subclass by TOVK_RTT
 * type. The base constructor creates and sets up the texture that every method renders into. Its
 * virtual hooks do nothing and report no framebuffer, pbuffer, host copy or readable frame, so
 * subclasses override only what their method uses.
 */
#include "tovk/RttMethod.h"

#include "tovk/RttFboMethod.h"
#include "tovk/RttHostCopyMethods.h"
#include "tovk/RttPBufferMethods.h"
#include "tovk/tovk.h"

#include <algorithm>

namespace tovk {

GLint RttFormat::internalFormat() const {
    if (fp)
        return alpha ? GL_RGBA16F : GL_RGB16F;
    return static_cast<GLint>(pixelFormat());
}

// Each side takes the larger of the buffer size and the rendered size, with a negative size
// clamped to 0, times 3 or 4 channels. For example, a 300×200 RGB render with 512×256 buffers
// gives 3·512·256 = 393216 values.
size_t RttFormat::hostCount() const {
    return static_cast<size_t>(alpha ? 4 : 3) * static_cast<size_t>(std::max(bufferWidth, std::max(width, 0))) *
           static_cast<size_t>(std::max(bufferHeight, std::max(height, 0)));
}

RttMethod::RttMethod(const RttFormat& format) : format_(format), texture_(wexaUtil::makeGlTexture()) {
    const GLenum target = format_.target;
    // The texture stays bound to its target; the window and framebuffer-object constructors call
    // glTexImage2D without binding it again.
    glBindTexture(target, texture());
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
}

RttMethod::~RttMethod() = default;

void RttMethod::activate(GLenum) {}
void RttMethod::deactivate() {}
void RttMethod::endRender(GLenum) {}
void RttMethod::copyToTexture(GLenum) {}
void RttMethod::beginUse() {}
void RttMethod::endUse() {}
bool RttMethod::readable() const {
    return false;
}
GLuint RttMethod::framebuffer() const {
    return 0;
}
PBuffer* RttMethod::pbuffer() const {
    return nullptr;
}
unsigned char* RttMethod::hostBytes() const {
    return nullptr;
}
float* RttMethod::hostFloats() const {
    return nullptr;
}

void* RttHostCopy::allocate(const RttFormat& format) {
    const size_t count = format.hostCount();
    // A float format fills floats_ only; data() returns floats_ whenever it is set.
    if (format.fp) {
        floats_.reset(new float[count]());
        return floats_.get();
    }
    // The trailing () value-initialises the array, so the copy starts all zero.
    bytes_.reset(new unsigned char[count]());
    return bytes_.get();
}

// Null when allocate was never called, which the read-back copy treats as nothing to do.
void* RttHostCopy::data() const {
    if (floats_)
        return floats_.get();
    return bytes_.get();
}

std::unique_ptr<RttMethod> makeRttMethod(int type, const RttFormat& format, bool sizeFitsTexture) {
    // A size no texture can hold gets no host copy, pbuffer or framebuffer object: the buffer
    // then renders nowhere and its read-back and saving fail.
    if (!sizeFitsTexture)
        return std::make_unique<RttMethod>(format);
    switch (type) {
    case TOVK_RTT_READPIXEL: return std::make_unique<RttReadPixelMethod>(format);
    case TOVK_RTT_COPYSUBTEX: return std::make_unique<RttCopySubTexMethod>(format);
    case TOVK_RTT_PBUFFER: return std::make_unique<RttPBufferCopyMethod>(format);
    case TOVK_RTT_PBUFFER_RTT: return std::make_unique<RttPBufferBindMethod>(format);
    case TOVK_RTT_FBO: return std::make_unique<RttFboMethod>(format);
    // Any type outside these five falls back to the texture-only base.
    default: return std::make_unique<RttMethod>(format);
    }
}

} // namespace tovk
