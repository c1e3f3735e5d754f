// tovk::Matrix: a 4x4 single-precision matrix in OpenGL column-major order, handed to
// glMultMatrixf and shader uniforms unchanged. Products follow the column-vector convention.
#ifndef TOVK_MATRIX_H
#define TOVK_MATRIX_H

#include "tovk/TovkExport.h"

namespace tovk {

class TOVK_API Matrix {
public:
    Matrix();
    explicit Matrix(const float a[4][4]);

    void set(const float a[4][4]);
    void get(float a[4][4]) const;
    float* ptr() { return m; }
    const float* ptr() const { return m; }

    void makeIdentity();
    void makeFrustum(float left, float right, float bottom, float top, float zNear, float zFar);
    void translate(float x, float y, float z);
    void scale(float x, float y, float z);
    void rotate(float angle, float x, float y, float z);
    void preMult(const Matrix& b);  // M = M x B
    void postMult(const Matrix& b); // M = B x M

    void getTranslation(float& x, float& y, float& z) const;
    void getScaling(float& x, float& y, float& z) const;
    void getQuatenion(float& x, float& y, float& z, float& w) const;
    void getRotation(float& angle, float& x, float& y, float& z) const;

private:
    float m[16];
};

} // namespace tovk

#endif
