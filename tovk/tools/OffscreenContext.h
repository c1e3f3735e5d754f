// A desktop OpenGL compatibility context on EGL's surfaceless platform, with a pbuffer surface
// as its window: lets tovk-compose render without a display.
#ifndef TOVK_TOOLS_OFFSCREENCONTEXT_H
#define TOVK_TOOLS_OFFSCREENCONTEXT_H

#include <string>

class OffscreenContext {
public:
    OffscreenContext() = default;
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    // Creates the context and makes it current; `error` says why when it fails.
    bool create(int width, int height, std::string& error);

private:
    void* display = nullptr;
    void* context = nullptr;
    void* surface = nullptr;
};

#endif
