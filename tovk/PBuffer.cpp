/*
 * Turns a space-separated mode string into two attribute lists of (token, value) pairs, then
 * creates and drives a pbuffer through the PBufferSurface layer for the context current on this
 * thread. The constructor fills both lists, and initialize hands them to the surface and records
 * the size it reports. activate and deactivate switch to the pbuffer's context and back to the one
 * saved before it. bind copies the colour buffer into the caller's bound texture once; release
 * only clears that state, so the next bind copies again.
 */
#include "tovk/PBuffer.h"

#include "tovk/Diagnostics.h"
#include "tovk/PBufferSurface.h"
#include "util/ClampToInt.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <sstream>

namespace tovk {

namespace {

// Searching backwards from position 0 can match only there, so this is true only when `text`
// begins with `prefix`; an empty prefix always matches.
bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// The integer after "=", or 1 when there is no "=" or nothing after it.
int tokenValue(const std::string& token) {
    // E.g. "depth=24" gives 24, "depth" and "depth=" give 1, and "depth=x" gives 0.
    const auto eq = token.find('=');
    if (eq == std::string::npos || eq + 1 >= token.size())
        return 1;
    // Read as atoi does (leading digits, 0 when there are none), with values beyond an int clamped.
    const long value = std::strtol(token.c_str() + eq + 1, nullptr, 10);
    return wexaUtil::clampToInt(value);
}

// E.g. "texture=depth" gives "depth"; a token without "=" gives an empty string.
std::string tokenText(const std::string& token) {
    const auto eq = token.find('=');
    return eq == std::string::npos ? std::string() : token.substr(eq + 1);
}

} // namespace

// parseMode appends after the fixed pairs, and each list's terminating 0 is pushed last, since a
// pair added after it would lie past the end of the list. A null mode is read as an empty one.
PBuffer::PBuffer(const char* modeString, bool isManaged) : managed(isManaged), mode(modeString ? modeString : "") {
    addPixelFormat(pb::DRAW_TO_PBUFFER, 1);
    addPixelFormat(pb::SUPPORT_OPENGL, 1);
    addPBuffer(pb::LARGEST_PBUFFER, 1);
    parseMode();
    pixelFormatAttribs.push_back(0);
    pbufferAttribs.push_back(0);
}

// An unmanaged pbuffer skips destroy, so its surface's destroy is not called, though the
// unique_ptr still deletes the surface object.
PBuffer::~PBuffer() {
    if (managed)
        destroy();
}

void PBuffer::addPixelFormat(int token, int value) {
    pixelFormatAttribs.push_back(token);
    pixelFormatAttribs.push_back(value);
}

void PBuffer::addPBuffer(int token, int value) {
    pbufferAttribs.push_back(token);
    pbufferAttribs.push_back(value);
}

void PBuffer::parseMode() {
    bitsPerComponent = 8;
    numComponents = 0;
    if (mode.empty())
        return;

    // Split on single spaces only: runs of spaces give empty tokens, which are dropped, and tabs
    // stay inside tokens.
    std::vector<std::string> tokens;
    {
        std::istringstream in(mode);
        std::string token;
        while (std::getline(in, token, ' '))
            if (!token.empty())
                tokens.push_back(token);
    }

    // A first pass over every token, so a texture or mipmap token can depend on tokens written
    // after it. A token containing "ati_float" sets only atiFloat; any other token containing
    // "float" sets nvFloat.
    bool atiFloat = false, nvFloat = false, anyTexture = false;
    for (const auto& token : tokens) {
        if (token.find("ati_float") != std::string::npos)
            atiFloat = true;
        else if (token.find("float") != std::string::npos)
            nvFloat = true;
        if (token.find("texture") != std::string::npos)
            anyTexture = true;
    }

    addPixelFormat(pb::PIXEL_TYPE, atiFloat ? pb::TYPE_RGBA_FLOAT : pb::TYPE_RGBA);

    // Counts stop at four: "r rgb" gives 1 then 4, "rgb alpha" gives 4, and "rgba rgb" stays at 4
    // because "rgb" is ignored once the count is above 1.
    for (const auto& token : tokens) {
        if (token == "rgb") {
            if (numComponents <= 1)
                numComponents += 3;
        } else if (token == "rgba") {
            if (numComponents == 0)
                numComponents = 4;
        } else if (token == "alpha") {
            if (numComponents <= 3)
                numComponents += 1;
        } else if (token == "r") {
            if (numComponents <= 1)
                numComponents += 1;
        } else if (token == "rg") {
            if (numComponents <= 1)
                numComponents += 2;
        } else if (startsWith(token, "depth")) {
            addPixelFormat(pb::DEPTH_BITS, tokenValue(token));
        } else if (startsWith(token, "stencil")) {
            // The stencil size is 8 whatever follows the keyword.
            addPixelFormat(pb::STENCIL_BITS, 8);
        } else if (startsWith(token, "samples")) {
            addPixelFormat(pb::SAMPLE_BUFFERS, 1);
            addPixelFormat(pb::SAMPLES, tokenValue(token));
        } else if (startsWith(token, "aux")) {
            addPixelFormat(pb::AUX_BUFFERS, tokenValue(token));
        } else if (token == "double") {
            addPixelFormat(pb::DOUBLE_BUFFER, 1);
            doubleBuffered = true;
        } else if (startsWith(token, "ati_float")) {
            // Only the bit size changes here; the float pixel type was already set from the first
            // pass.
            bitsPerComponent = tokenValue(token);
        } else if (startsWith(token, "float")) {
            bitsPerComponent = tokenValue(token);
            addPixelFormat(pb::FLOAT_COMPONENTS, 1);
        } else if (startsWith(token, "texture")) {
            int target = pb::TEXTURE_2D;
            // nvFloat forces the rectangle target even for "textureCUBE": "float=32 textureCUBE"
            // gives TEXTURE_RECTANGLE.
            if (startsWith(token, "textureRECT") || nvFloat)
                target = pb::TEXTURE_RECTANGLE;
            else if (startsWith(token, "textureCUBE"))
                target = pb::TEXTURE_CUBE_MAP;
            addPBuffer(pb::TEXTURE_TARGET, target);
            if ((nvFloat || atiFloat) && numComponents == 0) {
                // Float textures without a colour token: four components of the float size.
                numComponents = 4;
                addPixelFormat(pb::RED_BITS, bitsPerComponent);
                addPixelFormat(pb::GREEN_BITS, bitsPerComponent);
                addPixelFormat(pb::BLUE_BITS, bitsPerComponent);
                addPixelFormat(pb::ALPHA_BITS, bitsPerComponent);
            }
            if (nvFloat) {
                static const int bindTokens[4] = {
                    pb::BIND_TO_TEXTURE_RECTANGLE_FLOAT_R, pb::BIND_TO_TEXTURE_RECTANGLE_FLOAT_RG,
                    pb::BIND_TO_TEXTURE_RECTANGLE_FLOAT_RGB, pb::BIND_TO_TEXTURE_RECTANGLE_FLOAT_RGBA};
                static const int formats[4] = {pb::TEXTURE_FLOAT_R, pb::TEXTURE_FLOAT_RG, pb::TEXTURE_FLOAT_RGB,
                                               pb::TEXTURE_FLOAT_RGBA};
                // Components 1 to 4 select the R, RG, RGB or RGBA entry of the tables above.
                if (numComponents >= 1 && numComponents <= 4) {
                    addPixelFormat(bindTokens[numComponents - 1], 1);
                    addPBuffer(pb::TEXTURE_FORMAT, formats[numComponents - 1]);
                }
            } else if (numComponents == 3) {
                addPixelFormat(pb::BIND_TO_TEXTURE_RGB, 1);
                addPBuffer(pb::TEXTURE_FORMAT, pb::TEXTURE_RGB);
            } else if (numComponents == 4) {
                addPixelFormat(pb::BIND_TO_TEXTURE_RGBA, 1);
                addPBuffer(pb::TEXTURE_FORMAT, pb::TEXTURE_RGBA);
            }
            // "texture=depth" also asks for binding the depth buffer.
            if (tokenText(token) == "depth") {
                addPixelFormat(pb::BIND_TO_TEXTURE_DEPTH, 1);
                addPBuffer(pb::DEPTH_TEXTURE_FORMAT, pb::TEXTURE_DEPTH_COMPONENT);
            }
        } else if (startsWith(token, "mipmap")) {
            if (anyTexture)
                addPBuffer(pb::MIPMAP_TEXTURE, 1);
        }
    }

    // Appended after the loop so they use the final count and bit size; e.g. "rgba float=16"
    // appends four bit-size pairs of 16.
    static const int colourTokens[4] = {pb::RED_BITS, pb::GREEN_BITS, pb::BLUE_BITS, pb::ALPHA_BITS};
    for (int i = 0; i < numComponents && i < 4; ++i)
        addPixelFormat(colourTokens[i], bitsPerComponent);
}

// A second call destroys the first surface. On success width and height become the size the
// surface reports, which bind copies, and `texture` turns true; on failure the surface is dropped
// and `texture` stays false.
bool PBuffer::initialize(int w, int h, bool shareContextsIn, bool shareObjectsIn) {
    destroy();
    width = w;
    height = h;
    shareContexts = shareContextsIn;
    shareObjects = shareObjectsIn;
    surface = PBufferSurface::forCurrentContext();
    if (!surface) {
        printDiagnostic("tovk: cannot create the pbuffer", "no OpenGL context is current");
        return false;
    }
    if (!surface->create(pixelFormatAttribs, pbufferAttribs, w, h, shareContexts, shareObjects)) {
        printDiagnostic("tovk: cannot create the pbuffer", surface->failureReason());
        surface.reset();
        return false;
    }
    texture = true;
    surface->querySize(width, height);
    return true;
}

// Deactivating first makes the context saved before activation current again before the surface is
// destroyed.
void PBuffer::destroy() {
    if (!surface)
        return;
    if (active)
        deactivate();
    surface->destroy();
    surface.reset();
    texture = false;
    bound = false;
}

// With another active pbuffer as `current`, this one takes over its saved context, so deactivating
// later returns to the context from before the first pbuffer. An already active pbuffer returns at
// once, keeping its saved context from being overwritten. A failed makeCurrent restores the saved
// context and leaves `active` false.
void PBuffer::activate(PBuffer* current) {
    if (current == this || !surface)
        return;
    if (current && current->active && current->surface) {
        surface->takeSavedFrom(*current->surface);
        current->active = false;
    } else if (active) {
        return;
    } else {
        surface->saveCurrent();
    }
    if (surface->makeCurrent())
        active = true;
    else
        surface->restoreSaved();
}

void PBuffer::deactivate() {
    if (!active || !surface)
        return;
    surface->restoreSaved();
    active = false;
}

// The buffer argument is ignored; 0 before a successful initialize, 1 without a new copy while
// bound.
int PBuffer::bind(int) {
    if (!texture || !surface)
        return 0;
    if (bound)
        return 1;
    // The texture that the caller bound for this pbuffer's image, on the pbuffer's own texture
    // target (a cube-map pbuffer fills the positive-x face, the face a pbuffer renders into
    // unless told otherwise). Another target's binding belongs to the host and is left alone.
    int textureTarget = pb::TEXTURE_2D;
    // The last TEXTURE_TARGET pair wins; 2D is the default.
    for (size_t i = 0; i + 1 < pbufferAttribs.size(); i += 2)
        if (pbufferAttribs[i] == pb::TEXTURE_TARGET)
            textureTarget = pbufferAttribs[i + 1];
    GLenum bindingQuery = GL_TEXTURE_BINDING_2D, bindTarget = GL_TEXTURE_2D, imageTarget = GL_TEXTURE_2D;
    if (textureTarget == pb::TEXTURE_CUBE_MAP) {
        bindingQuery = GL_TEXTURE_BINDING_CUBE_MAP;
        bindTarget = GL_TEXTURE_CUBE_MAP;
        imageTarget = GL_TEXTURE_CUBE_MAP_POSITIVE_X;
    } else if (textureTarget == pb::TEXTURE_RECTANGLE) {
        bindingQuery = GL_TEXTURE_BINDING_RECTANGLE;
        bindTarget = imageTarget = GL_TEXTURE_RECTANGLE;
    }
    GLint textureName = 0;
    // Read in the calling context, before activate switches to the pbuffer's.
    glGetIntegerv(bindingQuery, &textureName);
    if (textureName == 0)
        return 0;
    // An inactive pbuffer is deactivated again after the copy.
    const bool wasActive = active;
    activate();
    if (!active)
        return 0;
    // E.g. four components with "float=32" give GL_RGBA16F; fewer than four give an RGB format.
    GLenum internalFormat = numComponents == 4 ? GL_RGBA8 : GL_RGB8;
    if (bitsPerComponent > 8)
        internalFormat = numComponents == 4 ? GL_RGBA16F : GL_RGB16F;
    glBindTexture(bindTarget, static_cast<GLuint>(textureName));
    // Copies width × height pixels from the lower-left corner into level 0.
    glCopyTexImage2D(imageTarget, 0, internalFormat, 0, 0, width, height, 0);
    glBindTexture(bindTarget, 0);
    // Flushed before deactivate switches contexts away from the pbuffer's.
    glFlush();
    if (!wasActive)
        deactivate();
    bound = true;
    return 1;
}

// 0 before a successful initialize; otherwise clears the bound state so the next bind copies
// again.
int PBuffer::release(int) {
    if (!texture)
        return 0;
    if (!bound)
        return 1;
    bound = false;
    return 1;
}

int PBuffer::swapBuffers() {
    if (surface && doubleBuffered)
        return surface->swap() ? 1 : 0;
    return 0;
}

} // namespace tovk
