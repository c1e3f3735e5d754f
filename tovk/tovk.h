/*
 * libtovk: the projector-correction compositor.
 *
 * A flat function interface in the style of OpenGL: generate compositor ids, bind one, and every
 * further call acts on the bound compositor. The host renders its frame between tovkBeginRender and
 * tovkEndRender; the compositor then draws it to the current viewport warped by a distortion map,
 * multiplied by an edge-blend map and colour corrected. Every call runs on the thread whose OpenGL
 * context is current. Matrices are 16 floats in OpenGL (column-major) order.
 */
#ifndef TOVK_TOVK_H
#define TOVK_TOVK_H

#include "tovk/TovkExport.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Error codes, read and cleared by tovkGetError. */
#define TOVK_NO_ERROR 0
#define TOVK_NO_BOUND_COMPOSITOR 1
#define TOVK_ALREADY_INITIALIZED 2

/* Render-to-texture methods. */
typedef enum TOVK_RTT {
    TOVK_RTT_DEFAULT = 0, /* the buffer picks TOVK_RTT_FBO */
    TOVK_RTT_READPIXEL = 1,
    TOVK_RTT_COPYSUBTEX = 2,
    TOVK_RTT_PBUFFER = 3,
    TOVK_RTT_PBUFFER_RTT = 4,
    TOVK_RTT_FBO = 5
} TOVK_RTT;

/* Swap-interval modes of the statistics overlay. */
typedef enum TOVK_VSYNC {
    TOVK_VSYNC_DEFAULT = 0, /* left as the driver has it */
    TOVK_VSYNC_LOCKED = 1,
    TOVK_VSYNC_FREE = 2
} TOVK_VSYNC;

/* Capabilities for tovkEnable, tovkDisable and tovkIsEnabled. */
#define TOVK_COMPOSITOR 0
#define TOVK_BLEND 1
#define TOVK_MESH_DISTORTION 2
#define TOVK_MODELVIEW_MATRIX 3
#define TOVK_PROJECTION_MATRIX 4
#define TOVK_ANTIALIAS_DISTORTION 5

/* Effect-mode bits for tovkSetEffectMode. */
#define TOVK_EFFECT_DISTORTION 1u
#define TOVK_EFFECT_HDR 2u
#define TOVK_EFFECT_COLORMATRIX 4u

/* Flip bits for tovkSetFlip. */
#define TOVK_FLIP_HORIZONTAL 1u
#define TOVK_FLIP_VERTICAL 2u

typedef void (*RenderCallback)(void);

/* Registry and life cycle. */
TOVK_API void tovkInit(void);
TOVK_API void tovkDestroy(void);
TOVK_API void tovkGenCompositors(int count, unsigned int* ids);
TOVK_API void tovkDeleteCompositors(int count, const unsigned int* ids);
TOVK_API int tovkIsCompositor(unsigned int id);
TOVK_API void tovkBindCompositor(unsigned int target, unsigned int id);
TOVK_API int tovkGetError(void);
TOVK_API void tovkSetError(int code);

/* Per-compositor calls: with nothing bound they set TOVK_NO_BOUND_COMPOSITOR. */
TOVK_API void tovkSetupBuffer(unsigned int target, int type, int width, int height, int alpha, int fp);
TOVK_API unsigned int tovkGetTextureTarget(void);
TOVK_API int tovkGetBufferType(void);
TOVK_API int tovkGetBufferWidth(void);
TOVK_API int tovkGetBufferHeight(void);
TOVK_API int tovkHasAlpha(void);
TOVK_API int tovkIsFPBuffer(void);

TOVK_API void tovkViewport(float x, float y, float width, float height);
TOVK_API float tovkGetRenderX(void);
TOVK_API float tovkGetRenderY(void);
TOVK_API float tovkGetRenderWidth(void);
TOVK_API float tovkGetRenderHeight(void);

TOVK_API void tovkEnable(int capability);
TOVK_API void tovkDisable(int capability);
TOVK_API int tovkIsEnabled(int capability);

TOVK_API void tovkBeginRender(unsigned int target);
TOVK_API void tovkEndRender(unsigned int target, int draw);
TOVK_API void tovkDrawCompositedResult(void);

TOVK_API void tovkSetRotation(float degrees);
TOVK_API float tovkGetRotation(void);
TOVK_API void tovkSetScale(float sx, float sy);
TOVK_API float tovkGetScaleX(void);
TOVK_API float tovkGetScaleY(void);
TOVK_API void tovkSetFlip(unsigned int flip);
TOVK_API unsigned int tovkGetFlip(void);

TOVK_API void tovkSetModelViewMatrix(const float* matrix);
TOVK_API void tovkGetModelViewMatrix(float* matrix);
TOVK_API void tovkGetModelViewTranslation(float* x, float* y, float* z);
TOVK_API void tovkGetModelViewRotation(float* angle, float* x, float* y, float* z);
TOVK_API void tovkGetModelViewQuatenion(float* x, float* y, float* z, float* w);
TOVK_API void tovkGetModelViewScaling(float* x, float* y, float* z);
TOVK_API void tovkSetProjectionMatrix(const float* matrix);
TOVK_API void tovkGetProjectionMatrix(float* matrix);
TOVK_API void tovkSetProjectionFrustum(const float* frustum);
TOVK_API void tovkGetProjectionFrustum(float* frustum);
TOVK_API int tovkLoadMatrixFile(const char* path);

TOVK_API void tovkSetEffectMode(unsigned int mode);
TOVK_API unsigned int tovkGetEffectMode(void);
TOVK_API void tovkSetDistortionMap(const char* path);
TOVK_API const char* tovkGetDistortionMapFileName(void);
TOVK_API void tovkSetDistortionMeshResolution(int columns, int rows);
TOVK_API int tovkGetHorizontalResolutionOfDisotrtionMesh(void);
TOVK_API void tovkSetBlendMap(const char* path);
TOVK_API const char* tovkGetBlendMapFileName(void);
TOVK_API void tovkSetGamma(float gamma);
TOVK_API float tovkGetGamma(void);
TOVK_API void tovkSetExposure(float exposure);
TOVK_API float tovkGetExposure(void);
TOVK_API void tovkSetColorMatrix(const float* matrix);
TOVK_API void tovkGetColorMatrix(float* matrix);

TOVK_API int tovkSaveBuffer(const char* path);
TOVK_API int tovkGetBuffer(unsigned char* destination);
TOVK_API int tovkBeginUseRenderedTexture(void);
TOVK_API int tovkEndUseRenderedTexture(void);
TOVK_API int tovkActivateShaders(void);
TOVK_API int tovkDeactivateShaders(void);

/* One-shot rendering through a temporary compositor. */
TOVK_API int tovkRenderToFile(const char* path, int width, int height, int alpha, int fp, RenderCallback callback);
TOVK_API int tovkRenderToBuffer(unsigned char* destination, int width, int height, int alpha, int fp,
                                RenderCallback callback);

#ifdef __cplusplus
}
#endif

#endif
