/*
 * Wraps one RttMethod, chosen by init from the type, size and format, and tracks whether a render
 * into it or a use of its texture is open, so each begin is paired with one end.
 * beginRenderToTexture activates the method and sets a viewport of the rendered size, and
 * endRenderToTexture pops that viewport and lets the method finish. Read-back and saving open a
 * render when none is open, read with glReadPixels, then put the previous state back. Destruction
 * and a new init first close whatever is still open, then drop the method.
 */
#include "tovk/RTTBuffer.h"

#include "tovk/GlContextKind.h"
#include "tovk/PBuffer.h"
#include "tovk/RttMethod.h"
#include "tovk/Diagnostics.h"

#include <epoxy/gl.h>

#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <cstddef>
#include <string>

namespace tovk {

namespace {

// The power-of-two size of the host copies: the smallest of 64 .. 4096 that holds `size`.
int powerOfTwoSize(int size) {
    // E.g. 300 gives 512, 256 gives 256, 100 gives 128, anything up to 64 (zero and negatives too)
    // gives 64, and anything above 2048 gives 4096.
    for (int candidate : {4096, 2048, 1024, 512, 256, 128})
        if (candidate / 2 < size)
            return candidate;
    return 64;
}

} // namespace

RTTBuffer::RTTBuffer() : target(GL_TEXTURE_2D) {}

RTTBuffer::~RTTBuffer() {
    finishOpenRender();
    clear();
}

void RTTBuffer::init(unsigned int targetIn, int typeIn, int widthIn, int heightIn, bool alphaIn, bool fpIn) {
    // Release whatever an earlier init created, so nothing leaks.
    finishOpenRender();
    clear();

    target = targetIn;
    // A type of 0 is taken as 5.
    type = typeIn == 0 ? 5 : typeIn;
    alpha = alphaIn;
    fp = fpIn;
    width = widthIn;
    height = heightIn;
    bufferWidth = powerOfTwoSize(width);
    bufferHeight = powerOfTwoSize(height);

    RttFormat format;
    format.target = target;
    format.width = width;
    format.height = height;
    format.bufferWidth = bufferWidth;
    format.bufferHeight = bufferHeight;
    format.alpha = alpha;
    format.fp = fp;
    // sizeFitsTexture reads GL_MAX_TEXTURE_SIZE from the context current at init.
    method = makeRttMethod(type, format, sizeFitsTexture());
}

void RTTBuffer::activate(unsigned int targetIn) {
    if (method)
        method->activate(targetIn);
}

void RTTBuffer::deactivate() {
    if (method)
        method->deactivate();
}

void RTTBuffer::copyToTexture(unsigned int targetIn) {
    if (method)
        method->copyToTexture(targetIn);
}

void RTTBuffer::beginRenderToTexture(unsigned int targetIn) {
    if (renderingToTexture)
        return;
    renderingToTexture = true;
    renderTarget = targetIn;
    activate(targetIn);
    // Pushed after activate and popped in endRenderToTexture before the method ends the render, so
    // the push and the pop both happen while the method is still active.
    glPushAttrib(GL_VIEWPORT_BIT);
    glViewport(0, 0, width, height);
}

void RTTBuffer::endRenderToTexture(unsigned int targetIn) {
    if (!renderingToTexture)
        return;
    renderingToTexture = false;
    glPopAttrib();
    if (method)
        method->endRender(targetIn);
}

void RTTBuffer::beginUseTexture() {
    if (usingTexture)
        return;
    usingTexture = true;
    // Binds the texture on the target given at init before the method's own step.
    glBindTexture(target, getTextureIndex());
    if (method)
        method->beginUse();
}

void RTTBuffer::endUseTexture() {
    if (!usingTexture)
        return;
    usingTexture = false;
    if (method)
        method->endUse();
}

unsigned int RTTBuffer::getTextureIndex() const {
    return method ? method->texture() : 0;
}

unsigned char* RTTBuffer::getTextureBuffer() const {
    return method ? method->hostBytes() : nullptr;
}

float* RTTBuffer::getFPTextureBuffer() const {
    return method ? method->hostFloats() : nullptr;
}

PBuffer* RTTBuffer::getPBuffer() const {
    return method ? method->pbuffer() : nullptr;
}

unsigned int RTTBuffer::getFBOIndex() const {
    return method ? method->framebuffer() : 0;
}

// Zero or negative sizes fail before any GL query.
bool RTTBuffer::sizeFitsTexture() const {
    if (width <= 0 || height <= 0)
        return false;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    return width <= maxSize && height <= maxSize;
}

bool RTTBuffer::readPixels(void* dst, unsigned int pixelType) {
    // Only the methods that render off-screen (pbuffer, framebuffer object) hold a frame to read.
    if (!dst || !method || !method->readable() || !sizeFitsTexture())
        return false;
    // Texture use is closed for the read and reopened after it; a render is opened only when none
    // is, so the read comes from the method's render target, and it is closed again afterwards.
    const bool wasUsing = usingTexture;
    if (wasUsing)
        endUseTexture();
    const bool wasRendering = renderingToTexture;
    if (!wasRendering)
        beginRenderToTexture(GL_TEXTURE_2D);
    // Rows are packed tightly: the destination holds exactly width * height pixels.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    // Alpha selects RGBA or RGB and pixelType bytes or floats; e.g. 300 × 200 RGB bytes fill
    // 180000 bytes of `dst`.
    glReadPixels(0, 0, width, height, alpha ? GL_RGBA : GL_RGB, pixelType, dst);
    // The pushed pixel-store state gives the caller its pack settings back.
    glPopClientAttrib();
    if (!wasRendering)
        endRenderToTexture(GL_TEXTURE_2D);
    if (wasUsing)
        beginUseTexture();
    return true;
}

bool RTTBuffer::getBuffer(unsigned char* dst) {
    // Bytes are read only from a non-float buffer and floats only from a float one; the other
    // pairing returns false without reading.
    return !fp && readPixels(dst, GL_UNSIGNED_BYTE);
}

bool RTTBuffer::getFPBuffer(float* dst) {
    return fp && readPixels(dst, GL_FLOAT);
}

// E.g. 300 × 200 with alpha: buffers of 512 × 256 give 4 × 512 × 256 = 524288 elements, more than
// the 240000 the read fills.
size_t RTTBuffer::readBackCount() const {
    // The power-of-two size, and at least the rendered size that the read-back fills.
    return static_cast<size_t>(alpha ? 4 : 3) * static_cast<size_t>(std::max(bufferWidth, std::max(width, 0))) *
           static_cast<size_t>(std::max(bufferHeight, std::max(height, 0)));
}

// Null when the size does not fit or the read fails.
std::unique_ptr<unsigned char[]> RTTBuffer::getBuffer() {
    if (!sizeFitsTexture())
        return nullptr;
    std::unique_ptr<unsigned char[]> pixels(new unsigned char[readBackCount()]);
    if (!getBuffer(pixels.get()))
        pixels.reset();
    return pixels;
}

std::unique_ptr<float[]> RTTBuffer::getFPBuffer() {
    if (!sizeFitsTexture())
        return nullptr;
    std::unique_ptr<float[]> pixels(new float[readBackCount()]);
    if (!getFPBuffer(pixels.get()))
        pixels.reset();
    return pixels;
}

bool RTTBuffer::saveBuffer(const char* path) {
    if (!path || !method || !method->readable())
        return false;
    // OpenImageIO chooses the writer from the path's extension; null means none handles it.
    auto output = OIIO::ImageOutput::create(path);
    if (!output) {
        printDiagnostic(std::string("tovk: cannot save the buffer as ") + path, OIIO::geterror());
        return false;
    }
    const bool wasUsing = usingTexture;
    if (wasUsing)
        endUseTexture();

    bool saved = false;
    const int channels = alpha ? 4 : 3;
    std::unique_ptr<unsigned char[]> bytes;
    std::unique_ptr<float[]> floats;
    const void* pixels = nullptr;
    // Both reads go through readPixels, which opens a render when none is open.
    if (fp) {
        floats = getFPBuffer();
        pixels = floats.get();
    } else {
        bytes = getBuffer();
        pixels = bytes.get();
    }
    if (pixels) {
        const OIIO::TypeDesc format = fp ? OIIO::TypeDesc::FLOAT : OIIO::TypeDesc::UINT8;
        OIIO::ImageSpec spec(width, height, channels, format);
        if (output->open(path, spec)) {
            // OpenGL reads rows bottom-up; the file stores them top-down.
            const std::ptrdiff_t rowBytes = static_cast<std::ptrdiff_t>(format.size()) * channels * width;
            const auto* lastRow = static_cast<const unsigned char*>(pixels) + rowBytes * (height - 1);
            saved = output->write_image(format, lastRow, OIIO::AutoStride, -rowBytes);
            // A failed close fails the save even after a successful write.
            saved = output->close() && saved;
        }
        if (!saved)
            printDiagnostic(std::string("tovk: cannot save the buffer as ") + path, output->geterror());
    }
    if (wasUsing)
        beginUseTexture();
    return saved;
}

void RTTBuffer::finishOpenRender() {
    // GL calls are made only while some context is current; otherwise only the flags are cleared.
    if (currentGlContextKind() != GlContextKind::NoContext) {
        if (usingTexture)
            endUseTexture();
        if (renderingToTexture)
            endRenderToTexture(renderTarget);
    }
    usingTexture = false;
    renderingToTexture = false;
}

void RTTBuffer::clear() {
    // The method's GL names are deleted while a context is current and forgotten otherwise;
    // its pbuffer and host copy are released either way.
    method.reset();
}

} // namespace tovk
