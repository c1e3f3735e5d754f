/*
 * Builds and combines 4x4 transforms in a flat column-major array, where row r and column c is m[4
 * * c + r]. translate, scale and rotate each build an elementary matrix and right-multiply by it
 * through preMult, so the newest step acts first on a vector, as on the fixed-function matrix
 * stack. The getters read the transform back: translation from the last column, scaling from the
 * diagonal (meaningful only without rotation), and rotation through a quaternion. makeFrustum and
 * rotate leave the matrix unchanged on degenerate input.
 */
#include "tovk/Matrix.h"

#include <cmath>
#include <cstring>

namespace tovk {

Matrix::Matrix() {
    makeIdentity();
}

Matrix::Matrix(const float a[4][4]) {
    set(a);
}

void Matrix::set(const float a[4][4]) {
    std::memcpy(m, a, sizeof m);
}

void Matrix::get(float a[4][4]) const {
    std::memcpy(a, m, sizeof m);
}

void Matrix::makeIdentity() {
    // Indices 0, 5, 10 and 15, the diagonal, are the only ones in 0..15 with i % 5 == 0.
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void Matrix::makeFrustum(float l, float r, float b, float t, float n, float f) {
    if (l == r || b == t || n == f)
        return;
    for (float& v : m)
        v = 0.0f;
    // Same layout as glFrustum: e.g. l = -1, r = 1 and n = 1 give m[0] = 1.
    m[0] = 2.0f * n / (r - l);
    m[5] = 2.0f * n / (t - b);
    m[8] = (r + l) / (r - l);
    m[9] = (t + b) / (t - b);
    m[10] = -(f + n) / (f - n);
    // Row 3 of column 2 copies -z into w for the perspective divide.
    m[11] = -1.0f;
    m[14] = n * f * -2.0f / (f - n);
}

void Matrix::translate(float x, float y, float z) {
    Matrix t;
    // The offset goes in the last column, m[12..14].
    t.m[12] = x;
    t.m[13] = y;
    t.m[14] = z;
    preMult(t);
}

void Matrix::scale(float x, float y, float z) {
    Matrix s;
    s.m[0] = x;
    s.m[5] = y;
    s.m[10] = z;
    preMult(s);
}

void Matrix::rotate(float angle, float x, float y, float z) {
    const float lengthSquared = x * x + y * y + z * z;
    // A zero (or non-finite) axis names no rotation: leave the matrix as it is.
    if (!(lengthSquared > 0.0f) || !std::isfinite(lengthSquared))
        return;
    const float inv = 1.0f / std::sqrt(lengthSquared);
    // Whole turns, truncated toward zero; kept in float so that angles of more turns than an
    // int holds stay defined (below 2^31 turns this equals the integer count).
    const float turns = std::trunc(angle * 0.0027777778f);
    // Degrees become radians within one turn of zero: 450 degrees gives turns = 1 and rad = 7.854
    // - 6.283 ≈ 1.571, a quarter turn.
    const float rad = angle * 0.017453292f - turns * 6.2831855f;
    // The half angle is negated because the matrix below is written transposed from the usual
    // quaternion form; the two cancel, so a positive angle turns counter-clockwise about the axis,
    // as glRotatef does.
    const float h = -rad / 2.0f;
    // Scaling by inv normalises the axis, so (0, 0, 2) acts as (0, 0, 1).
    const float s = std::sin(h) * inv;
    const float qx = x * s, qy = y * s, qz = z * s, qw = std::cos(h);
    const float xx = 2 * qx * qx, yy = 2 * qy * qy, zz = 2 * qz * qz;
    const float xy = 2 * qx * qy, xz = 2 * qx * qz, yz = 2 * qy * qz;
    const float wx = 2 * qw * qx, wy = 2 * qw * qy, wz = 2 * qw * qz;
    Matrix r;
    r.m[0] = 1 - (yy + zz);
    r.m[1] = xy - wz;
    r.m[2] = xz + wy;
    r.m[3] = 0;
    r.m[4] = xy + wz;
    r.m[5] = 1 - (xx + zz);
    r.m[6] = yz - wx;
    r.m[7] = 0;
    r.m[8] = xz - wy;
    r.m[9] = yz + wx;
    r.m[10] = 1 - (xx + yy);
    r.m[11] = 0;
    r.m[12] = r.m[13] = r.m[14] = 0;
    r.m[15] = 1;
    preMult(r);
}

// Works from a copy of the old values, because m is overwritten while it is still being read.
void Matrix::preMult(const Matrix& b) {
    float old[16];
    std::memcpy(old, m, sizeof old);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += old[4 * k + r] * b.m[4 * c + k];
            m[4 * c + r] = sum;
        }
}

// Also works from a copy; here the new matrix acts last on vectors.
void Matrix::postMult(const Matrix& b) {
    float old[16];
    std::memcpy(old, m, sizeof old);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += b.m[4 * k + r] * old[4 * c + k];
            m[4 * c + r] = sum;
        }
}

void Matrix::getTranslation(float& x, float& y, float& z) const {
    x = m[12];
    y = m[13];
    z = m[14];
}

void Matrix::getScaling(float& x, float& y, float& z) const {
    x = m[0];
    y = m[5];
    z = m[10];
}

void Matrix::getQuatenion(float& x, float& y, float& z, float& w) const {
    // For a rotation the diagonal plus one is 4w², so w comes out non-negative. When this is not
    // positive, the largest diagonal entry chooses which component is computed first, which keeps
    // the division away from zero.
    const float trace = m[0] + m[5] + m[10] + 1.0f;
    if (trace > 0.0f) {
        float s = std::sqrt(trace);
        w = 0.5f * s;
        s = 0.5f / s;
        x = (m[6] - m[9]) * s;
        y = (m[8] - m[2]) * s;
        z = (m[1] - m[4]) * s;
        return;
    }
    // next steps x to y, y to z and z to x, naming the other two components.
    static const int next[3] = {1, 2, 0};
    int i = 0;
    if (m[5] > m[0])
        i = 1;
    if (m[10] > m[5 * i])
        i = 2;
    const int j = next[i];
    const int k = next[j];
    float q[3];
    float s = std::sqrt(m[5 * i] - (m[5 * k] + m[5 * j]) + 1.0f);
    q[i] = 0.5f * s;
    // A zero s is left at 0, so w and the other two components come out 0.
    if (s != 0.0f)
        s = 0.5f / s;
    w = (m[4 * j + k] - m[4 * k + j]) * s;
    q[j] = (m[4 * i + j] + m[4 * j + i]) * s;
    q[k] = (m[4 * i + k] + m[4 * k + i]) * s;
    x = q[0];
    y = q[1];
    z = q[2];
}

void Matrix::getRotation(float& angle, float& x, float& y, float& z) const {
    float qx, qy, qz, qw;
    getQuatenion(qx, qy, qz, qw);
    const float len = std::sqrt(qx * qx + qy * qy + qz * qz);
    // The angle is in radians within [0, 2π], not the degrees rotate takes; a zero vector part,
    // meaning no rotation, reports the z axis.
    angle = 2.0f * std::atan2(len, qw);
    if (len == 0.0f) {
        x = 0.0f;
        y = 0.0f;
        z = 1.0f;
    } else {
        x = qx / len;
        y = qy / len;
        z = qz / len;
    }
}

} // namespace tovk
