/*
 * Picks the window-system layer for the context current on this thread: an EGL or a GLX surface
 * object, or null when no context is current.
 */
#include "tovk/PBufferSurface.h"

#include "tovk/EglPBufferSurface.h"
#include "tovk/GlContextKind.h"
#include "tovk/GlxPBufferSurface.h"

namespace tovk {

std::unique_ptr<PBufferSurface> PBufferSurface::forCurrentContext() {
    switch (currentGlContextKind()) {
    case GlContextKind::Egl: return std::make_unique<EglPBufferSurface>();
    case GlContextKind::Glx: return std::make_unique<GlxPBufferSurface>();
    case GlContextKind::NoContext: break;
    }
    return nullptr;
}

} // namespace tovk
