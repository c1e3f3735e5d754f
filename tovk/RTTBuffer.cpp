#include "tovk/RTTBuffer.h"

#include "tovk/GlContextKind.h"
#include "tovk/PBuffer.h"
#include "tovk/tovk.h"

#include <epoxy/gl.h>

#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <cstddef>

namespace tovk {

namespace {

// The power-of-two size of the host copies: the smallest of 64 .. 4096 that holds `size`.
int powerOfTwoSize(int size) {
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
    type = typeIn == 0 ? 5 : typeIn;
    alpha = alphaIn;
    fp = fpIn;
    width = widthIn;
    height = heightIn;
    bufferWidth = powerOfTwoSize(width);
    bufferHeight = powerOfTwoSize(height);

    const GLenum pixelFormat = alpha ? GL_RGBA : GL_RGB;
    const GLenum pixelType = fp ? GL_FLOAT : GL_UNSIGNED_BYTE;
    const GLenum floatFormat = alpha ? GL_RGBA16F : GL_RGB16F;
    // The host copy holds the power-of-two size, and at least the rendered size: sizes above
    // 4096 are uploaded and read back whole.
    const size_t hostCount = readBackCount();

    glGenTextures(1, &texture);
    glBindTexture(target, texture);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);

    auto allocateHostCopy = [&]() -> const void* {
        if (fp) {
            fpTextureBuffer.reset(new float[hostCount]());
            return fpTextureBuffer.get();
        }
        textureBuffer.reset(new unsigned char[hostCount]());
        return textureBuffer.get();
    };

    // A size no texture can hold gets no host copy, pbuffer or framebuffer object: the buffer
    // then renders nowhere and its read-back and saving fail.
    if (!sizeFitsTexture())
        return;

    switch (type) {
    case TOVK_RTT_READPIXEL:
    case TOVK_RTT_COPYSUBTEX: {
        const void* data = allocateHostCopy();
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(fp ? floatFormat : pixelFormat), width, height, 0,
                     pixelFormat, pixelType, data);
        break;
    }
    case TOVK_RTT_PBUFFER: {
        pbuffer = std::make_unique<PBuffer>(fp ? "rgba ati_float=16 depth" : "rgba depth", true);
        pbuffer->initialize(width, height, false, true);
        const void* data = allocateHostCopy();
        glBindTexture(target, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(fp ? floatFormat : pixelFormat), width, height, 0,
                     pixelFormat, pixelType, data);
        break;
    }
    case TOVK_RTT_PBUFFER_RTT: {
        const bool twoD = target == GL_TEXTURE_2D;
        const char* mode = fp ? (twoD ? "rgb ati_float=16 depth texture2D" : "rgb ati_float=16 depth textureCUBE")
                              : (twoD ? "rgba depth texture2D" : "rgba depth textureCUBE");
        pbuffer = std::make_unique<PBuffer>(mode, true);
        pbuffer->initialize(width, height, false, true);
        break;
    }
    case TOVK_RTT_FBO: {
        GLint previousFramebuffer = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(1, &depthBuffer);
        const GLint internalFormat = static_cast<GLint>(fp ? floatFormat : pixelFormat);
        if (target == GL_TEXTURE_2D) {
            glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, pixelFormat, pixelType, nullptr);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        } else {
            static const GLenum faces[6] = {GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
                                            GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Z,
                                            GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Y};
            for (GLenum face : faces)
                glTexImage2D(face, 0, internalFormat, width, height, 0, pixelFormat, pixelType, nullptr);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, texture, 0);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        // The host keeps drawing into its own framebuffer until rendering begins.
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
        break;
    }
    default: break;
    }
}

void RTTBuffer::activate(unsigned int targetIn) {
    switch (type) {
    case TOVK_RTT_PBUFFER:
    case TOVK_RTT_PBUFFER_RTT:
        if (pbuffer)
            pbuffer->activate();
        break;
    case TOVK_RTT_FBO: {
        // Remember the host's framebuffer (a toolkit may draw its window into a framebuffer
        // object of its own) so that ending the rendering returns to it.
        GLint current = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &current);
        if (static_cast<GLuint>(current) != fbo)
            hostFramebuffer = static_cast<unsigned int>(current);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, targetIn, texture, 0);
        break;
    }
    default: break;
    }
}

void RTTBuffer::deactivate() {
    switch (type) {
    case TOVK_RTT_PBUFFER:
    case TOVK_RTT_PBUFFER_RTT:
        if (pbuffer)
            pbuffer->deactivate();
        break;
    case TOVK_RTT_FBO: glBindFramebuffer(GL_FRAMEBUFFER, hostFramebuffer); break;
    default: break;
    }
}

void RTTBuffer::beginRenderToTexture(unsigned int targetIn) {
    if (renderingToTexture)
        return;
    renderingToTexture = true;
    renderTarget = targetIn;
    activate(targetIn);
    glPushAttrib(GL_VIEWPORT_BIT);
    glViewport(0, 0, width, height);
}

void RTTBuffer::endRenderToTexture(unsigned int targetIn) {
    if (!renderingToTexture)
        return;
    renderingToTexture = false;
    glPopAttrib();
    if (type == TOVK_RTT_FBO) {
        glBindFramebuffer(GL_FRAMEBUFFER, hostFramebuffer);
        return;
    }
    activate(targetIn);
    if ((type == TOVK_RTT_PBUFFER || type == TOVK_RTT_PBUFFER_RTT) && pbuffer)
        pbuffer->swapBuffers();
    if (type == TOVK_RTT_PBUFFER_RTT && pbuffer)
        pbuffer->deactivate();
    copyToTexture(targetIn);
    if (type == TOVK_RTT_PBUFFER && pbuffer)
        pbuffer->deactivate();
}

void RTTBuffer::copyToTexture(unsigned int targetIn) {
    const GLenum pixelFormat = alpha ? GL_RGBA : GL_RGB;
    switch (type) {
    case TOVK_RTT_READPIXEL: {
        const GLenum pixelType = fp ? GL_FLOAT : GL_UNSIGNED_BYTE;
        void* host = fp ? static_cast<void*>(fpTextureBuffer.get()) : static_cast<void*>(textureBuffer.get());
        if (!host)
            return;
        glBindTexture(targetIn, texture);
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Read and upload the rendered size (the host copy has room for it), so that a frame of
        // any size fills the texture coordinates 0 to 1 as with the other methods.
        glReadPixels(0, 0, width, height, pixelFormat, pixelType, host);
        const GLint internalFormat = fp ? (alpha ? GL_RGBA16F : GL_RGB16F) : (alpha ? GL_RGBA : GL_RGB);
        glTexImage2D(targetIn, 0, internalFormat, width, height, 0, pixelFormat, pixelType, host);
        glPopClientAttrib();
        break;
    }
    case TOVK_RTT_COPYSUBTEX:
    case TOVK_RTT_PBUFFER:
        glBindTexture(targetIn, texture);
        glCopyTexSubImage2D(targetIn, 0, 0, 0, 0, 0, width, height);
        break;
    default: break;
    }
}

void RTTBuffer::beginUseTexture() {
    if (usingTexture)
        return;
    usingTexture = true;
    glBindTexture(target, texture);
    if (type == TOVK_RTT_PBUFFER_RTT && pbuffer)
        pbuffer->bind(pb::FRONT_LEFT);
}

void RTTBuffer::endUseTexture() {
    if (!usingTexture)
        return;
    usingTexture = false;
    if (type == TOVK_RTT_PBUFFER_RTT && pbuffer)
        pbuffer->release(pb::FRONT_LEFT);
}

bool RTTBuffer::sizeFitsTexture() const {
    if (width <= 0 || height <= 0)
        return false;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    return width <= maxSize && height <= maxSize;
}

bool RTTBuffer::readPixels(void* dst, unsigned int pixelType) {
    if (!sizeFitsTexture())
        return false;
    // A pbuffer that could not be created renders nowhere; reading would take the window's pixels.
    if ((type == TOVK_RTT_PBUFFER || type == TOVK_RTT_PBUFFER_RTT) && !(pbuffer && pbuffer->isTexture()))
        return false;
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
    glReadPixels(0, 0, width, height, alpha ? GL_RGBA : GL_RGB, pixelType, dst);
    glPopClientAttrib();
    if (!wasRendering)
        endRenderToTexture(GL_TEXTURE_2D);
    if (wasUsing)
        beginUseTexture();
    return true;
}

bool RTTBuffer::getBuffer(unsigned char* dst) {
    if (type == TOVK_RTT_READPIXEL || type == TOVK_RTT_COPYSUBTEX || fp || !dst)
        return false;
    if (type < TOVK_RTT_READPIXEL || type > TOVK_RTT_FBO)
        return false;
    return readPixels(dst, GL_UNSIGNED_BYTE);
}

bool RTTBuffer::getFPBuffer(float* dst) {
    if (type == TOVK_RTT_READPIXEL || type == TOVK_RTT_COPYSUBTEX || !fp || !dst)
        return false;
    if (type < TOVK_RTT_READPIXEL || type > TOVK_RTT_FBO)
        return false;
    return readPixels(dst, GL_FLOAT);
}

size_t RTTBuffer::readBackCount() const {
    // The power-of-two size, and at least the rendered size that the read-back fills.
    return static_cast<size_t>(alpha ? 4 : 3) * static_cast<size_t>(std::max(bufferWidth, std::max(width, 0))) *
           static_cast<size_t>(std::max(bufferHeight, std::max(height, 0)));
}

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
    if (!path || type == TOVK_RTT_READPIXEL || type == TOVK_RTT_COPYSUBTEX)
        return false;
    auto output = OIIO::ImageOutput::create(path);
    if (!output) {
        OIIO::geterror(); // clear the image library's message; the result says it all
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
            saved = output->close() && saved;
        }
        if (!saved)
            output->geterror();
    }
    if (wasUsing)
        beginUseTexture();
    return saved;
}

void RTTBuffer::finishOpenRender() {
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
    const bool haveContext = currentGlContextKind() != GlContextKind::NoContext;
    if (pbuffer) {
        pbuffer->destroy();
        pbuffer.reset();
    }
    if (haveContext) {
        if (texture && glIsTexture(texture))
            glDeleteTextures(1, &texture);
        if (fbo && glIsFramebuffer(fbo))
            glDeleteFramebuffers(1, &fbo);
        if (depthBuffer && glIsRenderbuffer(depthBuffer))
            glDeleteRenderbuffers(1, &depthBuffer);
    }
    texture = 0;
    fbo = 0;
    depthBuffer = 0;
    textureBuffer.reset();
    fpTextureBuffer.reset();
}

} // namespace tovk
