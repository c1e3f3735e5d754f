/*
 * Builds the pictures the view tests load and the common renderer setup. The colour map splits a
 * 256-pixel square into a zenith disc, four sectors and a grey outside. The write functions put
 * PNGs into the test folder and return the path to load. SetUp makes the renderer once the GL
 * context is confirmed, and TearDown releases it before the fixture's context goes.
 */
#include "tests/view/RendererFixture.h"

#include <cmath>

namespace viewtest {

// u and v run from -0.5 to 0.5 about the centre. For example, pixel (128, 250) gives u ≈ 0.002 and
// v ≈ 0.479, so r < 0.5 and |v| ≥ |u| with v > 0, which makes it red.
Rgb domeMasterColour(int x, int y) {
    const double u = (x + 0.5) / 256.0 - 0.5;
    const double v = (y + 0.5) / 256.0 - 0.5; // downwards
    const double r = std::sqrt(u * u + v * v);
    if (r > 0.5)
        return Grey;
    if (r < 0.08)
        return Magenta;
    if (std::abs(v) >= std::abs(u))
        return v > 0 ? Red : Green;
    return u > 0 ? Blue : Yellow;
}

std::string writeDomeMaster() {
    const std::string path = testFolder() + "/sectors.png";
    // The static flag means only the first call in a process writes the file; later calls return
    // the same path.
    static bool written = false;
    if (!written) {
        writeImage(path, 256, 256, domeMasterColour);
        written = true;
    }
    return path;
}

std::string writeCubeFaces(const std::string& stem) {
    const char* faces[] = {"front", "back", "left", "right", "top", "bottom"};
    const Rgb colours[] = {Red, Green, Blue, Yellow, Magenta, Cyan};
    for (int i = 0; i < 6; ++i) {
        const Rgb c = colours[i];
        writeImage(testFolder() + "/" + stem + "@" + faces[i] + ".png", 64, 64, [c](int, int) { return c; });
    }
    return testFolder() + "/" + stem + "@front.png";
}

std::string writePanorama() {
    const std::string path = testFolder() + "/band.png";
    writeImage(path, 256, 64, [](int, int y) { return y >= 28 && y <= 35 ? Cyan : Grey; });
    return path;
}

void RendererFixture::SetUp() {
    ASSERT_TRUE(gl.ok()) << "no GL context";
    renderer = std::make_unique<DomeRenderer>();
    renderer->resize(gl.width(), gl.height());
    // The small mesh resolution keeps mesh drawing cheap for the 128-pixel buffer.
    renderer->setMeshResolution(64);
    hideOverlays();
}

void RendererFixture::TearDown() {
    renderer.reset(); // while the context is current
}

void RendererFixture::hideOverlays() {
    DomeOverlay& o = renderer->overlay();
    o.setScreenVisible(false);
    o.setWorldVisible(false);
    o.setHorizonVisible(false);
    o.setSafeAreaVisible(false);
    o.setMaskVisible(false);
}

} // namespace viewtest
