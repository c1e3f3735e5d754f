// The cube movie source and its player, on the frame-stepping FFmpeg decoder: face movies
// named by keyword, missing faces made complete at the opened faces' size, pictures in every
// face through either transfer path, and the player driving all face decoders together.
#include "media/ImageCubeGL.h"
#include "media/MovieCubeGL.h"
#include "media/MovieDecoder.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/media/MovieSourceTestSupport.h"
#include "tests/support/EglOffscreen.h"
#include "util/EnvironmentConfig.h"

#include "animation/Player.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

using wexaMedia::MovieCubeGL;

namespace {

TemporaryHome home;

constexpr int Tolerance = 8;
const char* const FaceWords[6] = {"front", "back", "left", "right", "top", "bottom"};

std::vector<unsigned char> facePixels(const MovieCubeGL& cube, int face, int& width, int& height) {
    return readTexture(GL_TEXTURE_CUBE_MAP, cube.texture(), wexaMedia::ImageCubeGL::faceTarget(face), width, height);
}

std::unique_ptr<MovieCubeGL> stepCube() {
    auto cube = std::make_unique<MovieCubeGL>(EnvironmentConfig::instance());
    cube->setDecoderName("FFMpegStep");
    return cube;
}

struct PresentFacesCase {
    const char* name;
    std::vector<int> faces; // the faces whose movie exists, each size x size
    int size;
};

class MovieCubeGLFaces : public ::testing::TestWithParam<PresentFacesCase> {};

TEST_P(MovieCubeGLFaces, OpensWithMissingFacesEmptyAtTheOpenedFacesSize) {
    EglOffscreen gl(16, 16);
    ASSERT_TRUE(gl.ok());
    const PresentFacesCase& c = GetParam();
    TempFolder dir;
    for (int face : c.faces)
        ASSERT_TRUE(makeMovie(dir.file(std::string("sky@") + FaceWords[face] + ".mp4"), MovieSpec{c.size, c.size}));

    auto cube = stepCube();
    // Any one face's name stands for the cube.
    ASSERT_TRUE(cube->open(dir.file(std::string("sky@") + FaceWords[c.faces.front()] + ".mp4")))
        << cube->status().message();
    EXPECT_TRUE(cube->isLoaded());
    EXPECT_EQ(cube->fileName(), dir.file("sky@face.mp4"));
    EXPECT_EQ(cube->width(), static_cast<unsigned>(c.size));
    EXPECT_FALSE(cube->hasAlpha());
    ASSERT_NE(cube->player(), nullptr);
    EXPECT_EQ(cube->firstDecoder(), cube->faceDecoder(c.faces.front()));
    for (int face = 0; face < 6; ++face) {
        const bool present = std::find(c.faces.begin(), c.faces.end(), face) != c.faces.end();
        EXPECT_EQ(cube->faceDecoder(face) != nullptr, present) << face;
        int w = 0, h = 0;
        facePixels(*cube, face, w, h);
        EXPECT_EQ(w, c.size) << face;
        EXPECT_EQ(h, c.size) << face;
    }

    // The cube is complete: drawn with it, a direction into a present face shows its picture.
    cube->player()->nextFrame();
    cube->update();
    for (int face : c.faces) {
        int w = 0, h = 0;
        const auto pixels = facePixels(*cube, face, w, h);
        EXPECT_PRED3(coloursClose, rgbAt(pixels, 0), movieFrameColour(0), Tolerance) << face;
    }
    glViewport(0, 0, gl.width(), gl.height());
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    cube->bind();
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    glBegin(GL_QUADS);
    // Straight ahead (-Z) is the back face in GL's cube-map directions.
    const float z = std::find(c.faces.begin(), c.faces.end(), 1) != c.faces.end() ? -1.0f : 1.0f;
    glTexCoord3f(0, 0, z);
    glVertex2f(-1, -1);
    glTexCoord3f(0, 0, z);
    glVertex2f(1, -1);
    glTexCoord3f(0, 0, z);
    glVertex2f(1, 1);
    glTexCoord3f(0, 0, z);
    glVertex2f(-1, 1);
    glEnd();
    cube->unbind();
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    const EglOffscreen::Rgba p = gl.pixel(8, 8);
    EXPECT_PRED3(coloursClose, (unsigned(p[0]) << 16) | (unsigned(p[1]) << 8) | p[2], movieFrameColour(0), Tolerance);
}

INSTANTIATE_TEST_SUITE_P(Faces, MovieCubeGLFaces,
                         ::testing::Values(PresentFacesCase{"FrontAndBack", {0, 1}, 48},
                                           // Faces before the first that opens get its size too.
                                           PresentFacesCase{"BackAndRight", {1, 3}, 32}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MovieCubeGL, PixelBufferAndClientMemoryFillTheFacesAlike) {
    EglOffscreen gl(16, 16);
    ASSERT_TRUE(gl.ok());
    TempFolder dir;
    ASSERT_TRUE(makeMovie(dir.file("sky@front.mp4"), MovieSpec{32, 32}));
    ASSERT_TRUE(makeMovie(dir.file("sky@top.mp4"), MovieSpec{32, 32}));
    std::vector<unsigned char> seen[2];
    for (int path = 0; path < 2; ++path) {
        auto cube = stepCube();
        cube->setPixelBuffersAllowed(path == 0);
        ASSERT_TRUE(cube->open(dir.file("sky@face.mp4")));
        cube->player()->setTime(1.0);
        cube->update();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        for (int face : {0, 4}) {
            int w = 0, h = 0;
            const auto pixels = facePixels(*cube, face, w, h);
            EXPECT_PRED3(coloursClose, rgbAt(pixels, 0), movieFrameColour(25), Tolerance) << face;
            seen[path].insert(seen[path].end(), pixels.begin(), pixels.end());
        }
    }
    EXPECT_EQ(seen[0], seen[1]);
}

TEST(MovieCubeGL, CubeOfWhichNoFaceOpensIsRefusedWithTheReason) {
    EglOffscreen gl(16, 16);
    ASSERT_TRUE(gl.ok());
    TempFolder dir;
    auto cube = stepCube();
    EXPECT_FALSE(cube->open(dir.file("sky@front.mp4")));
    EXPECT_EQ(cube->status().reason(), wexaUtil::LoadFailure::Missing);
    EXPECT_FALSE(cube->isLoaded());
    EXPECT_EQ(cube->texture(), 0u);
    EXPECT_EQ(cube->player(), nullptr);

    // Names are compared exactly: lower-case "ffmpeg" makes the media framework's decoder,
    // which cannot play text either.
    std::ofstream(dir.file("sky@front.mp4")) << "no movie\n";
    cube->setDecoderName("ffmpeg");
    EXPECT_FALSE(cube->open(dir.file("sky@front.mp4")));
    EXPECT_EQ(cube->status().reason(), wexaUtil::LoadFailure::NotAnImage);
    EXPECT_EQ(cube->texture(), 0u);
}

TEST(MovieCubeGL, PlayerDrivesEveryFaceAndReportsWholeSeconds) {
    EglOffscreen gl(16, 16);
    ASSERT_TRUE(gl.ok());
    TempFolder dir;
    MovieSpec spec{16, 16};
    spec.seconds = 4.0;
    ASSERT_TRUE(makeMovie(dir.file("sky@left.mp4"), spec));
    ASSERT_TRUE(makeMovie(dir.file("sky@bottom.mp4"), spec));
    auto cube = stepCube();
    ASSERT_TRUE(cube->open(dir.file("sky@left.mp4")));
    wexaAnimation::Player& player = *cube->player();

    // 2.7 s: the step decoder lands on frame 67 of 25 a second (2.68 s) on both faces.
    player.setTime(2.7);
    for (int face : {2, 5})
        EXPECT_NEAR(cube->faceDecoder(face)->getTime(), 2.68, 1e-9) << face;
    EXPECT_DOUBLE_EQ(player.getTime(), 2.0);
    // Frames count the untruncated time at the player's 30 a second: trunc(2.68 * 30).
    EXPECT_EQ(player.getFrame(), 80);

    // Frame 30 at the player's rate is 1 s on every face.
    player.setFrame(30);
    for (int face : {2, 5})
        EXPECT_DOUBLE_EQ(cube->faceDecoder(face)->getTime(), 1.0) << face;
    player.nextFrame();
    for (int face : {2, 5})
        EXPECT_DOUBLE_EQ(cube->faceDecoder(face)->getTime(), 1.04) << face;

    EXPECT_EQ(player.getFrameLength(), 100);
    EXPECT_DOUBLE_EQ(player.getDuration(), 4.0);
    player.setFrameLength(3);
    player.setDuration(1.0);
    EXPECT_EQ(player.getFrameLength(), 100);
    EXPECT_DOUBLE_EQ(player.getDuration(), 4.0);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_TRUE(player.getChanged());
    EXPECT_FALSE(player.isBusy());

    cube->release();
    EXPECT_EQ(cube->player(), nullptr);
    EXPECT_EQ(cube->firstDecoder(), nullptr);
    EXPECT_EQ(cube->texture(), 0u);
    EXPECT_EQ(cube->width(), 0u);
}

} // namespace
