/*
 * Implements the two pbuffer methods. A shared base creates the pbuffer at the rendered size and
 * forwards activate and deactivate to it. The copy method copies the pbuffer's frame into the
 * texture, and the bind method binds the pbuffer itself as the texture between beginUse and
 * endUse. Both end a frame by making the pbuffer current and swapping it before returning to the
 * host.
 */
#include "tovk/RttPBufferMethods.h"

#include "tovk/PBuffer.h"
#include "tovk/RttHostCopyMethods.h"

namespace tovk {

namespace {

// Mode for a pbuffer bound as a texture: float buffers ask for 16-bit float RGB, others RGBA, each
// with depth and a 2D or cube texture target.
const char* bindMode(const RttFormat& format) {
    const bool twoD = format.target == GL_TEXTURE_2D;
    if (format.fp)
        return twoD ? "rgb ati_float=16 depth texture2D" : "rgb ati_float=16 depth textureCUBE";
    return twoD ? "rgba depth texture2D" : "rgba depth textureCUBE";
}

} // namespace

RttPBufferMethod::RttPBufferMethod(const RttFormat& format, const char* mode)
    : RttMethod(format), pbuffer_(std::make_unique<PBuffer>(mode, true)) {
    pbuffer_->initialize(format_.width, format_.height, false, true);
}

RttPBufferMethod::~RttPBufferMethod() = default;

void RttPBufferMethod::activate(GLenum) {
    pbuffer_->activate();
}

void RttPBufferMethod::deactivate() {
    pbuffer_->deactivate();
}

bool RttPBufferMethod::readable() const {
    return pbuffer_->isTexture();
}

RttPBufferCopyMethod::RttPBufferCopyMethod(const RttFormat& format)
    : RttPBufferMethod(format, format.fp ? "rgba ati_float=16 depth" : "rgba depth") {
    // The zeroed host copy only seeds the texture at the rendered size; later frames arrive by
    // copying from the pbuffer.
    const void* data = host.allocate(format_);
    glBindTexture(format_.target, texture());
    glTexImage2D(GL_TEXTURE_2D, 0, format_.internalFormat(), format_.width, format_.height, 0, format_.pixelFormat(),
                 format_.pixelType(), data);
}

void RttPBufferCopyMethod::endRender(GLenum target) {
    // The pbuffer must be current so the copy reads its pixels; deactivate then hands the host its
    // context back.
    activate(target);
    pbuffer_->swapBuffers();
    copyToTexture(target);
    deactivate();
}

void RttPBufferCopyMethod::copyToTexture(GLenum target) {
    copyFramebufferToTexture(texture(), target, format_.width, format_.height);
}

RttPBufferBindMethod::RttPBufferBindMethod(const RttFormat& format) : RttPBufferMethod(format, bindMode(format)) {}

void RttPBufferBindMethod::endRender(GLenum target) {
    // No copy here: beginUse binds the pbuffer's front buffer, which the swap has just filled.
    activate(target);
    pbuffer_->swapBuffers();
    deactivate();
}

void RttPBufferBindMethod::beginUse() {
    pbuffer_->bind(pb::FRONT_LEFT);
}

void RttPBufferBindMethod::endUse() {
    pbuffer_->release(pb::FRONT_LEFT);
}

} // namespace tovk
