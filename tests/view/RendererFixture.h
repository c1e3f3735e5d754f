#pragma once
// Test fixture: a GL context with a 128 x 128 off-screen frame buffer and a DomeRenderer
// made while that context is current, with its overlays off, a small mesh resolution and
// the test pictures written once per process.
#include "view/DomeRenderer.h"
#include "tests/support/EglOffscreen.h"
#include "tests/view/ViewTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace viewtest {

// A 256 x 256 dome master: zenith disc magenta, then four quadrants around the centre
// (bottom red, top green, right blue, left yellow), grey outside the fisheye circle.
Rgb domeMasterColour(int x, int y);
// Six single-colour cube faces: front red, back green, left blue, right yellow, top magenta,
// bottom cyan. Returns the name of the front face.
std::string writeCubeFaces(const std::string& stem);
// A 256 x 64 panorama, grey with a cyan band over rows 28 to 35 (its middle rows).
std::string writePanorama();
std::string writeDomeMaster();

class RendererFixture : public ::testing::Test {
protected:
    static constexpr int Size = 128;

    void SetUp() override;
    void TearDown() override;

    // Draws one frame at the frame buffer's size.
    void drawFrame() { renderer->draw(gl.width(), gl.height()); }
    void lookAt(float angleX, float angleY, float zoom = 60.0f) { renderer->setCameraAngles(angleX, angleY, zoom); }
    void hideOverlays();
    EglOffscreen::Rgba centre() const { return gl.pixel(gl.width() / 2, gl.height() / 2); }

    EglOffscreen gl{Size, Size};
    std::unique_ptr<DomeRenderer> renderer;
};

} // namespace viewtest
