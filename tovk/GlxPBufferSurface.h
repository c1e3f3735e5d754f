// PBufferSurface through GLX: a GLX pbuffer with its own context on the current X display.
#ifndef TOVK_GLXPBUFFERSURFACE_H
#define TOVK_GLXPBUFFERSURFACE_H

#include "tovk/PBufferSurface.h"

namespace tovk {

class GlxPBufferSurface : public PBufferSurface {
public:
    ~GlxPBufferSurface() override;
    bool create(const std::vector<int>& pixelFormat, const std::vector<int>& pbufferAttribs, int width, int height,
                bool shareContexts, bool shareObjects) override;
    void querySize(int& width, int& height) const override;
    void saveCurrent() override;
    bool makeCurrent() override;
    void restoreSaved() override;
    bool swap() override;
    void destroy() override;

private:
    void* display = nullptr;
    unsigned long pbuffer = 0;
    void* context = nullptr;
    bool ownContext = false;
    bool doubleBuffered = false;
};

} // namespace tovk

#endif
