// The renderer's state without pictures: loading failures, information text, viewpoints,
// direction labels and the mesh caches.
#include "view/DomeMesh.h"
#include "media/ImageCubeGL.h"
#include "tests/view/RendererFixture.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

using namespace viewtest;

namespace {

// Adds nothing to RendererFixture, so each test here starts from the fixture's own renderer and
// offscreen context.
class DomeRendererState : public RendererFixture {};

TEST_F(DomeRendererState, UnreadableFilesLeaveNothingLoaded) {
    const std::string dir = testFolder();
    // A zero-byte file and a text file both carry a picture's extension, so the loaders must
    // reject them by their content and not by their name.
    writeBytes(dir + "/empty.png", "");
    writeBytes(dir + "/text.png", "this is no picture\n");
    // A real picture cut after its first 100 bytes.
    writeImage(dir + "/whole.bmp", 32, 32, [](int, int) { return Red; });
    std::string whole;
    {
        // At most 4096 bytes are read. Only the first 100 are kept below, so a larger file does no
        // harm.
        std::FILE* f = std::fopen((dir + "/whole.bmp").c_str(), "rb");
        ASSERT_NE(f, nullptr);
        char buffer[4096];
        whole.assign(buffer, std::fread(buffer, 1, sizeof buffer, f));
        std::fclose(f);
    }
    writeBytes(dir + "/truncated.bmp", whole.substr(0, 100));
    // A header that claims 60000 x 60000 pixels over a few bytes of data.
    writeBytes(dir + "/huge.pnm", "P6\n60000 60000\n255\n" + std::string(300, '\x7f'));
    // A directory whose name looks like a picture file.
    std::filesystem::create_directories(dir + "/folder.png");

    // The list covers a name that was never written, an empty file, text, a cut file, an oversized
    // header, two directories, a name with a video extension that was never written, and the empty
    // path.
    const std::string names[] = {dir + "/missing.png",
                                 dir + "/empty.png",
                                 dir + "/text.png",
                                 dir + "/truncated.bmp",
                                 dir + "/huge.pnm",
                                 dir + "/folder.png",
                                 dir,
                                 dir + "/clip.mp4",
                                 ""};
    for (const std::string& name : names) {
        // Each failure follows a good load, which it must release.
        ASSERT_TRUE(renderer->loadCubeMap(writeCubeFaces("good")));
        EXPECT_FALSE(renderer->loadDomeMaster(name)) << name;
        EXPECT_EQ(renderer->sourceKind(), wexaMedia::SourceKind::None) << name;
        EXPECT_EQ(renderer->fileName(), "") << name;
        // The same bad name must also fail through the panorama and cube-map loaders, and the kind
        // must stay None after both.
        EXPECT_FALSE(renderer->loadPanorama(name)) << name;
        EXPECT_FALSE(renderer->loadCubeMap(name)) << name;
        EXPECT_EQ(renderer->sourceKind(), wexaMedia::SourceKind::None) << name;
        EXPECT_NE(renderer->informationText().find("Source: None\n"), std::string::npos);
    }
    // Nothing is drawn for kind None.
    renderer->setRenderMode(RenderMode::Camera);
    lookAt(20, 0);
    drawFrame();
    // With kind None the centre stays black in both Camera and DomeMaster modes, and the disc mesh
    // was never compiled because nothing drew it.
    EXPECT_TRUE(near(centre(), Black));
    renderer->setRenderMode(RenderMode::DomeMaster);
    drawFrame();
    EXPECT_TRUE(near(centre(), Black));
    EXPECT_FALSE(renderer->sky().meshCache(wexaMedia::Varnel::Mesh::DomeMasterDisc).isReady());
}

TEST_F(DomeRendererState, ALoadReleasesThePreviousSource) {
    ASSERT_TRUE(renderer->loadCubeMap(writeCubeFaces("released")));
    const auto* cubeSource =
        dynamic_cast<const wexaMedia::ImageCubeGL*>(renderer->sky().sourceForKind(wexaMedia::SourceKind::CubicImage));
    ASSERT_NE(cubeSource, nullptr);
    // The texture name is taken before the panorama load. After that load the source reports zero
    // and GL no longer knows the name, so the old texture was deleted and not just dropped.
    const GLuint cube = cubeSource->texture();
    ASSERT_NE(cube, 0u);
    ASSERT_TRUE(renderer->loadPanorama(writePanorama()));
    EXPECT_EQ(renderer->sourceKind(), wexaMedia::SourceKind::PanoramaImage);
    EXPECT_EQ(cubeSource->texture(), 0u);
    EXPECT_FALSE(glIsTexture(cube));
    // The sky now reports the panorama's size and has no alpha.
    EXPECT_EQ(renderer->sky().width(), 256);
    EXPECT_EQ(renderer->sky().height(), 64);
    EXPECT_FALSE(renderer->sky().hasAlpha());
}

TEST_F(DomeRendererState, InformationTextDescribesSourceModeAndCamera) {
    const std::string path = writeDomeMaster();
    ASSERT_TRUE(renderer->loadDomeMaster(path));
    renderer->setRenderMode(RenderMode::Camera);
    renderer->setCameraPosition(0.5f, 0, -0.25f);
    // The angles (10, 20, 45) are printed as "20.00 10.00 FOV: 45.00": the second angle comes
    // first.
    renderer->setCameraAngles(10, 20, 45);
    EXPECT_EQ(renderer->informationText(), "FileName: " + renderer->fileName() +
                                               "\nWidth: 256 Height: 256 Type: RGB\n"
                                               "Source: Dome Master Image File\n"
                                               "Render Mode: Camera\n"
                                               "Camera Position: 0.50 0.00 -0.25\n"
                                               "Camera Orien: 20.00 10.00 FOV: 45.00\n");
    EXPECT_NE(renderer->fileName().find("sectors.png"), std::string::npos);

    const std::pair<RenderMode, std::string> modes[] = {
        {RenderMode::Sliced, "Render Mode: Sliced\n"},
        {RenderMode::DomeMaster, "Render Mode: Dome Master\n"},
        {RenderMode::Panorama, "Render Mode: Panorama\n"},
    };
    for (const auto& [mode, line] : modes) {
        renderer->setRenderMode(mode);
        const std::string text = renderer->informationText();
        // Only the text's tail is compared, so this checks that the mode line is the last line.
        EXPECT_EQ(text.substr(text.size() - line.size()), line);
    }
    renderer->setRenderMode(RenderMode::CubeFace);
    const char* faces[] = {"FRONT", "BACK", "LEFT", "RIGHT", "TOP", "BOTTOM"};
    for (int f = 0; f < 6; ++f) {
        // Casting 0 to 5 relies on the CubeFace order matching the faces array.
        renderer->setCubeFace(static_cast<CubeFace>(f));
        EXPECT_NE(renderer->informationText().find(std::string("Render Mode: Cube Map: ") + faces[f] + "\n"),
                  std::string::npos);
    }

    // STEREO adds a final "Stereo: l" line, which is exactly 10 characters with its newline. The
    // variable is removed at once so that later tests do not see it.
    setenv("STEREO", "l", 1);
    const std::string text = renderer->informationText();
    unsetenv("STEREO");
    EXPECT_EQ(text.substr(text.size() - 10), "Stereo: l\n");
}

TEST_F(DomeRendererState, PlayControlsDriveTheSequencePlayer) {
    // Without a player the controls do nothing.
    renderer->play();
    // Before anything is loaded there is no player: play has no effect, the duration is zero and
    // nothing is busy.
    EXPECT_FALSE(renderer->isPlaying());
    EXPECT_EQ(renderer->duration(), 0.0);
    EXPECT_FALSE(renderer->isBusy());

    // Three numbered frames are written. Loading the first gives a player with a positive
    // duration.
    for (int i = 1; i <= 3; ++i)
        writeImage(testFolder() + "/seq#000" + std::to_string(i) + ".png", 16, 16, [](int, int) { return Red; });
    ASSERT_TRUE(renderer->loadDomeMaster(testFolder() + "/seq#0001.png"));
    EXPECT_GT(renderer->duration(), 0.0);
    EXPECT_FALSE(renderer->isPlaying());
    renderer->play();
    EXPECT_TRUE(renderer->isPlaying());
    renderer->pause();
    EXPECT_FALSE(renderer->isPlaying());
    renderer->step();
    EXPECT_GT(renderer->currentTime(), 0.0);
    renderer->goToStart();
    EXPECT_EQ(renderer->currentTime(), 0.0);
    renderer->seek(renderer->duration() / 2);
    EXPECT_GT(renderer->currentTime(), 0.0);

    char line[64];
    // The expected line is built with the same %.2f format, so its rounding matches the
    // information text.
    std::snprintf(line, sizeof line, "Time: %.2f/%.2f\n", renderer->currentTime(), renderer->duration());
    EXPECT_NE(renderer->informationText().find(line), std::string::npos) << renderer->informationText();

    // A failed load forgets the player.
    EXPECT_FALSE(renderer->loadDomeMaster(testFolder() + "/missing.png"));
    // After the failed load the player is gone: the duration is zero and no Time line is shown.
    EXPECT_EQ(renderer->duration(), 0.0);
    EXPECT_EQ(renderer->informationText().find("Time: "), std::string::npos);
}

TEST_F(DomeRendererState, ViewpointsStoreAndRecallTheCamera) {
    renderer->setCameraPosition(0.1f, 0.2f, 0.3f);
    renderer->setCameraAngles(10, 20, 30);
    renderer->storeViewpoint(1);
    renderer->storeViewpoint(7); // ignored
    renderer->setCameraPosition(0, 0, 0);
    renderer->setCameraAngles(0, 0, 60);

    renderer->recallViewpoint(1);
    float x, y, z, ax, ay, zoom;
    renderer->getCameraPosition(x, y, z);
    renderer->getCameraAngles(ax, ay, zoom);
    EXPECT_FLOAT_EQ(x, 0.1f);
    EXPECT_FLOAT_EQ(y, 0.2f);
    EXPECT_FLOAT_EQ(z, 0.3f);
    EXPECT_FLOAT_EQ(ax, 10);
    EXPECT_FLOAT_EQ(ay, 20);
    EXPECT_FLOAT_EQ(zoom, 30);

    // A slot at the origin puts the camera just off the centre.
    renderer->recallViewpoint(0);
    renderer->getCameraPosition(x, y, z);
    // The origin slot gives a z of 0.000001 and not 0.
    EXPECT_EQ(z, 0.000001f);
    renderer->getCameraAngles(ax, ay, zoom);
    EXPECT_EQ(zoom, 60);
    renderer->recallViewpoint(-1); // ignored
    // Slot 5 was never stored, so it behaves like the origin slot.
    renderer->recallViewpoint(5);
    renderer->getCameraPosition(x, y, z);
    EXPECT_EQ(z, 0.000001f);
}

TEST_F(DomeRendererState, DirectionLabelsLandWhereTheirPointsProject) {
    renderer->setRenderMode(RenderMode::Camera);
    lookAt(0, 0);
    drawFrame();
    // "Back" lies behind the camera, "Left" and "Right" beside it: only "Front" is listed.
    ASSERT_EQ(renderer->screenLabels().size(), 1u);
    const ScreenLabel& front = renderer->screenLabels()[0];
    EXPECT_EQ(front.text, "Front");
    // Front is centred at 64, half of 128 pixels. The y check below works out to 64 + 0.0866 * 64,
    // which is about 69.5.
    EXPECT_NEAR(front.x, 64.0f, 0.5f);
    // 0.05 below the horizon at distance 1 with a 60-degree field over 128 pixels.
    EXPECT_NEAR(front.y, 64.0f + 0.05f / std::tan(30.0 * M_PI / 180.0) * 64.0f, 0.5f);

    lookAt(0, 45);
    drawFrame();
    // At 45 degrees both Front and Left are in view, on opposite sides of the centre, and Front is
    // listed first.
    ASSERT_EQ(renderer->screenLabels().size(), 2u);
    EXPECT_EQ(renderer->screenLabels()[0].text, "Front");
    EXPECT_GT(renderer->screenLabels()[0].x, 64.0f);
    EXPECT_EQ(renderer->screenLabels()[1].text, "Left");
    EXPECT_LT(renderer->screenLabels()[1].x, 64.0f);

    // Turning to 180 degrees puts Back in the centre.
    lookAt(0, 180);
    drawFrame();
    ASSERT_FALSE(renderer->screenLabels().empty());
    EXPECT_EQ(renderer->screenLabels()[0].text, "Back");
    EXPECT_NEAR(renderer->screenLabels()[0].x, 64.0f, 0.5f);

    // Hiding the information clears the labels, and the DomeMaster mode lists none.
    renderer->setShowInfo(false);
    drawFrame();
    EXPECT_TRUE(renderer->screenLabels().empty());
    renderer->setShowInfo(true);
    renderer->setRenderMode(RenderMode::DomeMaster);
    drawFrame();
    EXPECT_TRUE(renderer->screenLabels().empty());
}

TEST_F(DomeRendererState, MeshesRecompileOnlyWhenTheirInputsChange) {
    using Mesh = wexaMedia::Varnel::Mesh;
    ASSERT_TRUE(renderer->loadDomeMaster(writeDomeMaster()));
    const wexaMedia::Varnel& sky = renderer->sky();
    renderer->setPerPixelSky(false); // the meshes are drawn, and so compiled, only on their own path
    renderer->setRenderMode(RenderMode::Camera);
    drawFrame();
    renderer->setRenderMode(RenderMode::DomeMaster);
    drawFrame();
    ASSERT_TRUE(sky.meshCache(Mesh::DomeMasterSphere).isReady());
    ASSERT_TRUE(sky.meshCache(Mesh::DomeMasterDisc).isReady());
    // The list id is kept so the next checks can show that a redraw reuses the same list.
    const GLuint sphereList = sky.meshCache(Mesh::DomeMasterSphere).listId();

    // Setting the resolution to its current value and the azimuth offset to zero leaves the sphere
    // ready, and its list id is unchanged after a redraw.
    renderer->setMeshResolution(sky.resolution());
    renderer->setViewOffsetAzimuth(0);
    EXPECT_TRUE(sky.meshCache(Mesh::DomeMasterSphere).isReady());
    renderer->setRenderMode(RenderMode::Camera);
    drawFrame();
    EXPECT_EQ(sky.meshCache(Mesh::DomeMasterSphere).listId(), sphereList);

    // The offset only touches the dome-master meshes.
    ASSERT_TRUE(renderer->loadCubeMap(writeCubeFaces("cache")));
    drawFrame();
    ASSERT_TRUE(sky.meshCache(Mesh::CubeSphere).isReady());
    // The elevation offset drops both dome-master meshes but keeps the cube sphere.
    renderer->setViewOffsetElevation(15);
    EXPECT_FALSE(sky.meshCache(Mesh::DomeMasterSphere).isReady());
    EXPECT_FALSE(sky.meshCache(Mesh::DomeMasterDisc).isReady());
    EXPECT_TRUE(sky.meshCache(Mesh::CubeSphere).isReady());

    // A resolution change drops the cube sphere, and the next draw rebuilds it with a valid list.
    renderer->setMeshResolution(32);
    EXPECT_FALSE(sky.meshCache(Mesh::CubeSphere).isReady());
    drawFrame();
    EXPECT_TRUE(sky.meshCache(Mesh::CubeSphere).isReady());
    EXPECT_TRUE(glIsList(sky.meshCache(Mesh::CubeSphere).listId()));
}

TEST(DomeMesh, DomeMasterTextureCoordinatesFollowTheFisheye) {
    using wexaMedia::DomeMesh::domeMasterTexCoord;
    // With no offsets the zenith maps to (0.5, 0.5). Elevation 0 lies on the circle of radius 0.5,
    // at s = 1 when the first argument is 0 and at t = 0 when it is pi/2.
    auto zenith = domeMasterTexCoord(0.0, M_PI / 2, 0, 0);
    EXPECT_NEAR(zenith.s, 0.5, 1e-9);
    EXPECT_NEAR(zenith.t, 0.5, 1e-9);
    auto east = domeMasterTexCoord(0.0, 0.0, 0, 0);
    EXPECT_NEAR(east.s, 1.0, 1e-9);
    EXPECT_NEAR(east.t, 0.5, 1e-9);
    auto quarter = domeMasterTexCoord(M_PI / 2, 0.0, 0, 0);
    EXPECT_NEAR(quarter.s, 0.5, 1e-9);
    EXPECT_NEAR(quarter.t, 0.0, 1e-9);
    // An elevation offset of 30 degrees lowers the front horizon to 120 degrees from the
    // turned zenith: outside the fisheye circle.
    auto tilted = domeMasterTexCoord(3 * M_PI / 2, 0.0, 0, 30);
    // The radius grows by 0.5 for every 90 degrees from the zenith, so 120 degrees gives 120/180,
    // about 0.667.
    EXPECT_NEAR(std::hypot(tilted.s - 0.5, tilted.t - 0.5), 120.0 / 180.0, 1e-9);
}

} // namespace
