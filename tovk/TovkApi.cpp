// The flat function interface: thin forwarders onto the bound tovk::Compositor.
#include "tovk/tovk.h"

#include "tovk/Compositor.h"
#include "tovk/CompositorRegistry.h"
#include "tovk/GlContextKind.h"
#include "tovk/HdrCodec.h"

#include <epoxy/gl.h>

namespace {

using tovk::Compositor;
using tovk::CompositorRegistry;

CompositorRegistry& registry() {
    return CompositorRegistry::instance();
}

// The bound compositor, or null after recording TOVK_NO_BOUND_COMPOSITOR.
Compositor* boundOrError() {
    // Used by calls that only read or change compositor settings, which need no current context.
    Compositor* c = registry().bound();
    if (!c)
        registry().setError(TOVK_NO_BOUND_COMPOSITOR);
    return c;
}

// The bound compositor for a call that does OpenGL work: null (after recording
// TOVK_NO_BOUND_COMPOSITOR when nothing is bound) also when no OpenGL context is current on this
// thread, where any OpenGL call would fail; such a call then does nothing.
Compositor* boundForGl() {
    Compositor* c = boundOrError();
    // Without a context this returns null without recording an error, so callers cannot tell that
    // case from a successful no-op.
    return c && tovk::currentGlContextKind() != tovk::GlContextKind::NoContext ? c : nullptr;
}

// Filename getters return this instead of null, so callers can always treat the result as a C
// string.
const char emptyName[] = "";

int renderOneShot(int width, int height, int alpha, int fp, RenderCallback callback, bool (*finish)(Compositor&, void*),
                  void* context) {
    // With no current context this returns 0 without creating a compositor or recording an error.
    if (tovk::currentGlContextKind() == tovk::GlContextKind::NoContext)
        return 0;
    unsigned int id = 0;
    tovkGenCompositors(1, &id);
    // Binding the temporary compositor replaces the previous binding. The earlier binding is not
    // restored when this returns.
    tovkBindCompositor(0, id);
    Compositor* c = registry().bound();
    if (!c) {
        registry().setError(TOVK_NO_BOUND_COMPOSITOR);
    } else {
        // Effects are switched off, and the buffer uses the default render-to-texture method.
        // Alpha and floating point are enabled only when their argument is exactly 1.
        c->setEffectMode(0);
        c->setup(GL_TEXTURE_2D, TOVK_RTT_DEFAULT, width, height, alpha == 1, fp == 1);
        c->beginRender(GL_TEXTURE_2D);
        if (callback)
            callback();
    }
    int result = 0;
    // The callback may bind something else, so the temporary compositor is rebound when it still
    // exists before rendering ends.
    if (registry().contains(id))
        registry().bind(id);
    c = registry().bound();
    if (c) {
        c->endRender(GL_TEXTURE_2D);
        c->drawCompositedResult();
        // The one-shot call returns 1 only when finish succeeds, after the render has ended and
        // the result has been drawn.
        result = finish(*c, context) ? 1 : 0;
    } else {
        registry().setError(TOVK_NO_BOUND_COMPOSITOR);
    }
    // Deleting the temporary compositor also clears the binding.
    registry().remove(id);
    return result;
}

} // namespace

extern "C" {

void tovkInit(void) {
    // A compositor still bound counts as already initialised. The error is recorded and the
    // registry is left as it is.
    if (registry().bound()) {
        registry().setError(TOVK_ALREADY_INITIALIZED);
        return;
    }
    tovk::registerHdrCodec();
    registry().clear();
}

void tovkDestroy(void) {
    registry().clear();
}

void tovkGenCompositors(int count, unsigned int* ids) {
    if (!ids)
        return;
    // A count of 0 or less writes nothing. Otherwise ids must hold count entries, each receiving a
    // fresh id.
    for (int i = 0; i < count; ++i)
        ids[i] = registry().generate();
}

void tovkDeleteCompositors(int count, const unsigned int* ids) {
    if (!ids)
        return;
    for (int i = 0; i < count; ++i)
        registry().remove(ids[i]);
}

int tovkIsCompositor(unsigned int id) {
    return registry().contains(id) ? 1 : 0;
}

void tovkBindCompositor(unsigned int target, unsigned int id) {
    // Only target 0 is accepted. Any other target is ignored without recording an error.
    if (target != 0)
        return;
    registry().bind(id);
}

int tovkGetError(void) {
    return registry().takeError();
}

void tovkSetError(int code) {
    registry().setError(code);
}

void tovkSetupBuffer(unsigned int target, int type, int width, int height, int alpha, int fp) {
    if (Compositor* c = boundForGl())
        c->setup(target, type, width, height, alpha == 1, fp == 1);
}

unsigned int tovkGetTextureTarget(void) {
    Compositor* c = boundOrError();
    return c ? c->getTarget() : 0;
}

int tovkGetBufferType(void) {
    Compositor* c = boundOrError();
    return c ? c->getBufferType() : 0;
}

int tovkGetBufferWidth(void) {
    Compositor* c = boundOrError();
    return c ? c->getBufferWidth() : 0;
}

int tovkGetBufferHeight(void) {
    Compositor* c = boundOrError();
    return c ? c->getBufferHeight() : 0;
}

int tovkHasAlpha(void) {
    Compositor* c = boundOrError();
    return c && c->hasAlpha() ? 1 : 0;
}

int tovkIsFPBuffer(void) {
    Compositor* c = boundOrError();
    return c && c->isFPBuffer() ? 1 : 0;
}

void tovkViewport(float x, float y, float width, float height) {
    if (Compositor* c = boundOrError())
        c->setViewport(x, y, width, height);
}

float tovkGetRenderX(void) {
    Compositor* c = boundOrError();
    return c ? c->getX() : 0.0f;
}

float tovkGetRenderY(void) {
    Compositor* c = boundOrError();
    return c ? c->getY() : 0.0f;
}

float tovkGetRenderWidth(void) {
    Compositor* c = boundOrError();
    // With nothing bound, the size and scale getters report 1 rather than 0, and the offsets
    // report 0.
    return c ? c->getWidth() : 1.0f;
}

float tovkGetRenderHeight(void) {
    Compositor* c = boundOrError();
    return c ? c->getHeight() : 1.0f;
}

static void setCapability(int capability, bool on) {
    Compositor* c = boundOrError();
    if (!c)
        return;
    switch (capability) {
    case TOVK_COMPOSITOR: c->setEnabled(on); break;
    case TOVK_BLEND: c->setBlendEnabled(on); break;
    case TOVK_MESH_DISTORTION: c->setMeshDistortion(on); break;
    case TOVK_MODELVIEW_MATRIX: c->setModelViewMatrixEnabled(on); break;
    case TOVK_PROJECTION_MATRIX: c->setProjectionMatrixEnabled(on); break;
    case TOVK_ANTIALIAS_DISTORTION: c->setAntialiasDistortion(on); break;
    // An unknown capability is ignored without recording an error. tovkIsEnabled reports 0 for it.
    default: break;
    }
}

void tovkEnable(int capability) {
    setCapability(capability, true);
}

void tovkDisable(int capability) {
    setCapability(capability, false);
}

int tovkIsEnabled(int capability) {
    Compositor* c = boundOrError();
    if (!c)
        return 0;
    bool on = false;
    switch (capability) {
    case TOVK_COMPOSITOR: on = c->getEnabled(); break;
    case TOVK_BLEND: on = c->getBlendEnabled(); break;
    case TOVK_MESH_DISTORTION: on = c->isMeshDistortion(); break;
    case TOVK_MODELVIEW_MATRIX: on = c->getModelViewMatrixEnabled(); break;
    case TOVK_PROJECTION_MATRIX: on = c->getProjectionMatrixEnabled(); break;
    case TOVK_ANTIALIAS_DISTORTION: on = c->isAntialiasDistortion(); break;
    default: break;
    }
    return on ? 1 : 0;
}

void tovkBeginRender(unsigned int target) {
    if (Compositor* c = boundForGl())
        c->beginRender(target);
}

void tovkEndRender(unsigned int target, int draw) {
    if (Compositor* c = boundForGl()) {
        c->endRender(target);
        // A nonzero draw flag also draws the composited result right after rendering ends.
        if (draw)
            c->drawCompositedResult();
    }
}

void tovkDrawCompositedResult(void) {
    if (Compositor* c = boundForGl())
        c->drawCompositedResult();
}

void tovkSetRotation(float degrees) {
    if (Compositor* c = boundOrError())
        c->setRotation(degrees);
}

float tovkGetRotation(void) {
    Compositor* c = boundOrError();
    return c ? c->getRotation() : 0.0f;
}

void tovkSetScale(float sx, float sy) {
    if (Compositor* c = boundOrError())
        c->setScale(sx, sy);
}

float tovkGetScaleX(void) {
    Compositor* c = boundOrError();
    return c ? c->getScaleX() : 1.0f;
}

float tovkGetScaleY(void) {
    Compositor* c = boundOrError();
    return c ? c->getScaleY() : 1.0f;
}

void tovkSetFlip(unsigned int flip) {
    if (Compositor* c = boundOrError())
        c->setFlip(flip);
}

unsigned int tovkGetFlip(void) {
    Compositor* c = boundOrError();
    return c ? c->getFlip() : 0u;
}

static tovk::Matrix matrixFrom(const float* values) {
    float a[4][4];
    // The flat array is read in row order, so values[4] becomes a[1][0].
    for (int i = 0; i < 16; ++i)
        a[i / 4][i % 4] = values[i];
    return tovk::Matrix(a);
}

static void copyOut(const tovk::Matrix& m, float* values) {
    // Copies the 16 floats in the matrix's own storage order, as ptr() exposes them.
    for (int i = 0; i < 16; ++i)
        values[i] = m.ptr()[i];
}

void tovkSetModelViewMatrix(const float* matrix) {
    Compositor* c = boundOrError();
    // A null array is ignored silently, as are null output pointers in the getters below.
    if (c && matrix)
        c->setModelViewMatrix(matrixFrom(matrix));
}

void tovkGetModelViewMatrix(float* matrix) {
    Compositor* c = boundOrError();
    if (c && matrix)
        copyOut(c->getModelViewMatrix(), matrix);
}

void tovkGetModelViewTranslation(float* x, float* y, float* z) {
    Compositor* c = boundOrError();
    if (c && x && y && z)
        c->getModelViewTranslation(*x, *y, *z);
}

void tovkGetModelViewRotation(float* angle, float* x, float* y, float* z) {
    Compositor* c = boundOrError();
    if (c && angle && x && y && z)
        c->getModelViewRotation(*angle, *x, *y, *z);
}

void tovkGetModelViewQuatenion(float* x, float* y, float* z, float* w) {
    Compositor* c = boundOrError();
    if (c && x && y && z && w)
        c->getModelViewQuatenion(*x, *y, *z, *w);
}

void tovkGetModelViewScaling(float* x, float* y, float* z) {
    Compositor* c = boundOrError();
    if (c && x && y && z)
        c->getModelViewScaling(*x, *y, *z);
}

void tovkSetProjectionMatrix(const float* matrix) {
    Compositor* c = boundOrError();
    if (c && matrix)
        c->setProjectionMatrix(matrixFrom(matrix));
}

void tovkGetProjectionMatrix(float* matrix) {
    Compositor* c = boundOrError();
    if (c && matrix)
        copyOut(c->getProjectionMatrix(), matrix);
}

void tovkSetProjectionFrustum(const float* frustum) {
    Compositor* c = boundOrError();
    if (c && frustum)
        c->setProjectionFrustum(frustum);
}

void tovkGetProjectionFrustum(float* frustum) {
    Compositor* c = boundOrError();
    if (c && frustum)
        c->getProjectionFrustum(frustum);
}

int tovkLoadMatrixFile(const char* path) {
    Compositor* c = boundOrError();
    return c && c->loadMatrixFile(path) ? 1 : 0;
}

void tovkSetEffectMode(unsigned int mode) {
    if (Compositor* c = boundOrError())
        c->setEffectMode(mode);
}

unsigned int tovkGetEffectMode(void) {
    Compositor* c = boundOrError();
    return c ? c->getEffectMode() : 0u;
}

void tovkSetDistortionMap(const char* path) {
    if (Compositor* c = boundOrError())
        c->setDistortionMap(path);
}

const char* tovkGetDistortionMapFileName(void) {
    Compositor* c = boundOrError();
    return c ? c->getDistortionMapFileName() : emptyName;
}

void tovkSetDistortionMeshResolution(int columns, int rows) {
    if (Compositor* c = boundOrError())
        c->setDistortionMeshResolution(columns, rows);
}

int tovkGetHorizontalResolutionOfDisotrtionMesh(void) {
    Compositor* c = boundOrError();
    return c ? c->getHorizontalResolutionOfDisotrtionMesh() : 0;
}

void tovkSetBlendMap(const char* path) {
    if (Compositor* c = boundOrError())
        c->setBlendMap(path);
}

const char* tovkGetBlendMapFileName(void) {
    Compositor* c = boundOrError();
    return c ? c->getBlendMapFileName() : emptyName;
}

void tovkSetGamma(float gamma) {
    if (Compositor* c = boundOrError())
        c->setGamma(gamma);
}

float tovkGetGamma(void) {
    Compositor* c = boundOrError();
    return c ? c->getGamma() : 1.0f;
}

void tovkSetExposure(float exposure) {
    if (Compositor* c = boundOrError())
        c->setExposure(exposure);
}

float tovkGetExposure(void) {
    Compositor* c = boundOrError();
    return c ? c->getExposure() : 1.0f;
}

void tovkSetColorMatrix(const float* matrix) {
    Compositor* c = boundOrError();
    if (c && matrix)
        c->setColorMatrix(matrixFrom(matrix));
}

void tovkGetColorMatrix(float* matrix) {
    Compositor* c = boundOrError();
    if (c && matrix)
        copyOut(c->getColorMatrix(), matrix);
}

int tovkSaveBuffer(const char* path) {
    // Saving and reading back the buffer touch OpenGL, so both need a bound compositor and a
    // current context; otherwise they return 0.
    Compositor* c = boundForGl();
    return c && c->saveBuffer(path) ? 1 : 0;
}

int tovkGetBuffer(unsigned char* destination) {
    Compositor* c = boundForGl();
    return c && c->getBuffer(destination) ? 1 : 0;
}

int tovkBeginUseRenderedTexture(void) {
    Compositor* c = boundForGl();
    if (!c)
        return 0;
    // Returns 1 whenever a compositor is bound and a context is current, regardless of what
    // beginUseTexture does.
    c->beginUseTexture();
    return 1;
}

int tovkEndUseRenderedTexture(void) {
    Compositor* c = boundForGl();
    if (!c)
        return 0;
    c->endUseTexture();
    return 1;
}

int tovkActivateShaders(void) {
    Compositor* c = boundForGl();
    if (!c)
        return 0;
    c->activateShaders();
    return 1;
}

int tovkDeactivateShaders(void) {
    Compositor* c = boundForGl();
    if (!c)
        return 0;
    c->deactivateShaders();
    return 1;
}

int tovkRenderToFile(const char* path, int width, int height, int alpha, int fp, RenderCallback callback) {
    // The path travels through the void* context. The const_cast only fits it to that parameter,
    // and the lambda reads it back as const char*.
    return renderOneShot(
        width, height, alpha, fp, callback,
        [](Compositor& c, void* p) { return c.saveBuffer(static_cast<const char*>(p)); }, const_cast<char*>(path));
}

int tovkRenderToBuffer(unsigned char* destination, int width, int height, int alpha, int fp, RenderCallback callback) {
    return renderOneShot(
        width, height, alpha, fp, callback,
        [](Compositor& c, void* p) { return c.getBuffer(static_cast<unsigned char*>(p)); }, destination);
}

} // extern "C"
