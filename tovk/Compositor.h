// tovk::Compositor: corrects one projector's picture. The host renders its frame into the
// compositor's render-to-texture buffer; drawCompositedResult then draws that texture into a
// sub-rectangle of the viewport, warped by a distortion map (shader or mesh), multiplied by an
// edge-blend map and corrected by exposure, gamma and a colour matrix.
#ifndef TOVK_COMPOSITOR_H
#define TOVK_COMPOSITOR_H

#include "tovk/Matrix.h"
#include "tovk/TovkExport.h"

#include <memory>
#include <string>

namespace tovk {

class RTTBuffer;

class TOVK_API Compositor {
public:
    Compositor();
    virtual ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    void setup(unsigned int target, int type, int width, int height, bool alpha, bool fp);
    void beginRender(unsigned int target);
    void endRender(unsigned int target);
    void drawCompositedResult();
    void activateShaders();
    void deactivateShaders();

    void beginUseTexture();
    void endUseTexture();
    bool isUsingTexture() const;
    unsigned int getTarget() const;
    int getBufferType() const;
    int getBufferWidth() const;
    int getBufferHeight() const;
    bool hasAlpha() const;
    bool isFPBuffer() const;
    bool getBuffer(unsigned char* dst);
    bool saveBuffer(const char* path);
    RTTBuffer& getRTTBuffer() { return *buffer; }

    void setViewport(float x, float y, float w, float h);
    float getX() const { return x; }
    float getY() const { return y; }
    float getWidth() const { return width; }
    float getHeight() const { return height; }
    void setEnabled(bool b) { enabled = b; }
    bool getEnabled() const { return enabled; }
    void setBlendEnabled(bool b) { blendEnabled = b; }
    bool getBlendEnabled() const { return blendEnabled; }
    void setRotation(float degrees) { rotation = degrees; }
    float getRotation() const { return rotation; }
    void setScale(float sx, float sy);
    float getScaleX() const { return scaleX; }
    float getScaleY() const { return scaleY; }
    void setFlip(unsigned int bits) { flip = bits; }
    unsigned int getFlip() const { return flip; }

    void setModelViewMatrixEnabled(bool b) { modelViewEnabled = b; }
    bool getModelViewMatrixEnabled() const { return modelViewEnabled; }
    void setModelViewMatrix(const Matrix& m) { modelView = m; }
    Matrix getModelViewMatrix() const { return modelView; }
    void getModelViewTranslation(float& tx, float& ty, float& tz) const;
    void getModelViewRotation(float& angle, float& ax, float& ay, float& az) const;
    void getModelViewQuatenion(float& qx, float& qy, float& qz, float& qw) const;
    void getModelViewScaling(float& sx, float& sy, float& sz) const;
    void setProjectionMatrixEnabled(bool b) { projectionEnabled = b; }
    bool getProjectionMatrixEnabled() const { return projectionEnabled; }
    void setProjectionMatrix(const Matrix& m) { projection = m; }
    Matrix getProjectionMatrix() const { return projection; }
    void setProjectionFrustum(const float f[6]);
    void getProjectionFrustum(float f[6]) const;
    bool loadMatrixFile(const char* path);

    void setEffectMode(unsigned int mode);
    unsigned int getEffectMode() const { return effectMode; }
    void setGamma(float g);
    float getGamma() const { return gamma[0]; }
    void setExposure(float e);
    float getExposure() const { return exposure[0]; }
    void setColorMatrix(const Matrix& m) { colorMatrix = m; }
    Matrix getColorMatrix() const { return colorMatrix; }

    bool setDistortionMap(const char* path);
    const char* getDistortionMapFileName() const { return distortionMapFileName.c_str(); }
    bool setBlendMap(const char* path);
    const char* getBlendMapFileName() const { return blendMapFileName.c_str(); }
    void setMeshDistortion(bool b);
    bool isMeshDistortion() const { return meshDistortion; }
    void setAntialiasDistortion(bool b);
    bool isAntialiasDistortion() const { return antialiasDistortion; }
    void setDistortionMeshResolution(int columns, int rows);
    int getHorizontalResolutionOfDisotrtionMesh() const { return meshColumns; }
    int getVerticalResolutionOfDisotrtionMesh() const { return meshRows; }

    unsigned int getProgram() const;
    // The fragment source of the current effect settings (what buildShader compiles).
    std::string getFragmentSource() const;

protected:
    void buildShader();
    void drawQuad(bool mapOrientation) const;

private:
    bool shaderDistortion() const;
    // Ends an open render before the buffer is remade or the compositor goes away.
    void finishOpenRender();
    bool resultIsOpaque() const;

    std::unique_ptr<RTTBuffer> buffer;
    bool enabled = true;
    // An open render (between beginRender and endRender) and what its begin pushed, so that
    // the end undoes exactly that, whatever was switched in between.
    bool rendering = false;
    unsigned int renderTarget = 0;
    bool pushedProjection = false;
    bool pushedModelView = false;
    float x = 0.0f, y = 0.0f, width = 1.0f, height = 1.0f;
    bool blendEnabled = true;
    float rotation = 0.0f;
    float scaleX = 1.0f, scaleY = 1.0f;
    unsigned int flip = 0;
    bool modelViewEnabled = false;
    Matrix modelView;
    bool projectionEnabled = false;
    Matrix projection;
    float frustum[6] = {0, 0, 0, 0, 0, 0};
    unsigned int effectMode = 0xFFFFFFFFu;
    float gamma[4] = {1, 1, 1, 1};
    float exposure[4] = {1, 1, 1, 1};
    Matrix colorMatrix;
    bool programOutdated = false; // settings changed while no context was current
    bool meshDistortion = true;
    int meshColumns = 64, meshRows = 64;
    bool antialiasDistortion = false;
    std::string distortionMapFileName;
    std::string blendMapFileName;
    // The program, the distortion and blend textures and the display lists of the mesh and the
    // blend quads (defined with the implementation).
    struct GlObjects;
    std::unique_ptr<GlObjects> gl;
};

} // namespace tovk

#endif
