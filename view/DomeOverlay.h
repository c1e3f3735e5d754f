#pragma once
// Everything the dome view draws over the content: the screen grid (turns with the dome
// tilt), the world grid, the horizon, the safe-area frame and the mask that covers all but
// a window of the dome in the background colour. Holds the overlay settings; draws with
// fixed-function GL in the current model-view frame.
#include <array>

class DomeOverlay {
public:
    using Color = std::array<float, 4>; // r, g, b, a in 0..1

    DomeOverlay() = default;
    virtual ~DomeOverlay() = default;

    // Drawing (GL context current). drawOverlays runs the whole sequence in order.
    void drawOverlays() const;
    void drawGrid(bool screen) const; // screen grid when true, world grid otherwise
    void drawHorizon() const;
    void drawSafeArea() const;
    void drawMask() const;

    void setScreenVisible(bool on) { screenVisible_ = on; }
    bool screenVisible() const { return screenVisible_; }
    void setWorldVisible(bool on) { worldVisible_ = on; }
    bool worldVisible() const { return worldVisible_; }
    void setHorizonVisible(bool on) { horizonVisible_ = on; }
    bool horizonVisible() const { return horizonVisible_; }
    void setSafeAreaVisible(bool on) { safeAreaVisible_ = on; }
    bool safeAreaVisible() const { return safeAreaVisible_; }
    void setMaskVisible(bool on) { maskVisible_ = on; }
    bool maskVisible() const { return maskVisible_; }

    void setRadius(float r) { radius_ = r; }
    float radius() const { return radius_; }
    void setTiltAngle(float degrees) { tiltAngle_ = degrees; }
    float tiltAngle() const { return tiltAngle_; }
    void setAzimuthResolution(int n) { azimuthResolution_ = n; }
    int azimuthResolution() const { return azimuthResolution_; }
    void setElevationResolution(int n) { elevationResolution_ = n; }
    int elevationResolution() const { return elevationResolution_; }
    void setSegmentsPerCell(int n) { segmentsPerCell_ = n; }
    int segmentsPerCell() const { return segmentsPerCell_; }

    void setScreenColor(float r, float g, float b) { setRgb(screenColor_, r, g, b); }
    void setScreenAlpha(float a) { screenColor_[3] = a; }
    const Color& screenColor() const { return screenColor_; }
    void setWorldColor(float r, float g, float b) { setRgb(worldColor_, r, g, b); }
    void setWorldAlpha(float a) { worldColor_[3] = a; }
    const Color& worldColor() const { return worldColor_; }
    void setSafeAreaColor(float r, float g, float b) { setRgb(safeAreaColor_, r, g, b); }
    void setSafeAreaAlpha(float a) { safeAreaColor_[3] = a; }
    const Color& safeAreaColor() const { return safeAreaColor_; }

    void setSafeAreaAzimuth(float degrees) { safeAreaAzimuth_ = degrees; }
    float safeAreaAzimuth() const { return safeAreaAzimuth_; }
    void setSafeAreaElevation(float degrees) { safeAreaElevation_ = degrees; }
    float safeAreaElevation() const { return safeAreaElevation_; }
    void setSafeAreaWidth(float degrees) { safeAreaWidth_ = degrees; }
    float safeAreaWidth() const { return safeAreaWidth_; }
    void setSafeAreaHeight(float degrees) { safeAreaHeight_ = degrees; }
    float safeAreaHeight() const { return safeAreaHeight_; }

    // Mask window offset and half-size, in grid cells.
    void setMaskAzimuth(int cells) { maskAzimuth_ = static_cast<float>(cells); }
    float maskAzimuth() const { return maskAzimuth_; }
    void setMaskElevation(int cells) { maskElevation_ = static_cast<float>(cells); }
    float maskElevation() const { return maskElevation_; }
    void setMaskWidth(int cells) { maskWidth_ = static_cast<float>(cells); }
    float maskWidth() const { return maskWidth_; }
    void setMaskHeight(int cells) { maskHeight_ = static_cast<float>(cells); }
    float maskHeight() const { return maskHeight_; }
    // True: the mask turns with the tilt like the screen grid.
    void setMaskOnScreen(bool on) { maskOnScreen_ = on; }
    bool maskOnScreen() const { return maskOnScreen_; }

    // Copy of the renderer's background colour; the mask's colour.
    void setBackgroundColor(float r, float g, float b) { setRgb(backgroundColor_, r, g, b); }
    void setBackgroundAlpha(float a) { backgroundColor_[3] = a; }
    const Color& backgroundColor() const { return backgroundColor_; }

private:
    static void setRgb(Color& c, float r, float g, float b) {
        c[0] = r;
        c[1] = g;
        c[2] = b;
    }

    bool screenVisible_ = true;
    bool worldVisible_ = true;
    bool horizonVisible_ = true;
    bool safeAreaVisible_ = true;
    bool maskVisible_ = true;
    float radius_ = 1.0f;
    float tiltAngle_ = 0.0f;
    int azimuthResolution_ = 36;
    int elevationResolution_ = 9;
    int segmentsPerCell_ = 4;
    Color screenColor_{1.0f, 1.0f, 1.0f, 0.5f};
    Color worldColor_{1.0f, 0.0f, 0.0f, 0.25f};
    Color safeAreaColor_{1.0f, 1.0f, 0.0f, 0.5f};
    float safeAreaAzimuth_ = 0.0f;
    float safeAreaElevation_ = 45.0f;
    float safeAreaWidth_ = 60.0f;
    float safeAreaHeight_ = 60.0f;
    float maskAzimuth_ = 0.0f;
    float maskElevation_ = 0.0f;
    float maskWidth_ = 4.0f;
    float maskHeight_ = 4.0f;
    bool maskOnScreen_ = false;
    Color backgroundColor_{0.0f, 0.0f, 0.0f, 1.0f};
};
