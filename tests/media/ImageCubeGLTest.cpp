// The cube source: faces named by keyword, missing faces, refused names, face orientation
// and sequences of face sets.
#include "tests/support/EglOffscreen.h"
#include "util/EnvironmentConfig.h"
#include "media/ImageCubeGL.h"
#include "tests/media/MediaTestSupport.h"

#include "animation/GlobalTime.h"
#include "animation/Player.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

using wexaMedia::ImageCubeGL;

namespace {

// Constructed at namespace scope, so it exists before the first test in this file runs and lasts
// until all of them have ended.
TemporaryHome home;

// Reads level 0 of one face from the cube texture, with faces numbered in keyword order (0 front,
// 2 left); width and height receive that face's size.
std::vector<unsigned char> facePixels(const ImageCubeGL& cube, int face, int& width, int& height) {
    return readTexture(GL_TEXTURE_CUBE_MAP, cube.texture(), ImageCubeGL::faceTarget(face), width, height);
}

// Suffixes match without regard to case, and .fit, .fits and .tiff count even without an @
// keyword; a keyword without a suffix, .mp4 or .fts does not count.
TEST(ImageCubeGL, CubeImageSuffixes) {
    for (const char* name : {"sky@front.jpg", "sky@face.PNG", "x.fit", "x.FITS", "x.tiff"})
        EXPECT_TRUE(wexaMedia::isCubeImageFile(name)) << name;
    for (const char* name : {"sky@front", "x.mp4", "x.fts"})
        EXPECT_FALSE(wexaMedia::isCubeImageFile(name)) << name;
}

TEST(ImageCubeGL, OnlyTheFrontFaceGivesACompleteCubeAtItsSize) {
    EglOffscreen gl(64, 64);
    ASSERT_TRUE(gl.ok());
    TempFolder dir;
    // Top row red, the rest blue: the face arrives top row first, like flat pictures.
    const int size = 8;
    // The lambda gets (x, y) and returns 0xRRGGBB, and only row 0 is red.
    const auto picture = makePicture(size, size, [](int, int y) { return y == 0 ? 0xFF0000u : 0x0000FFu; });
    ASSERT_TRUE(writePicture(dir.file("sky@front.bmp"), size, size, 3, picture));
    ImageCubeGL cube(EnvironmentConfig::instance());
    ASSERT_TRUE(cube.open(dir.file("sky@front.bmp")));
    EXPECT_TRUE(cube.isLoaded());
    // fileName() reports the name with the face keyword replaced by face, whichever face was
    // opened.
    EXPECT_EQ(cube.fileName(), dir.file("sky@face.bmp"));
    EXPECT_EQ(cube.faceWidth(), size);
    // A single file without a frame number gives no player.
    EXPECT_EQ(cube.player(), nullptr);
    int w = 0, h = 0;
    const auto front = facePixels(cube, 0, w, h);
    ASSERT_EQ(w, size);
    EXPECT_EQ(rgbAt(front, 0), 0xFF0000u);
    // Index size * (size - 1), 56 here, is the first texel of the last row, which must be blue.
    EXPECT_EQ(rgbAt(front, size * (size - 1)), 0x0000FFu);

    // A cube is complete only when all six faces have storage of one square size and one
    // internal format; the five missing faces get it from the front face.
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube.texture());
    GLint frontFormat = 0;
    // The front face's format is the reference that every face, the front included, is compared to
    // below.
    glGetTexLevelParameteriv(ImageCubeGL::faceTarget(0), 0, GL_TEXTURE_INTERNAL_FORMAT, &frontFormat);
    for (int face = 0; face < 6; ++face) {
        GLint fw = 0, fh = 0, format = 0;
        glGetTexLevelParameteriv(ImageCubeGL::faceTarget(face), 0, GL_TEXTURE_WIDTH, &fw);
        glGetTexLevelParameteriv(ImageCubeGL::faceTarget(face), 0, GL_TEXTURE_HEIGHT, &fh);
        glGetTexLevelParameteriv(ImageCubeGL::faceTarget(face), 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        EXPECT_EQ(fw, size) << "face " << face;
        EXPECT_EQ(fh, size) << "face " << face;
        EXPECT_EQ(format, frontFormat) << "face " << face;
    }

    // And GL agrees: sampling an incomplete cube gives black, a complete one the front face's
    // blue straight ahead (+Z).
    glViewport(0, 0, gl.width(), gl.height());
    // Grey is neither expected result, so a quad that drew nothing fails the blue check as clearly
    // as an incomplete cube would.
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // bind() turns on fixed-function cube texturing and unbind() turns it off, as the two
    // glIsEnabled checks require.
    cube.bind();
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& corner : corners) {
        // Every corner gets the same direction (0, 0, 1), so each pixel samples the centre of the
        // +Z face, well inside its blue rows.
        glTexCoord3f(0.0f, 0.0f, 1.0f);
        glVertex2f(corner[0], corner[1]);
    }
    glEnd();
    cube.unbind();
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    // The centre of the 64 by 64 surface lies inside the quad, which covers the whole viewport.
    const EglOffscreen::Rgba sampled = gl.pixel(32, 32);
    EXPECT_EQ(sampled[0], 0);
    EXPECT_EQ(sampled[1], 0);
    EXPECT_EQ(sampled[2], 255);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // release() must clear both the texture name and the loaded state.
    cube.release();
    EXPECT_EQ(cube.texture(), 0u);
    EXPECT_FALSE(cube.isLoaded());
}

TEST(ImageCubeGL, SixFacesGoToTheirTargetsInKeywordOrderAsFourComponents) {
    EglOffscreen gl(64, 64);
    ASSERT_TRUE(gl.ok());
    TempFolder dir;
    // Index i of keywords, colours and the targets below describes one face, in the order that
    // faceTarget(i) uses.
    const char* keywords[6] = {"front", "back", "left", "right", "top", "bottom"};
    const unsigned colours[6] = {0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFF00u, 0x00FFFFu, 0xFF00FFu};
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(writeSolid(dir.file(std::string("hall@") + keywords[i] + ".png"), 8, 8, colours[i]));
    ImageCubeGL cube(EnvironmentConfig::instance());
    // Before any open, the format reads GL_RGB.
    EXPECT_EQ(cube.faceInternalFormat(), GL_RGB);
    // Opening through the top face still loads all six hall@ files, and the name again shows face.
    ASSERT_TRUE(cube.open(dir.file("hall@top.png")));
    EXPECT_EQ(cube.fileName(), dir.file("hall@face.png"));
    // The internal format is stored as the component count 4, not as GL_RGBA.
    EXPECT_EQ(cube.faceInternalFormat(), 4);
    // Front is +Z and back -Z, left -X and right +X, top +Y and bottom -Y.
    const GLenum targets[6] = {GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
                               GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_X,
                               GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(ImageCubeGL::faceTarget(i), targets[i]) << keywords[i];
        int w = 0, h = 0;
        // The first texel of each face must be that face's own solid colour, so each file went to
        // its own target.
        EXPECT_EQ(rgbAt(readTexture(GL_TEXTURE_CUBE_MAP, cube.texture(), targets[i], w, h), 0), colours[i])
            << keywords[i];
        GLint components = 0;
        glGetTexLevelParameteriv(targets[i], 0, GL_TEXTURE_INTERNAL_FORMAT, &components);
        EXPECT_EQ(components, 4) << keywords[i]; // GL keeps the format as it was given
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(ImageCubeGL, FacesOfAnotherSizeAreBroughtToTheFirstFacesSize) {
    EglOffscreen gl(64, 64);
    ASSERT_TRUE(gl.ok());
    TempFolder dir;
    ASSERT_TRUE(writeSolid(dir.file("room@front.png"), 16, 16, 0xFF0000u));
    ASSERT_TRUE(writeSolid(dir.file("room@left.png"), 32, 32, 0x00FF00u));
    ImageCubeGL cube(EnvironmentConfig::instance());
    // The cube is opened through the 32-pixel left file, yet face 0, the 16-pixel front, sets the
    // size.
    ASSERT_TRUE(cube.open(dir.file("room@left.png")));
    int w = 0, h = 0;
    const auto left = facePixels(cube, 2, w, h);
    // The left face was written 32 wide and reads back 16 wide, with its colour kept.
    EXPECT_EQ(w, 16);
    EXPECT_EQ(rgbAt(left, 0), 0x00FF00u);
    const auto front = facePixels(cube, 0, w, h);
    EXPECT_EQ(rgbAt(front, 0), 0xFF0000u);
}

TEST(ImageCubeGL, FitFacesAreRead) {
    EglOffscreen gl(64, 64);
    ASSERT_TRUE(gl.ok());
    TempFolder dir;
    ASSERT_TRUE(writeSolid(dir.file("face.fits"), 8, 8, 0xFFFFFFu));
    // The picture is written under a .fits name and then moved to a .fit name, so the shorter
    // suffix must open too.
    std::filesystem::rename(dir.file("face.fits"), dir.file("sky@back.fit"));
    ImageCubeGL cube(EnvironmentConfig::instance());
    ASSERT_TRUE(cube.open(dir.file("sky@back.fit")));
    EXPECT_EQ(cube.faceWidth(), 8);
}

TEST(ImageCubeGL, RefusedNames) {
    EglOffscreen gl(64, 64);
    ASSERT_TRUE(gl.ok());
    TempFolder dir;
    ASSERT_TRUE(writeSolid(dir.file("sky@front.png"), 8, 8, 0xFF0000u));
    writeBytes(dir.file("sky@front.fits"), "SIMPLE  =                    T");
    writeBytes(dir.file("bad@front.png"), "");
    ImageCubeGL cube(EnvironmentConfig::instance());
    // A wrong suffix, a missing file, an empty file and a bare header each make open() return
    // false and leave no texture.
    for (const char* name : {"sky@front.fits", "sky@front.mp4", "none@front.png", "bad@front.png"}) {
        EXPECT_FALSE(cube.open(dir.file(name))) << name;
        EXPECT_EQ(cube.texture(), 0u) << name;
        EXPECT_FALSE(cube.isLoaded()) << name;
    }
}

TEST(ImageCubeGL, FaceSequenceFollowsItsPlayerAndKeepsAMissingFrame) {
    EglOffscreen gl(64, 64);
    ASSERT_TRUE(gl.ok());
    TempFolder dir;
    // Red rises by 8 per frame, so frame 30 is 0xF00000, still within one byte, and every frame
    // differs.
    auto colour = [](int n) { return unsigned(n) * 0x080000u; };
    for (int n = 1; n <= 30; ++n) {
        char name[48];
        std::snprintf(name, sizeof name, "cube@front#%02d.png", n);
        ASSERT_TRUE(writeSolid(dir.file(name), 8, 8, colour(n)));
    }
    ImageCubeGL cube(EnvironmentConfig::instance());
    // Opening file 02 finds the whole run from 01 to 30 and starts at its first file.
    ASSERT_TRUE(cube.open(dir.file("cube@front#02.png")));
    EXPECT_EQ(cube.first(), 1);
    EXPECT_EQ(cube.count(), 30);
    ASSERT_NE(cube.player(), nullptr);
    int w = 0, h = 0;
    EXPECT_EQ(rgbAt(facePixels(cube, 0, w, h), 0), colour(1));

    // Player frames count from first(), so frame 2 is file 03.
    cube.player()->setFrame(2);
    EXPECT_EQ(rgbAt(facePixels(cube, 0, w, h), 0), colour(1)); // only bind changes the faces
    cube.bind();
    cube.unbind();
    // bind() uploads frame 2, so face 0 now holds file 03's colour and the name follows.
    EXPECT_EQ(rgbAt(facePixels(cube, 0, w, h), 0), colour(3));
    EXPECT_EQ(cube.fileName(), dir.file("cube@face#03.png"));

    // Frames well ahead of what is decoded in advance: one removed, one damaged.
    std::filesystem::remove(dir.file("cube@front#25.png"));
    writeBytes(dir.file("cube@front#26.png"), "broken");
    // Frame 22 is file 23, a good file, and it becomes the kept picture.
    cube.player()->setFrame(22);
    cube.bind();
    cube.unbind();
    EXPECT_EQ(rgbAt(facePixels(cube, 0, w, h), 0), colour(23));
    // Frame 24 has no file and frame 25 has a broken one; in both cases the face keeps file 23's
    // colour.
    for (int frame : {24, 25}) {
        cube.player()->setFrame(frame);
        cube.bind();
        cube.unbind();
        EXPECT_EQ(rgbAt(facePixels(cube, 0, w, h), 0), colour(23)) << frame;
    }
    // Frame 26 is file 27, which loads normally once the gap is passed.
    cube.player()->setFrame(26);
    cube.bind();
    cube.unbind();
    EXPECT_EQ(rgbAt(facePixels(cube, 0, w, h), 0), colour(27));

    cube.release();
    // release() also drops the sequence's player.
    EXPECT_EQ(cube.player(), nullptr);
}

} // namespace

// A playing cube sequence of JPEG faces comes at the decode scale asked for, and whole once
// paused; the whole face size stays known.
TEST(ImageCubeGL, PlayingJpegFacesComeSmallAndAPausedFrameWhole) {
    EglOffscreen gl(64, 64);
    ASSERT_TRUE(gl.ok());
    TempFolder dir;
    for (int n = 1; n <= 8; ++n)
        for (const char* face : {"front", "back", "left", "right", "top", "bottom"}) {
            char name[64];
            std::snprintf(name, sizeof name, "room@%s#%02d.jpg", face, n);
            // Every face of frame n is the solid colour n * 0x100000, up to 0x800000 for frame 8.
            ASSERT_TRUE(writeSolid(dir.file(name), 64, 64, unsigned(n) * 0x100000u));
        }
    ImageCubeGL cube(EnvironmentConfig::instance());
    ASSERT_TRUE(cube.open(dir.file("room@front#01.jpg")));
    unsigned w = 0, h = 0;
    // Before any playing, the whole face size of 64 is reported.
    ASSERT_TRUE(cube.wholePictureSize(w, h));
    EXPECT_EQ(w, 64u);
    // A scale of 2 halves each side while playing, so a 64-pixel face comes as 32.
    cube.setPlayingDecodeScale(2);
    wexaAnimation::GlobalTime& clock = *wexaAnimation::GlobalTime::instance();
    // The clock is a shared singleton, so its interval setting is put back at the end of the test.
    clock.setConstantInterval(true);
    clock.setFps(30.0f);
    wexaAnimation::Player& player = *cube.player();
    player.play();
    bool sawSmall = false;
    for (int step = 0; step < 40 && !sawSmall; ++step) {
        clock.update();
        cube.update();
        // Faces are uploaded in bind() only when update() has found a picture due.
        if (cube.pictureDue()) {
            cube.bind();
            cube.unbind();
        }
        sawSmall = cube.width() == 32u;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(sawSmall);
    player.pause();
    // Pausing makes the small face due again, so that it is decoded whole.
    EXPECT_TRUE(cube.pictureDue());
    cube.bind();
    cube.unbind();
    EXPECT_EQ(cube.width(), 64u);
    // Once the whole face is bound nothing more is due, and wholePictureSize() still reports 64.
    EXPECT_FALSE(cube.pictureDue());
    ASSERT_TRUE(cube.wholePictureSize(w, h));
    EXPECT_EQ(w, 64u);
    clock.setConstantInterval(false);
}
