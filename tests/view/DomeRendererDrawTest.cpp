// Pictures drawn by the dome renderer in each render mode, read back from the frame buffer.
#include "tests/view/RendererFixture.h"

using namespace viewtest;

namespace {

struct Look {
    float angleX;
    float angleY;
    Rgb expected;
    const char* what;
};

class DomeRendererDraw : public RendererFixture {};

TEST_F(DomeRendererDraw, CameraModeShowsEachDomeMasterSectorInItsDirection) {
    ASSERT_TRUE(renderer->loadDomeMaster(writeDomeMaster()));
    renderer->setRenderMode(RenderMode::Camera);
    const Look looks[] = {
        {20, 0, Red, "front"},    {20, 90, Yellow, "left"},   {20, -90, Blue, "right"},
        {20, 180, Green, "back"}, {90, 0, Magenta, "zenith"},
    };
    for (const Look& look : looks) {
        lookAt(look.angleX, look.angleY);
        drawFrame();
        EXPECT_TRUE(near(centre(), look.expected)) << look.what << ": " << describe(centre());
    }
    // Below the horizon there is no dome: the background shows.
    lookAt(-30, 0);
    drawFrame();
    EXPECT_TRUE(near(centre(), Black)) << describe(centre());
}

TEST_F(DomeRendererDraw, DomeMasterModeShowsThePictureUprightInTheDisc) {
    ASSERT_TRUE(renderer->loadDomeMaster(writeDomeMaster()));
    renderer->setRenderMode(RenderMode::DomeMaster);
    drawFrame();
    // The screen shows the picture as it is: each sample has the picture's colour there.
    const int samples[][2] = {{64, 20}, {64, 108}, {20, 64}, {108, 64}, {64, 64}, {40, 30}, {90, 100}};
    for (const auto& s : samples) {
        const Rgb expected = domeMasterColour(s[0] * 2, s[1] * 2);
        EXPECT_TRUE(near(gl.pixelFromTop(s[0], s[1]), expected))
            << s[0] << "," << s[1] << ": " << describe(gl.pixelFromTop(s[0], s[1]));
    }
    // Outside the disc: background.
    EXPECT_TRUE(near(gl.pixelFromTop(2, 2), Black));
}

TEST_F(DomeRendererDraw, CubeFaceModeShowsTheDomeInEachFace) {
    ASSERT_TRUE(renderer->loadDomeMaster(writeDomeMaster()));
    renderer->setRenderMode(RenderMode::CubeFace);
    struct FaceCase {
        CubeFace face;
        int x, yFromTop;
        Rgb expected;
    };
    const FaceCase cases[] = {
        {CubeFace::Front, 64, 30, Red},  {CubeFace::Back, 64, 30, Green},  {CubeFace::Left, 64, 30, Yellow},
        {CubeFace::Right, 64, 30, Blue}, {CubeFace::Top, 64, 64, Magenta}, {CubeFace::Bottom, 64, 64, Black},
    };
    for (const FaceCase& c : cases) {
        renderer->setCubeFace(c.face);
        drawFrame();
        EXPECT_TRUE(near(gl.pixelFromTop(c.x, c.yFromTop), c.expected))
            << "face " << static_cast<int>(c.face) << ": " << describe(gl.pixelFromTop(c.x, c.yFromTop));
    }
}

TEST_F(DomeRendererDraw, CubeFaceViewportIsTheCentredSquareOfAWideSurface) {
    ASSERT_TRUE(renderer->loadDomeMaster(writeDomeMaster()));
    gl.resize(1280, 720);
    renderer->resize(1280, 720);
    renderer->setRenderMode(RenderMode::CubeFace);
    renderer->setCubeFace(CubeFace::Front);
    renderer->draw(-1, -1);
    // The face fills x = 280 .. 999; above its horizon the dome shows.
    EXPECT_TRUE(near(gl.pixelFromTop(278, 100), Black)) << describe(gl.pixelFromTop(278, 100));
    EXPECT_FALSE(near(gl.pixelFromTop(282, 100), Black)) << describe(gl.pixelFromTop(282, 100));
    EXPECT_FALSE(near(gl.pixelFromTop(997, 100), Black)) << describe(gl.pixelFromTop(997, 100));
    EXPECT_TRUE(near(gl.pixelFromTop(1002, 100), Black)) << describe(gl.pixelFromTop(1002, 100));
    EXPECT_TRUE(near(gl.pixelFromTop(640, 200), Red)) << describe(gl.pixelFromTop(640, 200));
}

TEST_F(DomeRendererDraw, CubeMapShowsEachFaceColourOnItsFace) {
    ASSERT_TRUE(renderer->loadCubeMap(writeCubeFaces("colours")));
    EXPECT_EQ(renderer->sourceKind(), wexaMedia::SourceKind::CubicImage);

    renderer->setRenderMode(RenderMode::Camera);
    const Look looks[] = {
        {20, 0, Red, "front"},      {20, 180, Green, "back"}, {20, 90, Blue, "left"},
        {20, -90, Yellow, "right"}, {90, 0, Magenta, "top"},
    };
    for (const Look& look : looks) {
        lookAt(look.angleX, look.angleY);
        drawFrame();
        EXPECT_TRUE(near(centre(), look.expected)) << "camera " << look.what << ": " << describe(centre());
    }

    renderer->setRenderMode(RenderMode::CubeFace);
    struct FaceCase {
        CubeFace face;
        int yFromTop;
        Rgb expected;
    };
    const FaceCase faces[] = {{CubeFace::Front, 30, Red},
                              {CubeFace::Back, 30, Green},
                              {CubeFace::Left, 30, Blue},
                              {CubeFace::Right, 30, Yellow},
                              {CubeFace::Top, 64, Magenta}};
    for (const FaceCase& f : faces) {
        renderer->setCubeFace(f.face);
        drawFrame();
        EXPECT_TRUE(near(gl.pixelFromTop(64, f.yFromTop), f.expected))
            << "face " << static_cast<int>(f.face) << ": " << describe(gl.pixelFromTop(64, f.yFromTop));
    }

    // The flat layout: front at the bottom, back at the top, the top face in the centre.
    renderer->setRenderMode(RenderMode::DomeMaster);
    drawFrame();
    EXPECT_TRUE(near(gl.pixelFromTop(64, 120), Red)) << describe(gl.pixelFromTop(64, 120));
    EXPECT_TRUE(near(gl.pixelFromTop(64, 8), Green)) << describe(gl.pixelFromTop(64, 8));
    EXPECT_TRUE(near(gl.pixelFromTop(8, 64), Blue)) << describe(gl.pixelFromTop(8, 64));
    EXPECT_TRUE(near(gl.pixelFromTop(120, 64), Yellow)) << describe(gl.pixelFromTop(120, 64));
    EXPECT_TRUE(near(gl.pixelFromTop(64, 64), Magenta)) << describe(gl.pixelFromTop(64, 64));
}

TEST_F(DomeRendererDraw, PanoramaMiddleRowLiesAt22Point5DegreesAndAtThreeQuartersOfTheDisc) {
    ASSERT_TRUE(renderer->loadPanorama(writePanorama()));
    EXPECT_EQ(renderer->sourceKind(), wexaMedia::SourceKind::PanoramaImage);
    renderer->setRenderMode(RenderMode::Camera);
    const Look looks[] = {
        {22.5f, 0, Cyan, "22.5"}, {10, 0, Grey, "10"}, {35, 0, Grey, "35"}, {22.5f, 120, Cyan, "22.5 behind"}};
    for (const Look& look : looks) {
        lookAt(look.angleX, look.angleY);
        drawFrame();
        EXPECT_TRUE(near(centre(), look.expected)) << look.what << ": " << describe(centre());
    }
    renderer->setRenderMode(RenderMode::DomeMaster);
    drawFrame();
    EXPECT_TRUE(near(gl.pixelFromTop(64, 64 + 48), Cyan)) << describe(gl.pixelFromTop(64, 112));
    EXPECT_TRUE(near(gl.pixelFromTop(64 + 48, 64), Cyan)) << describe(gl.pixelFromTop(112, 64));
    EXPECT_TRUE(near(gl.pixelFromTop(64, 64 + 30), Grey)) << describe(gl.pixelFromTop(64, 94));
    EXPECT_TRUE(near(gl.pixelFromTop(64, 64 + 60), Grey)) << describe(gl.pixelFromTop(64, 124));
}

TEST_F(DomeRendererDraw, ViewOffsetTurnsTheContent) {
    ASSERT_TRUE(renderer->loadDomeMaster(writeDomeMaster()));
    renderer->setRenderMode(RenderMode::Camera);
    lookAt(20, 0);
    drawFrame();
    ASSERT_TRUE(near(centre(), Red));

    renderer->setViewOffsetAzimuth(90);
    drawFrame();
    EXPECT_TRUE(near(centre(), Yellow)) << "azimuth 90 brings the left to the front: " << describe(centre());
    renderer->setViewOffsetAzimuth(0);
    renderer->setViewOffsetElevation(30);
    lookAt(90, 0);
    drawFrame();
    EXPECT_TRUE(near(centre(), Red)) << "elevation 30 brings the front to the zenith: " << describe(centre());

    // The dome tilt turns the dome: tilted 30 degrees, its zenith lies 60 degrees up in front.
    renderer->setViewOffsetElevation(0);
    renderer->overlay().setTiltAngle(30);
    lookAt(60, 0);
    drawFrame();
    EXPECT_TRUE(near(centre(), Magenta)) << "tilt: " << describe(centre());
    renderer->overlay().setTiltAngle(0);
    renderer->setViewOffsetElevation(30);

    // The flat disc shows the picture itself, whatever the offset.
    renderer->setRenderMode(RenderMode::DomeMaster);
    drawFrame();
    EXPECT_TRUE(near(gl.pixelFromTop(64, 64), Magenta)) << describe(gl.pixelFromTop(64, 64));

    // A cube map turns through the texture matrix.
    ASSERT_TRUE(renderer->loadCubeMap(writeCubeFaces("turned")));
    renderer->setViewOffsetElevation(0);
    renderer->setViewOffsetAzimuth(90);
    renderer->setRenderMode(RenderMode::Camera);
    lookAt(20, 0);
    drawFrame();
    EXPECT_TRUE(near(centre(), Blue)) << describe(centre());
}

TEST_F(DomeRendererDraw, NegativeSizeDrawsAtTheSizeOfTheLastResize) {
    ASSERT_TRUE(renderer->loadDomeMaster(writeDomeMaster()));
    renderer->setRenderMode(RenderMode::DomeMaster);
    renderer->setBackgroundColor(0, 0, 1);
    renderer->setBackgroundAlpha(1);
    renderer->resize(64, 64);
    renderer->draw(-1, -1);
    EXPECT_TRUE(near(gl.pixel(32, 4), Red)) << describe(gl.pixel(32, 4));     // bottom of the small disc
    EXPECT_TRUE(near(gl.pixel(32, 60), Green)) << describe(gl.pixel(32, 60)); // its top
    EXPECT_TRUE(near(gl.pixel(100, 100), Blue)) << describe(gl.pixel(100, 100));
    EXPECT_TRUE(near(gl.pixel(32, 100), Blue)) << describe(gl.pixel(32, 100));
}

TEST_F(DomeRendererDraw, ZeroSizedSurfaceDrawsInEveryModeWithoutAFade) {
    ASSERT_TRUE(renderer->loadDomeMaster(writeDomeMaster()));
    renderer->setTransitionEnabled(true);
    hideOverlays();
    renderer->overlay().setScreenVisible(true);
    for (const auto& [w, h] : {std::pair{0, 0}, std::pair{128, 0}, std::pair{0, 128}}) {
        renderer->resize(w, h);
        renderer->startTransition();
        EXPECT_FALSE(renderer->isPlaying()) << w << "x" << h; // nothing to hold
        for (RenderMode mode : {RenderMode::Camera, RenderMode::CubeFace, RenderMode::DomeMaster}) {
            renderer->setRenderMode(mode);
            renderer->draw(-1, -1);
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        }
    }
    // Back at a real size the picture returns.
    renderer->resize(gl.width(), gl.height());
    renderer->setRenderMode(RenderMode::DomeMaster);
    renderer->overlay().setScreenVisible(false);
    drawFrame();
    EXPECT_TRUE(near(gl.pixelFromTop(64, 108), Red)) << describe(gl.pixelFromTop(64, 108));
}

TEST_F(DomeRendererDraw, SlicedModeWithoutCorrectionFilesShowsTheCameraPicture) {
    ASSERT_TRUE(renderer->loadDomeMaster(writeDomeMaster()));
    renderer->setBackgroundColor(0, 1, 0);
    renderer->setBackgroundAlpha(1);
    renderer->setRenderMode(RenderMode::Camera);
    drawFrame();
    const auto cameraCentre = centre();
    const auto cameraCorner = gl.pixel(5, 5);
    const auto rgb = [](const EglOffscreen::Rgba& p) { return Rgb{p[0], p[1], p[2]}; };
    renderer->setRenderMode(RenderMode::Sliced);
    drawFrame();
    EXPECT_TRUE(near(centre(), rgb(cameraCentre))) << describe(centre()) << " vs " << describe(cameraCentre);
    EXPECT_TRUE(near(gl.pixel(5, 5), rgb(cameraCorner))) << describe(gl.pixel(5, 5));
    EXPECT_FALSE(near(centre(), Green)) << "the sky is drawn, not just the background";
}

TEST_F(DomeRendererDraw, ChangedCropReloadsTheShownDomeMaster) {
    ASSERT_TRUE(renderer->loadDomeMaster(writeDomeMaster()));
    renderer->setRenderMode(RenderMode::DomeMaster);
    // Keep the lower-right quarter of the picture: the disc then shows that quarter.
    renderer->setDomeMasterCrop(0.5f, 0.5f, 0.5f, 0.5f);
    drawFrame();
    EXPECT_EQ(renderer->sky().width(), 128);
    for (const auto& s : {std::pair{20, 60}, std::pair{60, 20}}) {
        EXPECT_TRUE(near(gl.pixelFromTop(s.first, s.second), domeMasterColour(128 + s.first, 128 + s.second)))
            << describe(gl.pixelFromTop(s.first, s.second));
    }
    float x, y, w, h;
    renderer->getDomeMasterCrop(x, y, w, h);
    EXPECT_EQ(x, 0.5f);
    EXPECT_EQ(h, 0.5f);
    // Panoramas are never cropped.
    ASSERT_TRUE(renderer->loadPanorama(writePanorama()));
    EXPECT_EQ(renderer->sky().width(), 256);
}

TEST_F(DomeRendererDraw, TiltTurnsTheSkyInCubeFaceModeButNotTheFlatDisc) {
    ASSERT_TRUE(renderer->loadDomeMaster(writeDomeMaster()));
    renderer->overlay().setTiltAngle(30);
    renderer->setRenderMode(RenderMode::CubeFace);
    // Tilted 30 degrees forward, the world zenith lies 60 degrees up at the back of the dome.
    renderer->setCubeFace(CubeFace::Top);
    drawFrame();
    EXPECT_TRUE(near(centre(), Green)) << describe(centre());
    renderer->setCubeFace(CubeFace::Front);
    drawFrame();
    EXPECT_TRUE(near(centre(), Red)) << describe(centre());
    // The flat disc is the picture itself.
    renderer->setRenderMode(RenderMode::DomeMaster);
    drawFrame();
    EXPECT_TRUE(near(gl.pixelFromTop(64, 64), Magenta)) << describe(gl.pixelFromTop(64, 64));
    EXPECT_TRUE(near(gl.pixelFromTop(64, 110), Red)) << describe(gl.pixelFromTop(64, 110));
}

TEST_F(DomeRendererDraw, FlatLayoutTurnsTheWorldGridByTheTiltAndKeepsTheScreenGrid) {
    renderer->setRenderMode(RenderMode::DomeMaster);
    DomeOverlay& o = renderer->overlay();
    o.setTiltAngle(20);
    o.setAzimuthResolution(4); // meridians only at 0, 90, 180 and 270 degrees
    o.setScreenAlpha(1.0f);
    o.setWorldAlpha(1.0f);
    auto litNear = [this](int x, int yFromTop) {
        int best = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                best = std::max(best, int(gl.pixelFromTop(x + dx, yFromTop + dy)[0]));
        return best > 200;
    };
    // The 80-degree ring at azimuth 45 degrees. The screen grid's lies round the centre
    // (64 + 64 cos 80 (cos 45, -sin 45))...
    o.setScreenVisible(true);
    drawFrame();
    EXPECT_TRUE(litNear(72, 56));
    o.setScreenVisible(false);
    // ...the world grid's is turned by +110 degrees about X (90 for the layout, +20 for the
    // tilt): its zenith moves towards the top (the back), the ring point to (72, 35). Turned
    // by 70 (a tilt with the wrong sign) it would lie at (72, 78).
    o.setWorldVisible(true);
    drawFrame();
    EXPECT_TRUE(litNear(72, 35));
    EXPECT_FALSE(litNear(72, 56));
    EXPECT_FALSE(litNear(72, 78));
}

TEST_F(DomeRendererDraw, PanoramaTurnsWithTheAzimuthOffsetOnTheSphereOnly) {
    // Four quarters across the panorama; from its left edge they span back to left, left to
    // front, front to right and right to back.
    const std::string path = testFolder() + "/quarters.png";
    const Rgb quarters[] = {Green, Yellow, Red, Blue};
    writeImage(path, 256, 64, [&quarters](int x, int) { return quarters[x / 64]; });
    ASSERT_TRUE(renderer->loadPanorama(path));
    renderer->setRenderMode(RenderMode::Camera);
    const Look looks[] = {{18, -20, Red, "front right"},
                          {18, 70, Yellow, "left front"},
                          {18, -110, Blue, "right back"},
                          {18, 160, Green, "back left"}};
    for (const Look& look : looks) {
        lookAt(look.angleX, look.angleY);
        drawFrame();
        EXPECT_TRUE(near(centre(), look.expected)) << look.what << ": " << describe(centre());
    }
    // Azimuth 90 brings the left quarter to the front; the elevation offset does nothing.
    renderer->setViewOffsetAzimuth(90);
    renderer->setViewOffsetElevation(30);
    lookAt(18, -20);
    drawFrame();
    EXPECT_TRUE(near(centre(), Yellow)) << describe(centre());
    lookAt(2, -20);
    drawFrame();
    EXPECT_TRUE(near(centre(), Yellow)) << describe(centre());
    // The flat layout ignores the offset: front (the bottom) right stays red, left front
    // (the left, just below the middle) yellow.
    renderer->setRenderMode(RenderMode::DomeMaster);
    drawFrame();
    EXPECT_TRUE(near(gl.pixelFromTop(70, 120), Red)) << describe(gl.pixelFromTop(70, 120));
    EXPECT_TRUE(near(gl.pixelFromTop(8, 70), Yellow)) << describe(gl.pixelFromTop(8, 70));
}

TEST_F(DomeRendererDraw, CubeMapTurnsWithTheElevationOffset) {
    ASSERT_TRUE(renderer->loadCubeMap(writeCubeFaces("raised")));
    renderer->setViewOffsetElevation(90);
    renderer->setRenderMode(RenderMode::Camera);
    // Elevation 90 brings the front face to the zenith and the bottom face to the front.
    lookAt(90, 0);
    drawFrame();
    EXPECT_TRUE(near(centre(), Red)) << describe(centre());
    lookAt(20, 0);
    drawFrame();
    EXPECT_TRUE(near(centre(), Cyan)) << describe(centre());
}

} // namespace
