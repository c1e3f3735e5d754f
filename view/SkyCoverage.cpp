#include "view/SkyCoverage.h"

#include "tovk/Matrix.h"
#include "view/GlslProgram.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace wexaMedia {

namespace {

constexpr double Pi = 3.14159265358979323846;

// The inverse of a 4 x 4 matrix (column-major, by cofactors); false when it has none.
bool invert(const double m[16], double out[16]) {
    double inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] -
              m[8] * m[2] * m[5];
    const double determinant = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    if (std::abs(determinant) < 1e-300)
        return false;
    for (int i = 0; i < 16; ++i)
        out[i] = inv[i] / determinant;
    return true;
}

// The sphere seen from inside: the dome (y >= 0) is what the rays that rise reach, when the
// eye is on the horizon's plane (the usual place, the dome's centre): the part of the
// viewport on one side of a line. Anywhere else the whole viewport.
void drawSphereCoverage(const double mvp[16], const double modelView[16]) {
    double inverse[16], modelViewInverse[16];
    if (!invert(mvp, inverse) || !invert(modelView, modelViewInverse) || std::abs(modelViewInverse[15]) < 1e-12 ||
        std::abs(modelViewInverse[13] / modelViewInverse[15]) > 1e-9) {
        drawViewportQuad();
        return;
    }
    // The near-plane point under a pixel (x, y in normalised device coordinates), as the
    // program finds it: its height Y and weight W are linear in x and y, and the ray from the
    // eye rises where Y / W > 0.
    const auto height = [&](double x, double y) { return inverse[1] * x + inverse[5] * y - inverse[9] + inverse[13]; };
    const auto weight = [&](double x, double y) { return inverse[3] * x + inverse[7] * y - inverse[11] + inverse[15]; };
    const std::array<std::array<double, 2>, 4> corners = {{{-1.0, -1.0}, {1.0, -1.0}, {1.0, 1.0}, {-1.0, 1.0}}};
    int positive = 0;
    for (const auto& c : corners)
        positive += weight(c[0], c[1]) > 0.0 ? 1 : 0;
    if (positive != 0 && positive != 4) {
        drawViewportQuad();
        return;
    }
    const double sign = positive == 4 ? 1.0 : -1.0;
    // Kept: sign x height >= -spare, the spare a hundredth of the viewport across the line.
    const double gradient = std::hypot(inverse[1], inverse[5]);
    const auto side = [&](const std::array<double, 2>& c) { return sign * height(c[0], c[1]) + 0.01 * gradient; };
    // The viewport's square clipped by that line.
    std::vector<std::array<double, 2>> polygon;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const auto& a = corners[i];
        const auto& b = corners[(i + 1) % corners.size()];
        const double sa = side(a), sb = side(b);
        if (sa >= 0.0)
            polygon.push_back(a);
        if ((sa >= 0.0) != (sb >= 0.0)) {
            const double t = sa / (sa - sb);
            polygon.push_back({a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])});
        }
    }
    if (polygon.size() < 3)
        return; // nothing of the dome in view
    glBegin(GL_TRIANGLE_FAN);
    for (const auto& v : polygon)
        glVertex2d(v[0], v[1]);
    glEnd();
}

// The rows of the unwrapped sphere (0 at +90 degrees of latitude, 1 at -90) where a layout
// has sky while the view is not turned in elevation: a dome master above the horizon, the
// horizon band between its elevations, the whole sphere otherwise.
void unwrappedRows(const SkyProgram::Parameters& p, double& top, double& bottom) {
    top = 0.0;
    bottom = 1.0;
    if (p.elevationDeg != 0.0f)
        return;
    if (p.layout == SkyLayout::DomeMaster) {
        bottom = 0.5;
    } else if (p.layout == SkyLayout::Panorama) {
        // The band's rows 0 to 1 span these elevations (as the program maps them).
        const double highest = (0.5 + p.panoramaVerticalOffset) * p.panoramaVerticalScale * Pi;
        const double lowest = (p.panoramaVerticalOffset - 0.5) * p.panoramaVerticalScale * Pi;
        top = std::clamp(0.5 - highest / Pi, 0.0, 1.0);
        bottom = std::clamp(0.5 - lowest / Pi, 0.0, 1.0);
    }
}

// The dome-master disc (a polygon around the unit circle), or the rows of the unwrapped
// sphere where the layout has sky, through flat matrices.
void drawFlatCoverage(const SkyProgram::Parameters& parameters, const double mvp[16]) {
    // Flat: the plane's x and y alone give the pixel (depth does not move it, no perspective).
    const bool flat = std::abs(mvp[8]) < 1e-6 && std::abs(mvp[9]) < 1e-6 && std::abs(mvp[11]) < 1e-6 &&
                      std::abs(mvp[3]) < 1e-6 && std::abs(mvp[7]) < 1e-6 && std::abs(mvp[15]) > 1e-6;
    if (!flat) {
        drawViewportQuad();
        return;
    }
    const auto vertex = [&](double x, double y) {
        glVertex2d((mvp[0] * x + mvp[4] * y + mvp[12]) / mvp[15], (mvp[1] * x + mvp[5] * y + mvp[13]) / mvp[15]);
    };
    glBegin(GL_TRIANGLE_FAN);
    if (parameters.projection == SkyProgram::Projection::Disc) {
        // Around the unit circle, with a little to spare: every pixel whose centre lies in
        // the disc is inside.
        constexpr int Corners = 64;
        const double radius = 1.001 / std::cos(Pi / Corners);
        for (int i = 0; i < Corners; ++i) {
            const double angle = 2.0 * Pi * i / Corners;
            vertex(radius * std::cos(angle), radius * std::sin(angle));
        }
    } else {
        double top = 0.0, bottom = 1.0;
        unwrappedRows(parameters, top, bottom);
        // A few pixels to spare at the edges.
        const double spare = 0.002;
        vertex(-spare, top - spare);
        vertex(1.0 + spare, top - spare);
        vertex(1.0 + spare, bottom + spare);
        vertex(-spare, bottom + spare);
    }
    glEnd();
}

} // namespace

void drawSkyCoverage(const SkyProgram::Parameters& parameters) {
    float projection[4][4], modelView[4][4];
    glGetFloatv(GL_PROJECTION_MATRIX, &projection[0][0]);
    glGetFloatv(GL_MODELVIEW_MATRIX, &modelView[0][0]);
    tovk::Matrix product(projection);
    product.preMult(tovk::Matrix(modelView));
    double mvp[16], m[16];
    std::copy(product.ptr(), product.ptr() + 16, mvp);
    std::copy(&modelView[0][0], &modelView[0][0] + 16, m);
    if (parameters.projection == SkyProgram::Projection::Sphere) {
        drawSphereCoverage(mvp, m);
        return;
    }
    drawFlatCoverage(parameters, mvp);
}

} // namespace wexaMedia
