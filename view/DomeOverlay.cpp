/*
 * Draws the dome overlays in immediate-mode GL: a world grid and horizon ring in the dome's frame,
 * a screen grid turned by the tilt angle, a safe-area rectangle, and a mask painting the
 * background colour over the sphere with an optional window. drawOverlays fixes the order and
 * frame of each; the line drawers save and restore state through a scoped helper, while the mask
 * saves attributes itself.
 */
#include "view/DomeOverlay.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

namespace {
constexpr double Pi = 3.14159265358979323846;

// Saves all attributes and the model-view matrix and turns off what would hide or tint a
// line overlay; the destructor restores both.
class LineOverlayState {
public:
    explicit LineOverlayState(bool lightingOff) {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glMatrixMode(GL_MODELVIEW);
        // The matrix mode stays at model-view, so the rotations in drawSafeArea act on the pushed
        // matrix and are undone by the destructor.
        glPushMatrix();
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_RECTANGLE_ARB);
        glDisable(GL_TEXTURE_CUBE_MAP);
        if (lightingOff)
            glDisable(GL_LIGHTING);
    }
    ~LineOverlayState() {
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glPopAttrib();
    }
    LineOverlayState(const LineOverlayState&) = delete;
    LineOverlayState& operator=(const LineOverlayState&) = delete;
};

void setColor(const DomeOverlay::Color& c) {
    glColor4f(c[0], c[1], c[2], c[3]);
}
} // namespace

void DomeOverlay::drawOverlays() const {
    // Blend factors are set once for all overlays; whether blending is on is left to the current
    // state, except in drawMask, which enables it.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    drawGrid(false);
    drawHorizon();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // The screen grid, and the mask when maskOnScreen_ is set, follow the tilt; the world grid,
    // horizon and safe area do not.
    glRotatef(-tiltAngle_, 1.0f, 0.0f, 0.0f);
    drawGrid(true);
    if (maskOnScreen_)
        drawMask();
    glPopMatrix();
    if (!maskOnScreen_)
        drawMask();
    drawSafeArea();
}

void DomeOverlay::drawGrid(bool screen) const {
    if (!(screen ? screenVisible_ : worldVisible_))
        return;
    const int a = azimuthResolution_;
    const int e = elevationResolution_;
    const int s = segmentsPerCell_;
    if (a <= 0 || e <= 0 || s <= 0)
        return;
    LineOverlayState state(false);
    glLineWidth(1.0f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    setColor(screen ? screenColor_ : worldColor_);

    // Each cell edge is cut into s segments: a = 12, e = 6, s = 4 gives 72 strips of 2s + 1 = 9
    // vertices.
    const double dPhi = 2.0 * Pi / (a * s);
    const double dTheta = (Pi / 2.0) / (e * s);
    const float r = radius_;
    auto point = [r](double phi, double theta) {
        const auto x = static_cast<float>(std::cos(theta) * std::cos(phi));
        const auto y = static_cast<float>(std::sin(theta));
        const auto z = static_cast<float>(std::cos(theta) * std::sin(phi));
        // Normals point toward the centre, where the viewer sits, since the grid leaves lighting
        // as it was.
        glNormal3f(-x, -y, -z);
        glVertex3f(r * x, r * y, r * z);
    };
    for (int h = 0; h < e; ++h) {
        for (int i = 1; i <= a; ++i) {
            // Each strip draws one cell's meridian edge and lower ring edge; the meridian part
            // stops one step short so the shared corner comes from the ring part only.
            glBegin(GL_LINE_STRIP);
            // Down the meridian from the top of the band...
            for (int j = 0; j < s; ++j)
                point(-i * s * dPhi, ((h + 1) * s - j) * dTheta);
            // ...then along the band's lower ring to the next meridian.
            for (int j = 0; j <= s; ++j)
                point(-(i * s - j) * dPhi, h * s * dTheta);
            glEnd();
        }
    }
}

void DomeOverlay::drawHorizon() const {
    if (!horizonVisible_)
        return;
    const int steps = azimuthResolution_ * segmentsPerCell_;
    if (steps <= 0)
        return;
    LineOverlayState state(false);
    glLineWidth(1.0f);
    setColor(worldColor_);
    const double dPhi = 2.0 * Pi / steps;
    glBegin(GL_LINE_STRIP);
    for (int k = 0; k < steps; ++k) {
        const double phi = -k * dPhi;
        glVertex3f(radius_ * static_cast<float>(std::cos(phi)), 0.0f, radius_ * static_cast<float>(std::sin(phi)));
    }
    glEnd();
}

void DomeOverlay::drawSafeArea() const {
    if (!safeAreaVisible_)
        return;
    LineOverlayState state(true);
    glLineWidth(3.0f);
    setColor(safeAreaColor_);
    const double degToHalfRad = Pi / 360.0; // half of a full angle given in degrees
    const float larger = std::max(safeAreaWidth_, safeAreaHeight_);
    // Width 90, height 60, radius 1: f = cos 45 = 0.707, d = 0.707, e = 0.707 * tan 30 = 0.408;
    // the midpoints of the sides spanning the larger angle touch the sphere.
    const double f = radius_ * std::cos(larger * degToHalfRad);
    const auto d = static_cast<float>(f * std::tan(safeAreaWidth_ * degToHalfRad));
    const auto e = static_cast<float>(f * std::tan(safeAreaHeight_ * degToHalfRad));
    const auto z = static_cast<float>(-f);
    // GL applies the later rotation to vertices first: elevation about x, then azimuth about y.
    glRotatef(-safeAreaAzimuth_, 0.0f, 1.0f, 0.0f);
    glRotatef(safeAreaElevation_, 1.0f, 0.0f, 0.0f);
    glBegin(GL_LINE_LOOP);
    glVertex3f(-d, -e, z);
    glVertex3f(d, -e, z);
    glVertex3f(d, e, z);
    glVertex3f(-d, e, z);
    glEnd();
}

void DomeOverlay::drawMask() const {
    if (!maskVisible_)
        return;
    const int a = azimuthResolution_;
    const int e = elevationResolution_;
    if (a <= 0 || e <= 0)
        return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // The mask is seen from inside the sphere: both faces are drawn so that it covers the
    // dome whatever the culling state of the render mode.
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_RECTANGLE_ARB);
    glDisable(GL_TEXTURE_CUBE_MAP);
    // Alpha 1 with the blend factors set in drawOverlays replaces whatever lies below.
    glColor4f(backgroundColor_[0], backgroundColor_[1], backgroundColor_[2], 1.0f);
    glEnable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.1f, 4.0f);

    const int rows = 2 * e;
    const double dPhi = 2.0 * Pi / a;
    const double dTheta = Pi / rows;
    const int half = e;
    const bool cutWindow = maskWidth_ != 0.0f && maskHeight_ != 0.0f;
    // Column a/2 (integer) sits at phi = -pi/2, the -z direction, since phi starts at -3pi/2;
    // maskAzimuth_ shifts the window centre in columns.
    const float centre = static_cast<float>(a / 2) + maskAzimuth_;
    for (int i = 0; i < rows; ++i) {
        const double theta0 = i * dTheta - Pi / 2.0;
        const double theta1 = (i + 1) * dTheta - Pi / 2.0;
        // With e = 6, elevation 0 and height 1: 4 < i < 7, so rows 5 and 6, either side of the
        // horizon, hold the window.
        const bool windowRow = cutWindow && half + maskElevation_ - maskHeight_ - 1.0f < static_cast<float>(i) &&
                               static_cast<float>(i) < half + maskElevation_ + maskHeight_;
        glBegin(GL_QUAD_STRIP);
        bool open = true;
        for (int j = 0; j <= a; ++j) {
            if (windowRow) {
                // The strip ends after column centre - width and restarts at centre + width, so
                // centre 12 and width 2 stop at 10 and resume at 14; edges are found by exact
                // equality, so they must land on column indices.
                if (open && static_cast<float>(j - 1) == centre - maskWidth_) {
                    glEnd();
                    open = false;
                }
                if (!open && static_cast<float>(j) == centre + maskWidth_) {
                    glBegin(GL_QUAD_STRIP);
                    open = true;
                }
            }
            if (!open)
                continue;
            const double phi = j * dPhi - 3.0 * Pi / 2.0;
            glVertex3f(static_cast<float>(std::cos(theta0) * std::cos(phi)), static_cast<float>(std::sin(theta0)),
                       static_cast<float>(std::cos(theta0) * std::sin(phi)));
            glVertex3f(static_cast<float>(std::cos(theta1) * std::cos(phi)), static_cast<float>(std::sin(theta1)),
                       static_cast<float>(std::cos(theta1) * std::sin(phi)));
        }
        if (open)
            glEnd();
    }
    glPopAttrib();
}
