// PBufferSurface through EGL: an EGL pbuffer surface with a context of the current API.
#ifndef TOVK_EGLPBUFFERSURFACE_H
#define TOVK_EGLPBUFFERSURFACE_H

#include "tovk/PBufferSurface.h"

namespace tovk {

class EglPBufferSurface : public PBufferSurface {
public:
    ~EglPBufferSurface() override;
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
    void* surface = nullptr;
    void* context = nullptr;
    bool ownContext = false;
};

} // namespace tovk

#endif
