// The flat movie source and its player, on the frame-stepping FFmpeg decoder and movies made
// by ffmpeg: pictures reach the texture the same through a pixel-unpack buffer and through
// client memory, opening fails with a reason, names are normalised, and the player forwards
// position and transport to the decoder at its own frame rate.
#include "media/MovieDecoder.h"
#include "media/MovieGL.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/media/MovieSourceTestSupport.h"
#include "tests/support/EglOffscreen.h"
#include "util/EnvironmentConfig.h"

#include "animation/Player.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using wexaMedia::MovieGL;

namespace {

TemporaryHome home;

constexpr int Tolerance = 8; // H.264 4:2:0 on solid colours

// Movies shared by the tests of this file: 2 s at 25 frames a second.
class MovieFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<TempFolder>();
        ASSERT_TRUE(makeMovie(square(), MovieSpec{64, 64}));
        ASSERT_TRUE(makeMovie(wide(), MovieSpec{80, 48}));
    }
    static void TearDownTestSuite() { folder_.reset(); }
    static std::string square() { return folder_->file("square.mp4"); }
    static std::string wide() { return folder_->file("wide.mkv"); }
    static const TempFolder& folder() { return *folder_; }

    // A source on the step decoder.
    static std::unique_ptr<MovieGL> stepSource(const EnvironmentConfig& config = EnvironmentConfig::instance()) {
        auto movie = std::make_unique<MovieGL>(config);
        movie->setDecoderName("FFMpegStep");
        return movie;
    }

    EglOffscreen gl{16, 16};

private:
    static std::unique_ptr<TempFolder> folder_;
};
std::unique_ptr<TempFolder> MovieFiles::folder_;

std::vector<unsigned char> texturePixels(const MovieGL& movie, int& width, int& height) {
    return readTexture(movie.target(), movie.texture(), movie.target(), width, height);
}

// The colour at picture pixel (x, y) of a texture read back with readTexture.
unsigned colourAt(const std::vector<unsigned char>& pixels, int textureWidth, int x, int y) {
    return rgbAt(pixels, y * textureWidth + x);
}

struct LayoutCase {
    const char* name;
    bool wide;              // 80 x 48, else 64 x 64
    bool rectanglesAllowed; // with rectangles a 80 x 48 movie gets a rectangle texture
    GLenum target;
    int textureWidth, textureHeight;
};

class MovieGLLayouts : public MovieFiles, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(MovieGLLayouts, PixelBufferAndClientMemoryGiveTheSameTexture) {
    ASSERT_TRUE(gl.ok());
    const LayoutCase& c = GetParam();
    const std::string file = c.wide ? wide() : square();
    const int width = c.wide ? 80 : 64, height = c.wide ? 48 : 64;

    std::vector<unsigned char> seen[2];
    for (int path = 0; path < 2; ++path) {
        auto movie = stepSource();
        movie->setRectangleTexturesAllowed(c.rectanglesAllowed);
        movie->setPixelBuffersAllowed(path == 0);
        ASSERT_TRUE(movie->open(file)) << movie->status().message();
        EXPECT_EQ(movie->usesPixelBuffer(), path == 0);
        EXPECT_EQ(movie->target(), c.target);
        EXPECT_EQ(static_cast<int>(movie->width()), width);
        EXPECT_EQ(static_cast<int>(movie->height()), height);
        EXPECT_EQ(static_cast<int>(movie->textureWidth()), c.textureWidth);
        EXPECT_EQ(static_cast<int>(movie->textureHeight()), c.textureHeight);

        // Frame 25 (1 s): the decoder has a picture ready after the seek.
        movie->player()->setTime(1.0);
        movie->update();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        int tw = 0, th = 0;
        std::vector<unsigned char> pixels = texturePixels(*movie, tw, th);
        ASSERT_EQ(tw, c.textureWidth);
        ASSERT_EQ(th, c.textureHeight);
        for (auto [x, y] : {std::pair{0, 0}, {width - 1, 0}, {0, height - 1}, {width - 1, height - 1}})
            EXPECT_PRED3(coloursClose, colourAt(pixels, tw, x, y), movieFrameColour(25), Tolerance) << x << "," << y;
        // A padded texture repeats the picture's right column and bottom row beside it.
        if (tw > width) {
            EXPECT_EQ(colourAt(pixels, tw, width, 3), colourAt(pixels, tw, width - 1, 3));
        }
        if (th > height) {
            EXPECT_EQ(colourAt(pixels, tw, 3, height), colourAt(pixels, tw, 3, height - 1));
        }
        // Compare the picture and its guard column and row: the rest of a padded texture has
        // no content.
        std::vector<unsigned char> shown;
        for (int y = 0; y < std::min(th, height + 1); ++y)
            shown.insert(shown.end(), pixels.begin() + y * tw * 3,
                         pixels.begin() + (y * tw + std::min(tw, width + 1)) * 3);
        seen[path] = std::move(shown);
    }
    EXPECT_EQ(seen[0], seen[1]);
}

INSTANTIATE_TEST_SUITE_P(Layouts, MovieGLLayouts,
                         ::testing::Values(LayoutCase{"PowerOfTwo", false, true, GL_TEXTURE_2D, 64, 64},
                                           LayoutCase{"Rectangle", true, true, GL_TEXTURE_RECTANGLE_ARB, 80, 48},
                                           LayoutCase{"Padded", true, false, GL_TEXTURE_2D, 128, 64}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MovieFiles, OpenMakesAnEmptyTextureAndPicturesArriveOnlyInUpdate) {
    ASSERT_TRUE(gl.ok());
    auto movie = stepSource();
    ASSERT_TRUE(movie->open(square()));
    EXPECT_TRUE(movie->isLoaded());
    EXPECT_TRUE(movie->status().ok());
    EXPECT_NE(movie->texture(), 0u);
    EXPECT_FALSE(movie->hasAlpha());
    EXPECT_EQ(movie->fileName(), square());
    ASSERT_NE(movie->player(), nullptr);
    ASSERT_NE(movie->decoder(), nullptr);
    EXPECT_EQ(movie->decoder()->name(), "FFMpegStep");

    // The step decoder has a picture once it is stepped; update brings it in.
    movie->player()->nextFrame();
    int w = 0, h = 0;
    movie->update();
    EXPECT_PRED3(coloursClose, rgbAt(texturePixels(*movie, w, h), 0), movieFrameColour(0), Tolerance);
    movie->player()->setFrame(30); // 1 s at the player's 30 frames a second: frame 25 of the movie
    EXPECT_PRED3(coloursClose, rgbAt(texturePixels(*movie, w, h), 0), movieFrameColour(0), Tolerance);
    movie->update();
    EXPECT_PRED3(coloursClose, rgbAt(texturePixels(*movie, w, h), 0), movieFrameColour(25), Tolerance);

    // Binding draws with coordinates 0..1 on the movie's texture.
    movie->bind();
    EXPECT_TRUE(glIsEnabled(movie->target()));
    movie->unbind();
    EXPECT_FALSE(glIsEnabled(movie->target()));
}

// Any decoder name but the two FFmpeg ones, lower-case "ffmpeg" among them, plays through the
// media framework: its BGR pictures reach the texture in their colours, on either path.
TEST_F(MovieFiles, OtherDecoderNamesFillTheTextureThroughTheMediaFramework) {
    ASSERT_TRUE(gl.ok());
    for (const char* name : {"ffmpeg", "DirectShow"}) {
        for (bool pixelBuffers : {true, false}) {
            MovieGL movie(EnvironmentConfig::instance());
            movie.setDecoderName(name);
            movie.setPixelBuffersAllowed(pixelBuffers);
            ASSERT_TRUE(movie.open(wide())) << name << ": " << movie.status().message();
            ASSERT_NE(movie.decoder(), nullptr);
            EXPECT_EQ(movie.decoder()->name(), "DirectShow") << name;
            EXPECT_EQ(movie.usesPixelBuffer(), pixelBuffers);
            // Blue is 128 in every frame: a picture has arrived once a corner shows it.
            int w = 0, h = 0;
            std::vector<unsigned char> pixels;
            for (int update = 0; update < 3000; ++update) {
                movie.update();
                pixels = texturePixels(movie, w, h);
                if (coloursClose(colourAt(pixels, w, 0, 0) & 0xFFu, 128u, Tolerance))
                    break;
            }
            const unsigned corner = colourAt(pixels, w, 0, 0);
            const int frame = movieFrameOfColour(corner);
            EXPECT_PRED3(coloursClose, corner, movieFrameColour(frame), Tolerance) << name << " frame " << frame;
            EXPECT_PRED3(coloursClose, colourAt(pixels, w, 79, 47), corner, Tolerance) << name;
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        }
    }
}

TEST_F(MovieFiles, ReleaseClosesDecoderPlayerAndTexture) {
    ASSERT_TRUE(gl.ok());
    auto movie = stepSource();
    ASSERT_TRUE(movie->open(square()));
    movie->release();
    EXPECT_FALSE(movie->isLoaded());
    EXPECT_EQ(movie->texture(), 0u);
    EXPECT_EQ(movie->player(), nullptr);
    EXPECT_EQ(movie->decoder(), nullptr);
    EXPECT_TRUE(movie->fileName().empty());
    movie->update(); // nothing to do, nothing to crash
    // A source opens again after a release, and a second open replaces the first movie.
    ASSERT_TRUE(movie->open(square()));
    ASSERT_TRUE(movie->open(wide()));
    EXPECT_EQ(movie->width(), 80u);
    EXPECT_EQ(movie->fileName(), wide());
}

struct FailureCase {
    const char* name;
    const char* decoderName;
    const char* file; // in the test's folder; "square.mp4" is the good movie
    wexaUtil::LoadFailure reason;
};

class MovieGLFailures : public MovieFiles, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(MovieGLFailures, OpenFailsWithTheReasonAndLeavesTheSourceEmpty) {
    ASSERT_TRUE(gl.ok());
    const FailureCase& c = GetParam();
    writeBytes(folder().file("text.mp4"), "this is no movie at all\n");
    std::filesystem::create_directories(folder().file("folder.mp4"));
    MovieGL movie(EnvironmentConfig::instance());
    movie.setDecoderName(c.decoderName);
    EXPECT_FALSE(movie.open(folder().file(c.file)));
    EXPECT_EQ(movie.status().reason(), c.reason) << movie.status().message();
    EXPECT_FALSE(movie.isLoaded());
    EXPECT_EQ(movie.texture(), 0u);
    EXPECT_EQ(movie.player(), nullptr);
    EXPECT_EQ(movie.decoder(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Failures, MovieGLFailures,
                         ::testing::Values(
                             // Decoder names are compared exactly: lower-case "ffmpeg" makes the media framework's
                             // decoder, which cannot play text either.
                             FailureCase{"LowerCaseDecoderNameNotAMovie", "ffmpeg", "text.mp4",
                                         wexaUtil::LoadFailure::NotAnImage},
                             FailureCase{"MissingFile", "FFMpegStep", "nothing.mp4", wexaUtil::LoadFailure::Missing},
                             FailureCase{"Folder", "FFMpegStep", "folder.mp4", wexaUtil::LoadFailure::Unreadable},
                             FailureCase{"NotAMovie", "FFMpegStep", "text.mp4", wexaUtil::LoadFailure::NotAnImage}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MovieFiles, NamesAreNormalisedWithTheSourcesConfiguration) {
    ASSERT_TRUE(gl.ok());
    EnvironmentConfig config;
    config.hostName = "ig7";
    config.stereo = "_l.";
    config.stereoLeftKeyword = "_l.";
    config.stereoRightKeyword = "_r.";
    const TempFolder dir;
    std::filesystem::create_directories(dir.file("Shows"));
    std::filesystem::copy_file(square(), dir.file("Shows/Hall_ig7_l.mp4"));
    std::filesystem::copy_file(square(), dir.file("plain_r.mp4"));

    struct {
        std::string given;
        std::string opened;
    } cases[] = {
        // Host name and the other eye's keyword replaced; the folder's case found on disk.
        {dir.file("shows/hall_%hostname%_r.mp4"), dir.file("Shows/Hall_ig7_l.mp4")},
        // A name the substitutions lead nowhere opens as given.
        {dir.file("plain_r.mp4"), dir.file("plain_r.mp4")},
    };
    for (const auto& c : cases) {
        auto movie = stepSource(config);
        EXPECT_TRUE(movie->open(c.given)) << c.given << ": " << movie->status().message();
        EXPECT_EQ(movie->fileName(), c.opened);
    }
}

// --- The player ---------------------------------------------------------------------------

TEST_F(MovieFiles, PlayerCountsFramesAtItsOwnRateNotTheMovies) {
    ASSERT_TRUE(gl.ok());
    auto movie = stepSource();
    ASSERT_TRUE(movie->open(square())); // 25 frames a second
    wexaAnimation::Player& player = *movie->player();
    EXPECT_EQ(player.getFrameRate(), 30.0);
    // Frame 30 at 30 frames a second is 1.0 s, whatever the movie's own rate (1.2 s at 25).
    player.setFrame(30);
    EXPECT_DOUBLE_EQ(player.getTime(), 1.0);
    EXPECT_EQ(player.getFrame(), 30);
    player.setFrameRate(25.0);
    player.setFrame(25);
    EXPECT_DOUBLE_EQ(player.getTime(), 1.0);
    // The movie's frame length and duration are the decoder's.
    EXPECT_EQ(player.getFrameLength(), 50);
    EXPECT_DOUBLE_EQ(player.getDuration(), 2.0);
    EXPECT_FALSE(player.isBusy());
    EXPECT_FALSE(player.getLoop());
}

TEST_F(MovieFiles, FrameSixtyAtTheDefaultRateSeeksToTwoSeconds) {
    ASSERT_TRUE(gl.ok());
    MovieSpec longer;
    longer.seconds = 3.0;
    const TempFolder dir;
    ASSERT_TRUE(makeMovie(dir.file("three.mp4"), longer));
    auto movie = stepSource();
    ASSERT_TRUE(movie->open(dir.file("three.mp4")));
    movie->player()->setFrame(60);
    EXPECT_DOUBLE_EQ(movie->player()->getTime(), 2.0);
    movie->update();
    int w = 0, h = 0;
    EXPECT_PRED3(coloursClose, rgbAt(texturePixels(*movie, w, h), 0), movieFrameColour(50), Tolerance);
}

TEST_F(MovieFiles, SettingFrameLengthOrDurationChangesNothing) {
    ASSERT_TRUE(gl.ok());
    auto movie = stepSource();
    ASSERT_TRUE(movie->open(square()));
    wexaAnimation::Player& player = *movie->player();
    player.setFrameLength(7);
    player.setDuration(99.0);
    EXPECT_EQ(player.getFrameLength(), 50);
    EXPECT_DOUBLE_EQ(player.getDuration(), 2.0);
    EXPECT_DOUBLE_EQ(player.getTime(), 0.0);
}

TEST_F(MovieFiles, ChangedIsMarkedForGoodWhateverTheArgument) {
    ASSERT_TRUE(gl.ok());
    auto movie = stepSource();
    ASSERT_TRUE(movie->open(square()));
    wexaAnimation::Player& player = *movie->player();
    // A playing movie counts as changed.
    EXPECT_TRUE(player.isPlaying());
    EXPECT_TRUE(player.getChanged());
    // Step to the end: the step decoder stops playing there, and nothing marked the change.
    for (int i = 0; i < 200 && player.isPlaying(); ++i)
        player.nextFrame();
    ASSERT_FALSE(player.isPlaying());
    EXPECT_FALSE(player.getChanged());
    player.setChanged(false);
    EXPECT_TRUE(player.getChanged());
    player.setChanged(false);
    EXPECT_TRUE(player.getChanged());
}

TEST_F(MovieFiles, GoToEndSeeksToTheDuration) {
    ASSERT_TRUE(gl.ok());
    auto movie = stepSource();
    ASSERT_TRUE(movie->open(square()));
    wexaAnimation::Player& player = *movie->player();
    player.setTime(0.5);
    player.gotoEnd();
    // The step decoder cannot land beyond its last picture: it ends there instead.
    EXPECT_FALSE(player.isPlaying());
}

} // namespace
