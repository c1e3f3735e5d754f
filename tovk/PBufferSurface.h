// The window-system layer under tovk::PBuffer: creates a pbuffer surface and its context through
// EGL or GLX (whichever owns the current context) and switches between it and the caller's.
#ifndef TOVK_PBUFFERSURFACE_H
#define TOVK_PBUFFERSURFACE_H

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tovk {

// The context, drawables and display that were current before a pbuffer was made current.
struct SavedContext {
    void* display = nullptr;
    void* context = nullptr;
    void* drawSurface = nullptr; // EGL surfaces
    void* readSurface = nullptr;
    unsigned long drawDrawable = 0; // GLX drawables
    unsigned long readDrawable = 0;
    bool valid = false;
};

class PBufferSurface {
public:
    // The layer for the context current on this thread, or null when none is current.
    static std::unique_ptr<PBufferSurface> forCurrentContext();

    virtual ~PBufferSurface() = default;

    // Attribute lists in the library's tokens (pb::Token pairs ending in 0).
    virtual bool create(const std::vector<int>& pixelFormat, const std::vector<int>& pbufferAttribs, int width,
                        int height, bool shareContexts, bool shareObjects) = 0;
    virtual void querySize(int& width, int& height) const = 0;
    virtual void saveCurrent() = 0;
    virtual bool makeCurrent() = 0;
    virtual void restoreSaved() = 0;
    virtual bool swap() = 0;
    virtual void destroy() = 0;

    // Why the last create failed, in the window-system binding's words.
    const std::string& failureReason() const { return failure; }

    void takeSavedFrom(PBufferSurface& other) {
        saved = other.saved;
        other.saved = SavedContext();
    }

protected:
    // Records why create failed and returns false.
    bool fail(std::string reason) {
        failure = std::move(reason);
        return false;
    }

    SavedContext saved;
    std::string failure;
};

} // namespace tovk

#endif
