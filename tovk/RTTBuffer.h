// tovk::RTTBuffer: turns the rendering of a frame into a texture, by one of five methods
// (read-back, copy, pbuffer with copy, pbuffer bound as the texture, framebuffer object).
#ifndef TOVK_RTTBUFFER_H
#define TOVK_RTTBUFFER_H

#include "tovk/TovkExport.h"

#include <cstddef>
#include <memory>

namespace tovk {

class PBuffer;
class RttMethod;

class TOVK_API RTTBuffer {
public:
    RTTBuffer();
    virtual ~RTTBuffer();
    RTTBuffer(const RTTBuffer&) = delete;
    RTTBuffer& operator=(const RTTBuffer&) = delete;

    // Sets up the buffer; a second call releases everything the first one made.
    void init(unsigned int target, int type, int width, int height, bool alpha, bool fp);

    void beginRenderToTexture(unsigned int target);
    void endRenderToTexture(unsigned int target);
    void beginUseTexture();
    void endUseTexture();

    // Read-back of the rendered image, rows bottom-up, tightly packed.
    bool getBuffer(unsigned char* dst);
    bool getFPBuffer(float* dst);
    std::unique_ptr<unsigned char[]> getBuffer();
    std::unique_ptr<float[]> getFPBuffer();

    // Saves the rendered image to an image file (format from the extension), the right way up.
    bool saveBuffer(const char* path);

    unsigned int getTarget() const { return target; }
    int getType() const { return type; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    int getBufferWidth() const { return bufferWidth; }
    int getBufferHeight() const { return bufferHeight; }
    bool hasAlpha() const { return alpha; }
    bool isFPBuffer() const { return fp; }
    unsigned int getTextureIndex() const;
    unsigned char* getTextureBuffer() const;
    float* getFPTextureBuffer() const;
    PBuffer* getPBuffer() const;
    unsigned int getFBOIndex() const;
    bool isRenderingToTexture() const { return renderingToTexture; }
    bool isUsingTexture() const { return usingTexture; }

protected:
    void activate(unsigned int target);
    void deactivate();
    void copyToTexture(unsigned int target);
    void clear();
    // Ends a render or a texture use still open when the buffer is remade or destroyed, so
    // that the host gets its framebuffer, context and viewport back.
    void finishOpenRender();

private:
    bool readPixels(void* dst, unsigned int pixelType);
    // True for a rendered size of at least one pixel that a texture of this context can hold.
    bool sizeFitsTexture() const;
    size_t readBackCount() const;

    unsigned int target;
    int type = 0;
    bool alpha = false;
    bool fp = false;
    int width = 256;
    int height = 256;
    int bufferWidth = 256;
    int bufferHeight = 256;
    // The method chosen at init, holding the texture and whatever the method renders into
    // (host copy, pbuffer or framebuffer object); null before init.
    std::unique_ptr<RttMethod> method;
    bool renderingToTexture = false;
    bool usingTexture = false;
    unsigned int renderTarget = 0; // the target the open render was begun with
};

} // namespace tovk

#endif
