#include "tovk/Compositor.h"

#include "tovk/CompositorShaderSource.h"
#include "tovk/ContextBound.h"
#include "tovk/GlContextKind.h"
#include "tovk/MapGeometry.h"
#include "tovk/MapImage.h"
#include "tovk/MapUpload.h"
#include "tovk/MatrixFile.h"
#include "tovk/RTTBuffer.h"
#include "tovk/ShaderProgram.h"
#include "tovk/tovk.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

namespace tovk {

struct Compositor::GlObjects {
    ContextBound<wexaUtil::GlProgram> program;
    ContextBound<wexaUtil::GlTexture> distortionTexture;
    ContextBound<wexaUtil::GlDisplayLists> meshList;
    ContextBound<wexaUtil::GlTexture> blendTexture;
    ContextBound<wexaUtil::GlDisplayLists> blendList; // the blend map's quads, less its all-white tiles
};

namespace {

// The largest texture side of the current context: the largest map that can be drawn.
int maxTextureSize() {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    return maxSize;
}

// A viewport value truncated toward zero; values no int can hold (a NaN or a huge fraction from
// the host) are clamped rather than converted with undefined results.
GLint truncateToGlInt(double value) {
    if (!(value == value))
        return 0;
    const double limit = 2147483647.0;
    return static_cast<GLint>(std::max(-limit, std::min(limit, value)));
}

} // namespace

Compositor::Compositor() : buffer(std::make_unique<RTTBuffer>()), gl(std::make_unique<GlObjects>()) {}

// The GL objects are deleted while a context is current and forgotten otherwise.
Compositor::~Compositor() {
    finishOpenRender();
    gl.reset();
    buffer.reset();
}

unsigned int Compositor::getProgram() const {
    return gl->program->get();
}

void Compositor::finishOpenRender() {
    if (rendering && currentGlContextKind() != GlContextKind::NoContext)
        endRender(renderTarget);
    rendering = false;
}

void Compositor::setup(unsigned int target, int type, int w, int h, bool alpha, bool fp) {
    finishOpenRender();
    buffer->init(target, type, w, h, alpha, fp);
    buildShader();
}

bool Compositor::shaderDistortion() const {
    return (effectMode & TOVK_EFFECT_DISTORTION) != 0 && !meshDistortion;
}

std::string Compositor::getFragmentSource() const {
    return compositorFragmentSource(effectMode, shaderDistortion(), antialiasDistortion,
                                    buffer->getTarget() == GL_TEXTURE_2D);
}

void Compositor::buildShader() {
    // Without a current context the program is built when it is next used.
    if (currentGlContextKind() == GlContextKind::NoContext) {
        programOutdated = true;
        return;
    }
    programOutdated = false;
    gl->program->reset();
    const std::string fragment = getFragmentSource();
    *gl->program = createShader(compositorVertexSource(), fragment.c_str());
}

void Compositor::beginRender(unsigned int target) {
    if (!enabled || rendering)
        return;
    rendering = true;
    renderTarget = target;
    buffer->beginRenderToTexture(target);
    pushedProjection = projectionEnabled;
    pushedModelView = modelViewEnabled;
    if (pushedProjection) {
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glMultMatrixf(projection.ptr());
        glMatrixMode(GL_MODELVIEW);
    }
    if (pushedModelView) {
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glMultMatrixf(modelView.ptr());
    }
}

void Compositor::endRender(unsigned int target) {
    if (!rendering)
        return;
    rendering = false;
    if (pushedModelView) {
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }
    if (pushedProjection) {
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }
    buffer->endRenderToTexture(target);
}

void Compositor::drawQuad(bool mapOrientation) const {
    glBegin(GL_QUADS);
    if (mapOrientation) {
        // The map's first stored row (t = 0) at the top edge.
        glTexCoord2f(0, 0);
        glVertex3f(-0.5f, -0.5f, -1.0f);
        glTexCoord2f(1, 0);
        glVertex3f(0.5f, -0.5f, -1.0f);
        glTexCoord2f(1, 1);
        glVertex3f(0.5f, 0.5f, -1.0f);
        glTexCoord2f(0, 1);
        glVertex3f(-0.5f, 0.5f, -1.0f);
    } else {
        // The buffer's bottom row (t = 0) at the bottom edge.
        glTexCoord2f(0, 1);
        glVertex3f(-0.5f, -0.5f, -1.0f);
        glTexCoord2f(1, 1);
        glVertex3f(0.5f, -0.5f, -1.0f);
        glTexCoord2f(1, 0);
        glVertex3f(0.5f, 0.5f, -1.0f);
        glTexCoord2f(0, 0);
        glVertex3f(-0.5f, 0.5f, -1.0f);
    }
    glEnd();
}

void Compositor::drawCompositedResult() {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // The result is drawn on texture unit 0, where the quad's texture coordinates go and the
    // shader samples it, whichever unit the host left active (the attributes restore it).
    glActiveTexture(GL_TEXTURE0);
    buffer->beginUseTexture();

    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glViewport(truncateToGlInt(viewport[0] + static_cast<double>(viewport[2]) * x),
               truncateToGlInt(viewport[1] + static_cast<double>(viewport[3]) * y),
               truncateToGlInt(static_cast<double>(viewport[2]) * width),
               truncateToGlInt(static_cast<double>(viewport[3]) * height));

    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-0.5, 0.5, 0.5, -0.5, 0.01, 100.0);
    glMatrixMode(GL_MODELVIEW);

    if (rotation != 0.0f)
        glRotatef(rotation, 0, 0, 1);
    if (scaleX != 1.0f || scaleY != 1.0f)
        glScalef(scaleX, scaleY, 1);
    if (flip & TOVK_FLIP_HORIZONTAL)
        glScalef(-1, 1, 1);
    if (flip & TOVK_FLIP_VERTICAL)
        glScalef(1, -1, 1);

    const GLenum target = buffer->getTarget();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(target);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);

    activateShaders();

    if (blendEnabled) {
        glColor4f(1, 1, 1, 1);
        // Blending an opaque result onto the window gives the result itself; leaving it out
        // saves reading the window back for every pixel.
        if (resultIsOpaque()) {
            glDisable(GL_BLEND);
        } else {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
    } else {
        glDisable(GL_BLEND);
    }

    const bool distortion = (effectMode & TOVK_EFFECT_DISTORTION) != 0;
    if (distortion && meshDistortion && *gl->meshList) {
        glPushMatrix();
        glTranslatef(-0.5f, -0.5f, -1.0f);
        glCallList(gl->meshList->base());
        glPopMatrix();
    } else {
        drawQuad(false);
    }

    deactivateShaders();

    if (distortion && *gl->blendTexture) {
        // The window is multiplied by the blend map.
        if (target != GL_TEXTURE_2D) {
            glDisable(target);
            glEnable(GL_TEXTURE_2D);
        }
        glBindTexture(GL_TEXTURE_2D, gl->blendTexture->get());
        glEnable(GL_BLEND);
        glBlendFunc(GL_DST_COLOR, GL_ZERO);
        // The map's quad, less the tiles where it is white (multiplying by 1 changes nothing).
        glCallList(gl->blendList->base());
    }

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    buffer->endUseTexture();
    glPopAttrib();
}

bool Compositor::resultIsOpaque() const {
    if (buffer->hasAlpha())
        return false;
    // Without an alpha channel every path yields alpha 1 (colour (1, 1, 1, 1) under the fixed
    // pipeline, exposure and gamma keep alpha 1); only the colour matrix's bottom row can
    // change it while the program runs.
    const bool programRuns = effectMode != 0 && !((effectMode & TOVK_EFFECT_DISTORTION) && meshDistortion);
    if (!programRuns || !(effectMode & TOVK_EFFECT_COLORMATRIX) || !*gl->program)
        return true;
    const float* m = colorMatrix.ptr();
    return m[3] == 0.0f && m[7] == 0.0f && m[11] == 0.0f && m[15] == 1.0f;
}

void Compositor::activateShaders() {
    if (effectMode == 0 || ((effectMode & TOVK_EFFECT_DISTORTION) && meshDistortion))
        return;
    if (programOutdated)
        buildShader();
    const GLhandleARB handle = gl->program->get();
    glUseProgramObjectARB(handle);
    if (!handle)
        return;
    glUniform1iARB(glGetUniformLocationARB(handle, "textureImage"), 0);
    if (effectMode & TOVK_EFFECT_DISTORTION) {
        glUniform1iARB(glGetUniformLocationARB(handle, "textureDistortion"), 1);
        // Make sure the map is on unit 1 even if the host used that unit in between; the
        // host's active unit stays as it was.
        if (*gl->distortionTexture) {
            GLint activeUnit = GL_TEXTURE0;
            glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, gl->distortionTexture->get());
            glActiveTexture(static_cast<GLenum>(activeUnit));
        }
    }
    if (effectMode & TOVK_EFFECT_HDR) {
        glUniform4fvARB(glGetUniformLocationARB(handle, "exposure"), 1, exposure);
        glUniform4fvARB(glGetUniformLocationARB(handle, "gamma"), 1, gamma);
    }
    if (effectMode & TOVK_EFFECT_COLORMATRIX)
        glUniformMatrix4fvARB(glGetUniformLocationARB(handle, "colorMatrix"), 1, GL_FALSE, colorMatrix.ptr());
}

void Compositor::deactivateShaders() {
    if (effectMode == 0 || ((effectMode & TOVK_EFFECT_DISTORTION) && meshDistortion))
        return;
    glUseProgramObjectARB(0);
}

void Compositor::beginUseTexture() {
    buffer->beginUseTexture();
}
void Compositor::endUseTexture() {
    buffer->endUseTexture();
}
bool Compositor::isUsingTexture() const {
    return buffer->isUsingTexture();
}
unsigned int Compositor::getTarget() const {
    return buffer->getTarget();
}
int Compositor::getBufferType() const {
    return buffer->getType();
}
int Compositor::getBufferWidth() const {
    return buffer->getWidth();
}
int Compositor::getBufferHeight() const {
    return buffer->getHeight();
}
bool Compositor::hasAlpha() const {
    return buffer->hasAlpha();
}
bool Compositor::isFPBuffer() const {
    return buffer->isFPBuffer();
}
bool Compositor::getBuffer(unsigned char* dst) {
    return buffer->getBuffer(dst);
}
bool Compositor::saveBuffer(const char* path) {
    return buffer->saveBuffer(path);
}

void Compositor::setViewport(float vx, float vy, float w, float h) {
    x = vx;
    y = vy;
    width = w;
    height = h;
}

void Compositor::setScale(float sx, float sy) {
    scaleX = sx;
    scaleY = sy;
}

void Compositor::getModelViewTranslation(float& tx, float& ty, float& tz) const {
    modelView.getTranslation(tx, ty, tz);
}
void Compositor::getModelViewRotation(float& angle, float& ax, float& ay, float& az) const {
    modelView.getRotation(angle, ax, ay, az);
}
void Compositor::getModelViewQuatenion(float& qx, float& qy, float& qz, float& qw) const {
    modelView.getQuatenion(qx, qy, qz, qw);
}
void Compositor::getModelViewScaling(float& sx, float& sy, float& sz) const {
    modelView.getScaling(sx, sy, sz);
}

void Compositor::setProjectionFrustum(const float f[6]) {
    for (int i = 0; i < 6; ++i)
        frustum[i] = f[i];
    projection.makeFrustum(f[0], f[1], f[2], f[3], f[4], f[5]);
}

void Compositor::getProjectionFrustum(float f[6]) const {
    for (int i = 0; i < 6; ++i)
        f[i] = frustum[i];
}

bool Compositor::loadMatrixFile(const char* path) {
    return MatrixFile::load(path, *this);
}

void Compositor::setEffectMode(unsigned int mode) {
    if (mode == effectMode)
        return;
    effectMode = mode;
    buildShader();
}

void Compositor::setGamma(float g) {
    gamma[0] = gamma[1] = gamma[2] = g;
    gamma[3] = 1.0f;
}

void Compositor::setExposure(float e) {
    exposure[0] = exposure[1] = exposure[2] = e;
    exposure[3] = 1.0f;
}

bool Compositor::setDistortionMap(const char* path) {
    distortionMapFileName = path ? path : "";
    if (currentGlContextKind() == GlContextKind::NoContext)
        return false;
    MapImage map;
    if (!map.load(path, maxTextureSize()))
        return false;

    if (!meshDistortion) {
        glActiveTexture(GL_TEXTURE1);
        glEnable(GL_TEXTURE_2D);
        gl->distortionTexture->reset();
        *gl->distortionTexture = createMapTexture(map);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glDisable(GL_TEXTURE_2D);
        glActiveTexture(GL_TEXTURE0);
        return static_cast<bool>(*gl->distortionTexture);
    }

    gl->meshList->reset();
    *gl->meshList = compileDistortionMesh(buildDistortionMesh(map, meshColumns, meshRows));
    return true;
}

bool Compositor::setBlendMap(const char* path) {
    blendMapFileName = path ? path : "";
    if (currentGlContextKind() == GlContextKind::NoContext)
        return false;
    MapImage map;
    if (!map.load(path, maxTextureSize()))
        return false;
    gl->blendTexture->reset();
    *gl->blendTexture = createMapTexture(map);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The blend pass covers only the tiles that are not white; positions and texture
    // coordinates are those of the full quad, so every covered pixel samples the map as before.
    gl->blendList->reset();
    *gl->blendList = compileBlendQuads(buildBlendQuads(map));
    return true;
}

void Compositor::setMeshDistortion(bool b) {
    if (b == meshDistortion)
        return;
    meshDistortion = b;
    buildShader();
    setDistortionMap(distortionMapFileName.c_str());
}

void Compositor::setAntialiasDistortion(bool b) {
    if (b == antialiasDistortion)
        return;
    antialiasDistortion = b;
    buildShader();
    setDistortionMap(distortionMapFileName.c_str());
}

void Compositor::setDistortionMeshResolution(int columns, int rows) {
    // 0 (and any other count below one cell) means the default. The map encodes positions with
    // 12 bits an axis, so a mesh finer than 4096 cells a side shows nothing more; capping it
    // keeps an absurd request from building a list without end.
    const int maxCells = 4096;
    if (columns <= 0)
        columns = 64;
    if (rows <= 0)
        rows = 64;
    columns = std::min(columns, maxCells);
    rows = std::min(rows, maxCells);
    if (!meshDistortion)
        return;
    if (columns == meshColumns && rows == meshRows)
        return;
    meshColumns = columns;
    meshRows = rows;
    // Rebuild whatever form of the map is loaded, so the mesh takes the new resolution.
    if (*gl->distortionTexture || *gl->meshList)
        setDistortionMap(distortionMapFileName.c_str());
}

} // namespace tovk
