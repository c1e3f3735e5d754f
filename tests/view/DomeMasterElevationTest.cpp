// The dome master is an equidistant fisheye: a point at elevation e lies at radius
// (90 - e) / 90 of the disc radius. A picture with a thin ring at the radius of 30 degrees
// (red) and one at 60 degrees (green) must show each ring at its elevation in the camera
// view, whatever the azimuth, and at its radius in the flat layout.
#include "tests/view/RendererFixture.h"

#include <cmath>
#include <sstream>

using namespace viewtest;

namespace {

constexpr int PictureSize = 512;
constexpr double RingHalfWidth = 6.0; // picture pixels, about 2.1 degrees

struct Ring {
    float elevation;
    Rgb colour;
};
const Ring Rings[] = {{30.0f, Red}, {60.0f, Green}};

double radiusOfElevation(double elevation, double discRadius) {
    return discRadius * (90.0 - elevation) / 90.0;
}

std::string writeRingPicture() {
    static std::string path;
    if (path.empty()) {
        path = testFolder() + "/rings.png";
        writeImage(path, PictureSize, PictureSize, [](int x, int y) {
            const double half = PictureSize / 2.0;
            const double r = std::hypot(x + 0.5 - half, y + 0.5 - half);
            if (r > half)
                return Cyan;
            for (const Ring& ring : Rings)
                if (std::abs(r - radiusOfElevation(ring.elevation, half)) <= RingHalfWidth)
                    return ring.colour;
            return Grey;
        });
    }
    return path;
}

class DomeMasterElevation : public RendererFixture {
protected:
    void SetUp() override {
        RendererFixture::SetUp();
        ASSERT_TRUE(renderer->loadDomeMaster(writeRingPicture()));
    }
};

TEST_F(DomeMasterElevation, CameraLookingAtTheRingsElevationHasItInTheCentre) {
    renderer->setRenderMode(RenderMode::Camera);
    for (const Ring& ring : Rings) {
        for (const float azimuth : {0.0f, 45.0f, 90.0f, 150.0f, 180.0f, -90.0f, -30.0f}) {
            struct Look {
                float offset; // degrees above the ring's elevation
                Rgb expected;
            };
            // The ring is about 4 degrees wide: a degree off it still shows, 4.5 degrees off
            // the grey between the rings does.
            const Look looks[] = {{0, ring.colour}, {1, ring.colour}, {-1, ring.colour}, {4.5f, Grey}, {-4.5f, Grey}};
            for (const Look& look : looks) {
                lookAt(ring.elevation + look.offset, azimuth, 30.0f);
                drawFrame();
                EXPECT_TRUE(near(centre(), look.expected, 12))
                    << "ring at " << ring.elevation << ", looking at elevation " << ring.elevation + look.offset
                    << ", azimuth " << azimuth << ": " << describe(centre());
            }
        }
    }
}

TEST_F(DomeMasterElevation, FlatLayoutShowsTheRingsAtTheirRadiusInTheCentredSquare) {
    // A wide surface: the disc fills the centred 384 x 384 square, x = 64 .. 447.
    gl.resize(512, 384);
    renderer->resize(512, 384);
    renderer->setRenderMode(RenderMode::DomeMaster);
    renderer->draw(-1, -1);
    const double cx = 256.0, cy = 192.0, discRadius = 192.0;
    for (const Ring& ring : Rings) {
        const double radius = radiusOfElevation(ring.elevation, discRadius);
        for (int degrees = 0; degrees < 360; degrees += 45) {
            const double a = degrees * 3.14159265358979 / 180.0;
            struct Sample {
                double radius;
                Rgb expected;
            };
            // The ring is 9 screen pixels wide here.
            const Sample samples[] = {{radius, ring.colour}, {radius + 10, Grey}, {radius - 10, Grey}};
            for (const Sample& s : samples) {
                const int x = static_cast<int>(std::floor(cx + s.radius * std::cos(a)));
                const int y = static_cast<int>(std::floor(cy + s.radius * std::sin(a)));
                EXPECT_TRUE(near(gl.pixelFromTop(x, y), s.expected, 12))
                    << "ring at " << ring.elevation << ", angle " << degrees << ", radius " << s.radius << " (" << x
                    << ", " << y << "): " << describe(gl.pixelFromTop(x, y));
            }
        }
    }
    // Left and right of the square: background.
    EXPECT_TRUE(near(gl.pixelFromTop(40, 192), Black)) << describe(gl.pixelFromTop(40, 192));
    EXPECT_TRUE(near(gl.pixelFromTop(470, 192), Black)) << describe(gl.pixelFromTop(470, 192));
}

} // namespace
