// The still-image source: opening and loading files into the texture, upright in every
// format, crop, failures that leave the source as it was, and image sequences.
#include "tests/support/EglOffscreen.h"
#include "util/EnvironmentConfig.h"
#include "media/ImageGL.h"
#include "tests/media/MediaTestSupport.h"

#include "animation/GlobalTime.h"
#include "animation/Player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

using wexaMedia::ImageGL;

namespace {

// Constructed at namespace scope, so it exists before the first test in this file runs and lasts
// until all of them have ended.
TemporaryHome home;

// Top row red, bottom row blue, left column of each row darker.
unsigned orientationColour(int x, int y) {
    const unsigned c = y == 0 ? 0xFF0000u : 0x0000FFu;
    return x == 0 ? (c & 0x7F7F7Fu) : c;
}

// Reads level 0 of the source's texture through its own target, whether that is 2D or rectangle;
// width and height receive the texture's size.
std::vector<unsigned char> texturePixels(const ImageGL& image, int& width, int& height) {
    return readTexture(image.target(), image.texture(), image.target(), width, height);
}

// Suffixes match without regard to case, and only the last suffix of the last path part counts. A
// dot in a folder name is ignored, while x.png.txt, a folder named dir.png and a bare png are not
// pictures.
TEST(ImageGL, StillImageSuffixes) {
    for (const char* name : {"a.bmp", "A.BMP", "x.jpg", "x.JPEG", "x.png", "x.gif", "x.pic", "x.pnm", "x.psd", "x.tga",
                             "x.tif", "x.tiff", "x.exr", "dir.v2/pic#0001.png"})
        EXPECT_TRUE(wexaMedia::isStillImageFile(name)) << name;
    for (const char* name : {"x.mp4", "x.avi", "x.fits", "x", "png", "x.png.txt", "dir.png/movie"})
        EXPECT_FALSE(wexaMedia::isStillImageFile(name)) << name;
}

TEST(ImageGL, BmpShowsTheSameWayUpAsPngWithTopRowAtT0) {
    EglOffscreen gl(64, 64);
    ASSERT_TRUE(gl.ok());
    TempFolder dir;
    const int w = 3, h = 2;
    // At 3 by 2 with three bytes per pixel the rows are 9 bytes, which BMP pads to 12 and stores
    // bottom row first; the reader must undo both.
    const auto picture = makePicture(w, h, orientationColour);
    ASSERT_TRUE(writePicture(dir.file("pic.png"), w, h, 3, picture));
    ASSERT_TRUE(writePicture(dir.file("pic.BMP"), w, h, 3, picture));
    for (const char* name : {"pic.png", "pic.BMP"}) {
        ImageGL image(EnvironmentConfig::instance());
        // Rectangle textures are ruled out for this source, and texturePixels follows whichever
        // target() it reports.
        image.setRectangleTexturesAllowed(false);
        ASSERT_TRUE(image.open(dir.file(name))) << name;
        EXPECT_TRUE(image.isLoaded());
        // A file without a frame number gives no player.
        EXPECT_EQ(image.player(), nullptr);
        EXPECT_EQ(image.width(), unsigned(w));
        int tw = 0, th = 0;
        const auto pixels = texturePixels(image, tw, th);
        // Rows are stepped by the width read back from the texture, so the check holds even if the
        // storage is wider than the picture.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                EXPECT_EQ(rgbAt(pixels, y * tw + x), orientationColour(x, y)) << name << " " << x << "," << y;
    }
}

TEST(ImageGL, FilesInFoldersOfAnyCaseAreFound) {
    EglOffscreen gl(64, 64);
    ASSERT_TRUE(gl.ok());
    TempFolder dir;
    std::filesystem::create_directory(dir.file("Pictures"));
    ASSERT_TRUE(writeSolid(dir.file("Pictures/Dome@DMST.PNG"), 4, 4, 0x00FF00u));
    ImageGL image(EnvironmentConfig::instance());
    ASSERT_TRUE(image.open(dir.file("Pictures/Dome@DMST.PNG")));
    // The @DMST keyword sets the kind to DomeMaster, with the folder and file names in mixed and
    // upper case.
    EXPECT_EQ(image.kind(), FaceKind::DomeMaster);
    int tw = 0, th = 0;
    EXPECT_EQ(rgbAt(texturePixels(image, tw, th), 0), 0x00FF00u);
}

TEST(ImageGL, NameThatSubstitutionsBreakOpensAsGiven) {
    // With no stereo eye set, the stereo keyword is dropped from the name: "hall_l.png"
    // becomes "hallpng", which does not exist, so the file opens under its own name.
    EglOffscreen gl(64, 64);
    ASSERT_TRUE(gl.ok());
    TempFolder dir;
    const auto picture = makePicture(2, 2, orientationColour);
    ASSERT_TRUE(writePicture(dir.file("hall_l.png"), 2, 2, 3, picture));
    ImageGL image(EnvironmentConfig::instance());
    ASSERT_TRUE(image.open(dir.file("hall_l.png")));
    // The given name is kept, because the substituted form was not found.
    EXPECT_EQ(image.fileName(), dir.file("hall_l.png"));
    EXPECT_FALSE(image.open(dir.file("gone_l.png"))) << "a name that exists in neither form still fails";
}

TEST(ImageGL, OnlyPicturesWithAlphaReportAlpha) {
    EglOffscreen gl(64, 64);
    ASSERT_TRUE(gl.ok());
    TempFolder dir;
    // This four-channel file is the only one here with alpha.
    ASSERT_TRUE(writePicture(dir.file("a.png"), 1, 1, 4, {1, 2, 3, 4}));
    ASSERT_TRUE(writeSolid(dir.file("b.png"), 1, 1, 0x112233u));
    ASSERT_TRUE(writeSolid(dir.file("c.jpg"), 8, 8, 0x808080u));
    ImageGL image(EnvironmentConfig::instance());
    ASSERT_TRUE(image.open(dir.file("a.png")));
    // With alpha, both the upload format and the internal format are GL_RGBA.
    EXPECT_EQ(image.format(), static_cast<GLenum>(GL_RGBA));
    EXPECT_EQ(image.internalFormat(), static_cast<GLenum>(GL_RGBA));
    EXPECT_TRUE(image.hasAlpha());
    ASSERT_TRUE(image.open(dir.file("b.png")));
    EXPECT_FALSE(image.hasAlpha());
    // The grey JPEG reports no alpha either.
    ASSERT_TRUE(image.open(dir.file("c.jpg")));
    EXPECT_FALSE(image.hasAlpha());
}

TEST(ImageGL, JpegReplacesThePictureAtItsOwnSizeCroppedOrWhole) {
    EglOffscreen gl(64, 64);
    ASSERT_TRUE(gl.ok());
    TempFolder dir;
    // Left half red, right half blue; no power of two: a still is held mipmapped in a 2D
    // texture of its own size.
    const auto picture = makePicture(60, 30, [](int x, int) { return x < 30 ? 0xFF0000u : 0x0000FFu; });
    ASSERT_TRUE(writePicture(dir.file("halves.jpg"), 60, 30, 3, picture));
    ASSERT_TRUE(writeSolid(dir.file("small.png"), 4, 4, 0x00FF00u));
    ImageGL image(EnvironmentConfig::instance());
    // A small PNG is opened first, so each load() below replaces a picture already held.
    ASSERT_TRUE(image.open(dir.file("small.png")));
    for (bool crop : {false, true}) {
        // The crop is x, y, width and height as fractions. (0.5, 0, 0.5, 1) keeps the right, blue
        // half, 30 pixels wide; without a crop it is reset to the whole picture before loading.
        image.setCrop(0.5f, 0.0f, crop ? 0.5f : 1.0f, 1.0f);
        if (!crop)
            image.setCrop(0.0f, 0.0f, 1.0f, 1.0f);
        // load() uses the current crop, so the 60 by 30 JPEG comes out 60 wide whole or 30 wide
        // cropped.
        ASSERT_TRUE(image.load(dir.file("halves.jpg")));
        EXPECT_EQ(image.width(), crop ? 30u : 60u);
        EXPECT_EQ(image.height(), 30u);
        EXPECT_EQ(image.target(), static_cast<GLenum>(GL_TEXTURE_2D));
        EXPECT_TRUE(image.mipmapped());
        EXPECT_FALSE(image.hasAlpha());
        int tw = 0, th = 0;
        const auto pixels = texturePixels(image, tw, th);
        ASSERT_EQ(tw, int(image.width()));
        // The red byte at row 15, column 4 is bright only when the left half was kept.
        EXPECT_EQ(pixels[(15 * tw + 4) * 3 + 0] > 200, !crop) << crop; // red on the left unless cropped
        EXPECT_GT(pixels[(15 * tw + tw - 4) * 3 + 2], 200) << crop;    // blue on the right
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST(ImageGL, CropThenReloadKeepsTheBlock) {
    EglOffscreen gl(64, 64);
    ASSERT_TRUE(gl.ok());
    TempFolder dir;
    const int w = 200, h = 100;
    ASSERT_TRUE(writePicture(dir.file("wide.png"), w, h, 3, makePicture(w, h, [](int x, int) { return unsigned(x); })));
    ImageGL image(EnvironmentConfig::instance());
    ASSERT_TRUE(image.open(dir.file("wide.png")));
    EXPECT_EQ(image.width(), 200u);
    // Columns 0.25 to 0.75 of 200 are 50 to 149, and the crop takes effect on the next load, here
    // of the same file.
    image.setCrop(0.25f, 0.0f, 0.5f, 1.0f);
    ASSERT_TRUE(image.load(image.fileName()));
    EXPECT_EQ(image.width(), 100u);
    EXPECT_EQ(image.height(), 100u);
    EXPECT_EQ(image.target(), static_cast<GLenum>(GL_TEXTURE_2D));
    EXPECT_EQ(image.textureWidth(), 100u);
    int tw = 0, th = 0;
    const auto pixels = texturePixels(image, tw, th);
    // Blue carries the column, so texel 0 holds 50 and texel 99 holds 149.
    EXPECT_EQ(rgbAt(pixels, 0), 50u);
    EXPECT_EQ(rgbAt(pixels, 99), 149u);
}

TEST(ImageGL, FailedLoadLeavesTheSourceAsItWas) {
    EglOffscreen gl(64, 64);
    ASSERT_TRUE(gl.ok());
    TempFolder dir;
    ASSERT_TRUE(writeSolid(dir.file("good.png"), 8, 8, 0xFF0000u));
    ASSERT_TRUE(writeSolid(dir.file("good.jpg"), 64, 64, 0xFF0000u));
    // These bytes of a good JPEG are cut in half below to make a truncated file.
    const std::string jpg = readBytes(dir.file("good.jpg"));
    writeBytes(dir.file("empty.png"), "");
    writeBytes(dir.file("text.jpg"), "not a picture");
    writeBytes(dir.file("cut.jpg"), jpg.substr(0, jpg.size() / 2));

    ImageGL image(EnvironmentConfig::instance());
    ASSERT_TRUE(image.open(dir.file("good.png")));
    const GLuint texture = image.texture();
    // missing.png and notes.txt are never written, and notes.txt also has no picture suffix.
    for (const char* name : {"missing.png", "empty.png", "text.jpg", "cut.jpg", "notes.txt"}) {
        // A failing file in either load() or open() must leave the held texture, name, loaded
        // state and width untouched.
        EXPECT_FALSE(image.load(dir.file(name))) << name;
        EXPECT_FALSE(image.open(dir.file(name))) << name;
        EXPECT_EQ(image.texture(), texture) << name;
        EXPECT_EQ(image.fileName(), dir.file("good.png")) << name;
        EXPECT_TRUE(image.isLoaded());
        EXPECT_EQ(image.width(), 8u);
    }
    int tw = 0, th = 0;
    // The red picture is still in the texture after all ten failed calls.
    EXPECT_EQ(rgbAt(texturePixels(image, tw, th), 0), 0xFF0000u);

    image.release();
    EXPECT_EQ(image.texture(), 0u);
    EXPECT_FALSE(image.isLoaded());
}

TEST(ImageGL, ReleasedStorageServesTheNextPictureOfTheSameSize) {
    EglOffscreen gl(64, 64);
    ASSERT_TRUE(gl.ok());
    TempFolder dir;
    ASSERT_TRUE(writeSolid(dir.file("a.png"), 60, 30, 0xFF0000u));
    ASSERT_TRUE(writeSolid(dir.file("b.jpg"), 60, 30, 0x0000FFu));
    ASSERT_TRUE(writeSolid(dir.file("c.png"), 50, 30, 0x00FF00u));
    ImageGL image(EnvironmentConfig::instance());
    // This is a 60 by 30 PNG with three channels.
    ASSERT_TRUE(image.open(dir.file("a.png")));
    // An opaque JPEG takes 4-byte pixels: the PNG's storage does not fit it.
    ASSERT_TRUE(image.open(dir.file("b.jpg")));
    // This is the texture name that holds the JPEG's storage.
    const GLuint kept = image.texture();
    // release() clears texture() and isLoaded(), but the next check shows the storage can come
    // back.
    image.release();
    EXPECT_EQ(image.texture(), 0u);
    EXPECT_FALSE(image.isLoaded());
    ASSERT_TRUE(image.open(dir.file("b.jpg")));
    // Reopening the same 60 by 30 JPEG reuses the released texture name.
    EXPECT_EQ(image.texture(), kept);
    int tw = 0, th = 0;
    // Byte 2 is the blue of the first texel; the JPEG's blue is expected above 240 rather than
    // exactly 255.
    EXPECT_GT(texturePixels(image, tw, th)[2], 240);
    image.release();
    // c.png is 50 wide, so the kept 60-wide storage does not fit it.
    ASSERT_TRUE(image.open(dir.file("c.png")));
    EXPECT_EQ(image.width(), 50u);
    EXPECT_EQ(rgbAt(texturePixels(image, tw, th), 0), 0x00FF00u);
    // The kept name must either be gone or be the texture now in use.
    EXPECT_FALSE(glIsTexture(kept) && kept != image.texture());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Level `level` of the bound 2D texture, RGB bytes.
std::vector<unsigned char> levelPixels(GLuint texture, int level, int& width, int& height) {
    // The texture is bound here, so callers need not bind it first.
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
    // Negative sizes from a failed query become 0, which leaves the vector empty and skips the
    // read.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0) * 3);
    // Rows of 3-byte texels are packed tight: a 30-texel level has 90-byte rows, which the default
    // alignment of 4 would pad to 92.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (!pixels.empty())
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

TEST(ImageGL, AStillIsMipmappedAndASequenceIsNot) {
    EglOffscreen gl(64, 64);
    ASSERT_TRUE(gl.ok());
    TempFolder dir;
    // One-pixel black and white checks: every texel of level 1 averages two of each.
    const auto checks = makePicture(60, 30, [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFu : 0u; });
    ASSERT_TRUE(writePicture(dir.file("checks.png"), 60, 30, 3, checks));
    ASSERT_TRUE(writePicture(dir.file("seq#0001.png"), 60, 30, 3, checks));
    ASSERT_TRUE(writePicture(dir.file("seq#0002.png"), 60, 30, 3, checks));

    ImageGL image(EnvironmentConfig::instance());
    ASSERT_TRUE(image.open(dir.file("checks.png")));
    ASSERT_TRUE(image.mipmapped());
    ASSERT_EQ(image.target(), static_cast<GLenum>(GL_TEXTURE_2D));
    GLint filter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    // A still uses trilinear minification.
    EXPECT_EQ(filter, GL_LINEAR_MIPMAP_LINEAR);
    int w = 0, h = 0;
    // Level 1 of 60 by 30 is 30 by 15, and each texel is near 128, the mean of 0 and 255.
    const auto level1 = levelPixels(image.texture(), 1, w, h);
    ASSERT_EQ(w, 30);
    ASSERT_EQ(h, 15);
    for (std::size_t i = 0; i < level1.size(); ++i)
        ASSERT_NEAR(level1[i], 128, 2) << i;
    // At level 5, 60 >> 5 is 1 and 30 >> 5 is 0, taken as 1, so the chain reaches 1 by 1 here.
    const auto smallest = levelPixels(image.texture(), 5, w, h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);

    // Sequence frames are replaced every frame period: plain linear filtering.
    image.release();
    // A numbered file opens as a sequence with a player.
    ASSERT_TRUE(image.open(dir.file("seq#0001.png")));
    ASSERT_NE(image.player(), nullptr);
    EXPECT_FALSE(image.mipmapped());
    // The sequence's texture is bound on its own target before the filter is queried.
    glBindTexture(image.target(), image.texture());
    glGetTexParameteriv(image.target(), GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_LINEAR);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Frame n of a test sequence is a solid colour derived from n.
unsigned frameColour(int number) {
    // Red is 5 * number and blue is 0x40, so frame 10 gives 0x320040 and frame 40 gives 0xC80040,
    // all within one byte.
    return (unsigned(number) * 5u) << 16 | 0x40u;
}

// Frames 3 to 10 of a 16 by 8 sequence are written fresh for each test; gl is declared before dir,
// so it is made first.
class ImageSequence : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok());
        for (int n = 3; n <= 10; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "pic#%04d.png", n);
            ASSERT_TRUE(writeSolid(dir.file(name), 16, 8, frameColour(n)));
        }
    }
    // Returns the colour of texel 0 of the source's current texture.
    unsigned shownColour(const ImageGL& image) {
        int tw = 0, th = 0;
        return rgbAt(texturePixels(image, tw, th), 0);
    }
    EglOffscreen gl{64, 64};
    TempFolder dir;
};

TEST_F(ImageSequence, OpenFindsTheWholeSequenceAndStartsAtItsFirstFile) {
    ImageGL image(EnvironmentConfig::instance());
    // Opening the middle file finds files 3 to 10, giving first 3 and count 8, and starts on file
    // 3.
    ASSERT_TRUE(image.open(dir.file("pic#0007.png")));
    EXPECT_EQ(image.first(), 3);
    EXPECT_EQ(image.count(), 8);
    EXPECT_EQ(image.fileName(), dir.file("pic#0003.png"));
    // The pattern uses %04d, the width of the numbers in the names.
    EXPECT_EQ(image.pattern(), dir.file("pic#%04d.png"));
    ASSERT_NE(image.player(), nullptr);
    // There is one player frame per file, and the player starts paused.
    EXPECT_EQ(image.player()->getFrameLength(), 8);
    EXPECT_FALSE(image.player()->isPlaying());
    EXPECT_EQ(shownColour(image), frameColour(3));
}

TEST_F(ImageSequence, PictureChangesOnlyInBind) {
    ImageGL image(EnvironmentConfig::instance());
    ASSERT_TRUE(image.open(dir.file("pic#0003.png")));
    wexaAnimation::Player& player = *image.player();
    // Frame 4 is file 3 + 4 = 7.
    player.setFrame(4);
    // update() alone leaves the texture at file 3.
    image.update();
    EXPECT_EQ(shownColour(image), frameColour(3));
    image.bind();
    image.unbind();
    EXPECT_EQ(shownColour(image), frameColour(7));
    EXPECT_EQ(image.fileName(), dir.file("pic#0007.png"));
    // The bind consumed the player's change flag.
    EXPECT_FALSE(player.getChanged());
}

TEST_F(ImageSequence, MissingFrameKeepsThePreviousPicture) {
    // A longer sequence, so that the frames removed below lie beyond what is decoded ahead.
    for (int n = 11; n <= 40; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "pic#%04d.png", n);
        ASSERT_TRUE(writeSolid(dir.file(name), 16, 8, frameColour(n)));
    }
    ImageGL image(EnvironmentConfig::instance());
    ASSERT_TRUE(image.open(dir.file("pic#0003.png")));
    // Files 3 to 40 make 38 frames.
    ASSERT_EQ(image.count(), 38);
    wexaAnimation::Player& player = *image.player();
    // File 33 is frame 30, and file 34, written broken, is frame 31.
    std::filesystem::remove(dir.file("pic#0033.png"));
    writeBytes(dir.file("pic#0034.png"), "broken");
    // Frame 27 is file 30, the last good picture before the gap.
    player.setFrame(27);
    image.bind();
    image.unbind();
    ASSERT_EQ(shownColour(image), frameColour(30));
    for (int frame : {30, 31}) {
        player.setFrame(frame);
        image.bind();
        image.unbind();
        EXPECT_EQ(shownColour(image), frameColour(30)) << frame;
        // The name stays at the shown file, not at the missing or broken one.
        EXPECT_EQ(image.fileName(), dir.file("pic#0030.png"));
    }
    // Frame 32 is file 35, past the gap.
    player.setFrame(32);
    image.bind();
    image.unbind();
    EXPECT_EQ(shownColour(image), frameColour(35));
}

TEST_F(ImageSequence, PlaysOnTheGlobalClockAndLoops) {
    ImageGL image(EnvironmentConfig::instance());
    ASSERT_TRUE(image.open(dir.file("pic#0003.png")));
    wexaAnimation::GlobalTime& clock = *wexaAnimation::GlobalTime::instance();
    // The clock is a shared singleton: constant interval at 30 frames a second is set here, and
    // the interval setting is reset at the end.
    clock.setConstantInterval(true);
    clock.setFps(30.0f);
    wexaAnimation::Player& player = *image.player();
    player.play();
    // Play one round and a bit; each draw may show the wanted frame a little later while it
    // is still being decoded, but never a frame out of order.
    int lastShownNumber = 3;
    bool wrapped = false;
    for (int step = 0; step < 11; ++step) {
        clock.update();
        image.update();
        image.bind();
        image.unbind();
        const unsigned colour = shownColour(image);
        // Red divided by 5 recovers the file number; for example, red 0x23, which is 35, gives 7.
        const int number = int(colour >> 16) / 5;
        EXPECT_EQ(colour, frameColour(number));
        // A drop in the shown number marks a wrap from the end of the files back toward file 3.
        if (number < lastShownNumber)
            wrapped = true;
        lastShownNumber = number;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    player.pause();
    image.bind();
    image.unbind();
    // When paused, bind shows exactly the player's frame, which is file 3 plus the frame.
    EXPECT_EQ(shownColour(image), frameColour(3 + player.getFrame()));
    // The test passes if a wrap was seen, or if the player's frame is below 3 and has come round
    // to the start of the 8 frames.
    EXPECT_TRUE(wrapped || player.getFrame() < 3);
    clock.setConstantInterval(false);
}

// Playing, JPEG frames come at the decode scale asked for; paused, the frame on screen is
// decoded again whole, and the whole size stays known throughout.
TEST_F(ImageSequence, PlayingJpegFramesComeSmallAndAPausedFrameWhole) {
    for (int n = 1; n <= 8; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "big#%04d.jpg", n);
        // These are 256 by 128 JPEG frames, files 1 to 8.
        ASSERT_TRUE(writeSolid(dir.file(name), 256, 128, frameColour(n)));
    }
    ImageGL image(EnvironmentConfig::instance());
    ASSERT_TRUE(image.open(dir.file("big#0001.jpg")));
    unsigned wholeWidth = 0, wholeHeight = 0;
    ASSERT_TRUE(image.wholePictureSize(wholeWidth, wholeHeight));
    EXPECT_EQ(wholeWidth, 256u);
    EXPECT_EQ(wholeHeight, 128u);
    // A quarter scale while playing makes 256 by 128 come as 64 by 32.
    image.setPlayingDecodeScale(4);
    wexaAnimation::GlobalTime& clock = *wexaAnimation::GlobalTime::instance();
    clock.setConstantInterval(true);
    clock.setFps(30.0f);
    wexaAnimation::Player& player = *image.player();
    player.play();
    bool sawSmall = false;
    for (int step = 0; step < 40 && !sawSmall; ++step) {
        clock.update();
        image.update();
        image.bind();
        image.unbind();
        if (image.width() == 64u) {
            sawSmall = true;
            EXPECT_EQ(image.height(), 32u);
            const int number = int(shownColour(image) >> 16) / 5;
            // JPEG colours are checked as near, within 3, rather than exact.
            EXPECT_NEAR(int(shownColour(image) >> 16), int(frameColour(number) >> 16), 3);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(sawSmall);
    player.pause();
    image.bind();
    image.unbind();
    // Pausing brings the shown frame back at its whole size.
    EXPECT_EQ(image.width(), 256u);
    EXPECT_EQ(image.height(), 128u);
    ASSERT_TRUE(image.wholePictureSize(wholeWidth, wholeHeight));
    EXPECT_EQ(wholeWidth, 256u);
    // Stepping while paused: whole frames.
    player.setFrame((player.getFrame() + 3) % 8);
    image.bind();
    image.unbind();
    EXPECT_EQ(image.width(), 256u);
    EXPECT_NEAR(int(shownColour(image) >> 16), int(frameColour(1 + player.getFrame()) >> 16), 3);
    clock.setConstantInterval(false);
}

TEST_F(ImageSequence, ReleaseDropsPlayerAndPicture) {
    ImageGL image(EnvironmentConfig::instance());
    ASSERT_TRUE(image.open(dir.file("pic#0005.png")));
    // release() drops the player, the texture and the loaded state.
    image.release();
    EXPECT_EQ(image.player(), nullptr);
    EXPECT_EQ(image.texture(), 0u);
    EXPECT_FALSE(image.isLoaded());
    // update, bind and unbind are called with no player and no texture, and the test requires only
    // that they return.
    image.update();
    image.bind();
    image.unbind();
}

} // namespace
