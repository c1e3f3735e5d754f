// Tells which window-system binding (EGL or GLX) owns the OpenGL context current on this thread,
// so that pbuffers and the swap interval go through the matching interface.
#ifndef TOVK_GLCONTEXTKIND_H
#define TOVK_GLCONTEXTKIND_H

namespace tovk {

enum class GlContextKind { NoContext, Egl, Glx };

GlContextKind currentGlContextKind();

// Sets the swap interval of the current drawable; false when the binding offers no control.
bool setSwapInterval(int interval);

} // namespace tovk

#endif
