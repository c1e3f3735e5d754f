// tovk::PBuffer: an off-screen pbuffer with its own rendering context, described by a short mode
// string such as "rgba depth texture2D". The mode is parsed into the library's own attribute
// tokens (tovk::pb), which the EGL or GLX layer translates for the context that is current.
#ifndef TOVK_PBUFFER_H
#define TOVK_PBUFFER_H

#include "tovk/TovkExport.h"

#include <memory>
#include <string>
#include <vector>

namespace tovk {

class PBufferSurface;

// Attribute tokens of the pixel-format and pbuffer lists. Each list is a sequence of
// (token, value) pairs ending in 0.
namespace pb {
enum Token : int {
    // Pixel-format attributes
    DRAW_TO_PBUFFER = 0x1001,
    SUPPORT_OPENGL,
    PIXEL_TYPE,
    DEPTH_BITS,
    STENCIL_BITS,
    SAMPLE_BUFFERS,
    SAMPLES,
    AUX_BUFFERS,
    DOUBLE_BUFFER,
    FLOAT_COMPONENTS,
    RED_BITS,
    GREEN_BITS,
    BLUE_BITS,
    ALPHA_BITS,
    BIND_TO_TEXTURE_RGB,
    BIND_TO_TEXTURE_RGBA,
    BIND_TO_TEXTURE_RECTANGLE_FLOAT_R,
    BIND_TO_TEXTURE_RECTANGLE_FLOAT_RG,
    BIND_TO_TEXTURE_RECTANGLE_FLOAT_RGB,
    BIND_TO_TEXTURE_RECTANGLE_FLOAT_RGBA,
    BIND_TO_TEXTURE_DEPTH,
    // Pixel-type values
    TYPE_RGBA = 0x1101,
    TYPE_RGBA_FLOAT,
    // Pbuffer attributes
    LARGEST_PBUFFER = 0x1201,
    TEXTURE_TARGET,
    TEXTURE_FORMAT,
    MIPMAP_TEXTURE,
    DEPTH_TEXTURE_FORMAT,
    // Texture targets and formats
    TEXTURE_2D = 0x1301,
    TEXTURE_CUBE_MAP,
    TEXTURE_RECTANGLE,
    TEXTURE_RGB,
    TEXTURE_RGBA,
    TEXTURE_FLOAT_R,
    TEXTURE_FLOAT_RG,
    TEXTURE_FLOAT_RGB,
    TEXTURE_FLOAT_RGBA,
    TEXTURE_DEPTH_COMPONENT,
    // Colour buffers for bind and release
    FRONT_LEFT = 0x1401,
    BACK_LEFT
};
} // namespace pb

class TOVK_API PBuffer {
public:
    explicit PBuffer(const char* mode, bool managed = true);
    virtual ~PBuffer();
    PBuffer(const PBuffer&) = delete;
    PBuffer& operator=(const PBuffer&) = delete;

    // Creates the pbuffer and its context for the OpenGL context current on this thread.
    bool initialize(int width, int height, bool shareContexts, bool shareObjects);
    void destroy();

    // Makes the pbuffer current; `current` is a pbuffer that is active now, whose saved
    // previous context this one takes over.
    void activate(PBuffer* current = nullptr);
    void deactivate();

    // Binding copies the pbuffer's colour buffer into the texture bound on the pbuffer's texture
    // target in the calling context; the result is 1 on success (or when already bound), else 0.
    int bind(int buffer);
    int release(int buffer);
    int swapBuffers();

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    int getNumComponents() const { return numComponents; }
    int getBitsPerComponent() const { return bitsPerComponent; }
    bool isDoubleBuffered() const { return doubleBuffered; }
    bool isActive() const { return active; }
    bool isTexture() const { return texture; }
    bool isBound() const { return bound; }
    const std::string& getMode() const { return mode; }
    const std::vector<int>& getPixelFormatAttributes() const { return pixelFormatAttribs; }
    const std::vector<int>& getPBufferAttributes() const { return pbufferAttribs; }

private:
    void parseMode();
    void addPixelFormat(int token, int value);
    void addPBuffer(int token, int value);

    std::unique_ptr<PBufferSurface> surface;
    bool texture = false;
    bool bound = false;
    bool active = false;
    bool doubleBuffered = true;
    bool managed;
    std::vector<int> pixelFormatAttribs;
    std::vector<int> pbufferAttribs;
    int width = 0;
    int height = 0;
    int numComponents = 0;
    int bitsPerComponent = 8;
    std::string mode;
    bool shareContexts = false;
    bool shareObjects = false;
};

} // namespace tovk

#endif
