// Render-to-texture methods that render into a pbuffer with its own context: copying its frame
// into the texture (PBUFFER), or binding the pbuffer as the texture (PBUFFER_RTT).
#ifndef TOVK_RTTPBUFFERMETHODS_H
#define TOVK_RTTPBUFFERMETHODS_H

#include "tovk/RttMethod.h"

#include <memory>

namespace tovk {

// Base of both: the pbuffer, made for the context current at setup.
class RttPBufferMethod : public RttMethod {
public:
    RttPBufferMethod(const RttFormat& format, const char* mode);
    ~RttPBufferMethod() override;
    void activate(GLenum target) override;
    void deactivate() override;
    // A pbuffer that could not be created renders nowhere; reading would take the window's pixels.
    bool readable() const override;
    PBuffer* pbuffer() const override { return pbuffer_.get(); }

protected:
    std::unique_ptr<PBuffer> pbuffer_;
};

class RttPBufferCopyMethod : public RttPBufferMethod {
public:
    explicit RttPBufferCopyMethod(const RttFormat& format);
    // The copy is taken from the pbuffer while it is still current.
    void endRender(GLenum target) override;
    void copyToTexture(GLenum target) override;
    unsigned char* hostBytes() const override { return host.bytes(); }
    float* hostFloats() const override { return host.floats(); }

private:
    RttHostCopy host;
};

class RttPBufferBindMethod : public RttPBufferMethod {
public:
    explicit RttPBufferBindMethod(const RttFormat& format);
    void endRender(GLenum target) override;
    // Binding the pbuffer's front buffer as the texture, and releasing it.
    void beginUse() override;
    void endUse() override;
};

} // namespace tovk

#endif
