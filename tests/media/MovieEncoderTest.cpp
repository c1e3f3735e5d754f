// The movie encoder against real FFmpeg: movies written in a temporary folder are read back
// with ffprobe (codec, size, rate, frame count) and decoded with the frame-stepping decoder
// to compare their pictures with what was written; "Auto" choices by suffix; refusals with
// their messages; and that no partial file is ever left behind.
#include "media/FFMpegStepDecoder.h"
#include "media/MovieEncoder.h"
#include "tests/media/MovieDecoderTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

using movieTest::psnr;
using wexaMedia::MovieEncoder;
using wexaMedia::MovieEncoderSettings;

namespace {

// Both sizes are even: the refusal cases show that libx264 and mpeg4 refuse an odd width or
// height, and every encode case here uses these sizes.
constexpr int kWidth = 160;
constexpr int kHeight = 120;

// Picture `frame` of the test movies as RGBA rows strideBytes apart: red across, green down,
// blue rising with the frame, a white square moving 4 pixels a frame, alpha across.
std::vector<std::uint8_t> pattern(int width, int height, int frame, int strideBytes) {
    // Zero-filled, so the bytes past width * 4 in each padded row stay 0 and are never part of the
    // picture.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(strideBytes) * height, 0);
    // The modulo keeps the 16-pixel square inside the picture: at width 160, squareX is at most
    // 143, so the square ends by column 159. At frame 40 it wraps, since 160 % 144 = 16.
    const int squareX = (4 * frame) % (width - 16);
    const int squareY = height / 3;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = rgba.data() + static_cast<std::size_t>(y) * strideBytes + x * 4;
            const bool square = x >= squareX && x < squareX + 16 && y >= squareY && y < squareY + 16;
            // Red runs from 0 at x = 0 to 255 at x = width - 1. Dividing by width - 1 rather than
            // width is what lets the last column reach 255.
            p[0] = square ? 255 : static_cast<std::uint8_t>(x * 255 / (width - 1));
            p[1] = square ? 255 : static_cast<std::uint8_t>(y * 255 / (height - 1));
            // Blue is 40 at frame 0 and 214 at frame 29. From frame 36 on, 40 + 6 * frame passes
            // 255 and the cast wraps it, which only matters to tests that write more than 36
            // frames and never decode them.
            p[2] = square ? 255 : static_cast<std::uint8_t>(40 + 6 * frame);
            // Alpha runs from 64 at x = 0 to 223 at x = 159.
            p[3] = static_cast<std::uint8_t>(64 + x * 160 / width);
        }
    return rgba;
}

// The pattern as tightly packed RGB (or RGBA) bytes, as the decoder delivers pictures.
std::vector<unsigned char> expected(int width, int height, int frame, int channels) {
    // Built with stride width * 4, so there is no padding to skip, and each 4-byte pixel starts at
    // a multiple of 4.
    const std::vector<std::uint8_t> rgba = pattern(width, height, frame, width * 4);
    std::vector<unsigned char> packed;
    packed.reserve(static_cast<std::size_t>(width) * height * channels);
    // Keeps the first `channels` bytes of each pixel. With 3 channels the alpha byte is dropped,
    // to match an RGB picture from the decoder.
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        packed.insert(packed.end(), rgba.begin() + static_cast<long>(i),
                      rgba.begin() + static_cast<long>(i) + channels);
    return packed;
}

// Writes `frames` pattern pictures (rows padded beyond the picture width).
bool writePattern(MovieEncoder& encoder, int width, int height, int frames) {
    // At width 160 each row is 652 bytes, 12 more than the pixels need. This checks that the
    // encoder steps by the stride it is given and does not assume packed rows.
    const int stride = width * 4 + 12;
    for (int frame = 0; frame < frames; ++frame) {
        const std::vector<std::uint8_t> picture = pattern(width, height, frame, stride);
        // Stops at the first refused picture, so the caller can report encoder.error() for that
        // picture.
        if (!encoder.writeFrame(picture.data(), stride))
            return false;
    }
    return true;
}

// ffprobe's view of the first video stream and the container, as key=value pairs.
std::map<std::string, std::string> probe(const std::string& path) {
    // -count_frames makes ffprobe decode the stream, so nb_read_frames counts the pictures
    // actually present. With noprint_wrappers, the default writer prints one key=value line per
    // entry.
    const std::string command = "ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                                "stream=codec_name,width,height,r_frame_rate,nb_read_frames:format=format_name "
                                "-of default=noprint_wrappers=1 \"" +
                                path + "\" 2>/dev/null";
    std::map<std::string, std::string> values;
    std::istringstream lines(commandOutput(command));
    for (std::string line; std::getline(lines, line);) {
        // Splits at the first '=' so a value that itself holds '=' stays whole. Lines with no '='
        // are skipped.
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos)
            values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

// Every picture of the movie, in order, as the frame-stepping decoder gives them.
std::vector<std::vector<unsigned char>> decodeAll(const std::string& path, bool& alpha) {
    std::vector<std::vector<unsigned char>> pictures;
    wexaMedia::FFMpegStepDecoder decoder;
    // On failure the vector comes back empty and `alpha` is left as the caller set it.
    if (!decoder.open(path))
        return pictures;
    alpha = decoder.hasAlpha();
    const std::size_t bytes = static_cast<std::size_t>(decoder.width()) * decoder.height() * (alpha ? 4 : 3);
    // Each round asks for one more picture. A round where no picture is ready after nextFrame
    // means the movie has ended, which ends the loop.
    for (;;) {
        decoder.nextFrame();
        if (!decoder.isFrameReady())
            break;
        std::vector<unsigned char> picture(bytes);
        if (!decoder.copyFrame(picture.data()))
            break;
        // Releases the picture before the next nextFrame asks for another.
        decoder.frameDone();
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    // Throws std::filesystem_error if the folder does not exist.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Sorted so the comparisons with expected name lists do not depend on the order the directory
    // returns.
    std::sort(names.begin(), names.end());
    return names;
}

MovieEncoderSettings settingsOf(const std::string& container, const std::string& codec,
                                std::optional<double> quality = std::nullopt, bool withAlpha = false) {
    MovieEncoderSettings settings;
    settings.container = container;
    settings.codec = codec;
    settings.quality = quality;
    settings.withAlpha = withAlpha;
    return settings;
}

// Movies written, probed and decoded back.

struct EncodeCase {
    const char* what;
    const char* file;
    const char* container;
    const char* codec;
    std::optional<double> quality;
    double framesPerSecond;
    bool withAlpha;
    // Expected ffprobe codec_name, which can differ from the encoder name: libx264 probes as
    // "h264".
    const char* probedCodec;
    // ffprobe's r_frame_rate as a fraction. For example, 29.97 frames a second is expected as
    // "30000/1001".
    const char* probedRate;
};

// Found by GoogleTest through argument-dependent lookup, so failure messages name a case by `what`
// instead of dumping its bytes.
void PrintTo(const EncodeCase& c, std::ostream* out) {
    *out << c.what;
}

class MovieEncoderMovies : public testing::TestWithParam<EncodeCase> {};

TEST_P(MovieEncoderMovies, WritesEveryPictureAtItsSizeRateAndColour) {
    const EncodeCase& c = GetParam();
    varnelTest::TempDir dir("varnel-encoder");
    const std::string path = dir.file(c.file);
    constexpr int kFrames = 30;

    MovieEncoder encoder;
    ASSERT_TRUE(encoder.open(path, kWidth, kHeight, c.framesPerSecond,
                             settingsOf(c.container, c.codec, c.quality, c.withAlpha)))
        << encoder.error();
    EXPECT_EQ(encoder.codecName(), c.codec);
    ASSERT_TRUE(writePattern(encoder, kWidth, kHeight, kFrames)) << encoder.error();
    ASSERT_TRUE(encoder.finish()) << encoder.error();
    EXPECT_TRUE(encoder.error().empty());
    EXPECT_EQ(encoder.framesWritten(), kFrames);
    // The sole entry must be the finished movie, so nothing written beside it during encoding may
    // remain.
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{c.file});

    auto probed = probe(path);
    EXPECT_EQ(probed["codec_name"], c.probedCodec);
    EXPECT_EQ(probed["width"], std::to_string(kWidth));
    EXPECT_EQ(probed["height"], std::to_string(kHeight));
    EXPECT_EQ(probed["r_frame_rate"], c.probedRate);
    EXPECT_EQ(probed["nb_read_frames"], std::to_string(kFrames));

    bool alpha = false;
    const auto pictures = decodeAll(path, alpha);
    EXPECT_EQ(alpha, c.withAlpha);
    // ASSERT rather than EXPECT, because the loop below indexes pictures[frame] up to kFrames - 1.
    ASSERT_EQ(pictures.size(), std::size_t(kFrames));
    const int channels = alpha ? 4 : 3;
    for (int frame = 0; frame < kFrames; ++frame) {
        // 36 dB is the bar for a picture matching the frame it was written as, lossy codecs
        // included.
        const double own = psnr(pictures[frame], expected(kWidth, kHeight, frame, channels));
        EXPECT_GT(own, 36.0) << "frame " << frame;
        // In order: each picture is closer to its own frame than to its neighbours.
        for (int other : {frame - 1, frame + 1})
            if (other >= 0 && other < kFrames) {
                EXPECT_GT(own, psnr(pictures[frame], expected(kWidth, kHeight, other, channels)))
                    << "frame " << frame << " against " << other;
            }
    }
}

// The mov case gives an empty container and no quality, so the .mov suffix has to choose the
// format.
INSTANTIATE_TEST_SUITE_P(
    Containers, MovieEncoderMovies,
    testing::Values(EncodeCase{"mp4_h264", "movie.mp4", "Auto", "libx264", 18.0, 30.0, false, "h264", "30/1"},
                    EncodeCase{"mkv_mpeg4", "movie.mkv", "matroska", "mpeg4", 2.0, 25.0, false, "mpeg4", "25/1"},
                    EncodeCase{"avi_mjpeg", "movie.avi", "avi", "mjpeg", 2.0, 29.97, false, "mjpeg", "30000/1001"},
                    EncodeCase{"mov_qtrle_alpha", "movie.mov", "", "qtrle", std::nullopt, 24.0, true, "qtrle", "24/1"}),
    [](const testing::TestParamInfo<EncodeCase>& info) { return info.param.what; });

// "Auto" (any case, or empty) picks the format by the suffix and the format's own codec.

struct AutoCase {
    const char* file;
    const char* container;
    const char* codec;
    const char* chosenContainer;
    const char* chosenCodec;
    const char* probedCodec;
};

TEST(MovieEncoderAuto, TheSuffixChoosesTheFormatAndTheFormatItsCodec) {
    // The cases cover an upper-case suffix and container names in any case or empty. They also
    // cover an explicit "matroska" that overrides the .avi suffix, and a per-format default codec:
    // mpeg4 for avi, libvpx-vp9 for webm, libx264 for the rest.
    const AutoCase cases[] = {
        {"auto.mp4", "Auto", "Auto", "mp4", "libx264", "h264"},
        {"AUTO.MKV", "", "", "matroska", "libx264", "h264"},
        {"auto.avi", "auto", "Auto", "avi", "mpeg4", "mpeg4"},
        {"auto.mov", "Auto", "", "mov", "libx264", "h264"},
        {"auto.webm", "Auto", "Auto", "webm", "libvpx-vp9", "vp9"},
        {"named.avi", "matroska", "Auto", "matroska", "libx264", "h264"},
    };
    varnelTest::TempDir dir("varnel-encoder");
    for (const AutoCase& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = dir.file(c.file);
        MovieEncoder encoder;
        ASSERT_TRUE(encoder.open(path, 64, 48, 25.0, settingsOf(c.container, c.codec))) << encoder.error();
        EXPECT_EQ(encoder.containerName(), c.chosenContainer);
        EXPECT_EQ(encoder.codecName(), c.chosenCodec);
        ASSERT_TRUE(writePattern(encoder, 64, 48, 3)) << encoder.error();
        ASSERT_TRUE(encoder.finish()) << encoder.error();
        EXPECT_EQ(probe(path)["codec_name"], c.probedCodec);
    }
}

// Refusals: open answers false with a sentence that names the file and the reason, and
// nothing is written.

struct RefusalCase {
    const char* what;
    const char* file;
    const char* container;
    const char* codec;
    int width;
    int height;
    double framesPerSecond;
    bool withAlpha;
    const char* says;
};

TEST(MovieEncoderRefusals, SayWhyAndWriteNothing) {
    // Each case's `says` is checked as a substring only, so it may hold just the distinctive part
    // of the sentence.
    const RefusalCase cases[] = {
        {"missing folder", "none/movie.mp4", "Auto", "Auto", 160, 120, 30, false, "/none does not exist"},
        {"folder through a file", "file.txt/movie.mp4", "Auto", "Auto", 160, 120, 30, false, "is not a folder"},
        {"destination is a folder", "sub.mp4", "Auto", "Auto", 160, 120, 30, false, "it is a folder"},
        {"unknown codec", "movie.mp4", "Auto", "nosuchcodec", 160, 120, 30, false,
         "there is no video encoder named \"nosuchcodec\""},
        {"audio encoder", "movie.mp4", "Auto", "aac", 160, 120, 30, false, "no video encoder named \"aac\""},
        {"unknown format", "movie.mp4", "nosuchformat", "Auto", 160, 120, 30, false,
         "there is no movie format named \"nosuchformat\""},
        {"unknown suffix", "movie.xyz", "Auto", "Auto", 160, 120, 30, false, "its suffix names no movie format"},
        {"no suffix", "movie", "", "", 160, 120, 30, false, "has no suffix"},
        {"picture suffix", "movie.png", "Auto", "Auto", 160, 120, 30, false, "writes pictures, not a movie"},
        {"sound format", "movie.wav", "Auto", "Auto", 160, 120, 30, false, "\"wav\" format holds no video"},
        {"codec the format cannot hold", "movie.mp4", "Auto", "qtrle", 160, 120, 30, false,
         "the \"mp4\" format cannot hold \"qtrle\" video"},
        {"odd width for H.264", "movie.mp4", "Auto", "libx264", 161, 120, 30, false,
         "the \"libx264\" encoder needs a width and height divisible by 2; 161 x 120 is not"},
        {"odd height for MPEG-4", "movie.avi", "Auto", "mpeg4", 160, 121, 30, false,
         "needs a width and height divisible by 2; 160 x 121 is not"},
        {"alpha the codec cannot keep", "movie.mp4", "Auto", "libx264", 160, 120, 30, true,
         "the \"libx264\" encoder cannot keep an alpha channel"},
        {"no frame rate", "movie.mp4", "Auto", "Auto", 160, 120, 0, false, "the frame rate must be above 0"},
        {"no size", "movie.mp4", "Auto", "Auto", 0, 120, 30, false, "0 x 120 is not a picture size"},
        {"size the codec refuses", "movie.avi", "Auto", "h261", 160, 120, 30, false,
         "the \"h261\" encoder refuses 160 x 120 pictures at 30 frames a second"},
    };
    varnelTest::TempDir dir("varnel-encoder");
    // Makes "file.txt/movie.mp4" a path that runs through a file.
    std::ofstream(dir.file("file.txt")) << "text";
    // Makes "sub.mp4" a destination that is a folder.
    std::filesystem::create_directory(dir.file("sub.mp4"));
    // Taken after the two entries above are made, so every refusal must leave exactly these two
    // entries.
    const auto before = folderEntries(dir.path());
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file(c.file);
        MovieEncoder encoder;
        MovieEncoderSettings settings = settingsOf(c.container, c.codec, std::nullopt, c.withAlpha);
        EXPECT_FALSE(encoder.open(path, c.width, c.height, c.framesPerSecond, settings));
        EXPECT_FALSE(encoder.isOpen());
        const std::string& error = encoder.error();
        // rfind with start 0 matches only at the beginning, so this is a starts-with check on the
        // message prefix.
        EXPECT_EQ(error.rfind("Cannot write " + path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.back(), '.') << error;
        // After a refused open, writeFrame must refuse too. A stride of 640 is exactly 160 RGBA
        // pixels, so the stride is not why it is refused.
        EXPECT_FALSE(encoder.writeFrame(pattern(160, 120, 0, 640).data(), 640));
        EXPECT_EQ(folderEntries(dir.path()), before);
    }
}

TEST(MovieEncoderRefusals, AFolderWithoutWritePermission) {
    // Root's writes ignore the folder's mode bits, so the test cannot fail to write.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not apply to root";
    varnelTest::TempDir dir("varnel-encoder");
    // 0555 keeps the folder readable and listable but not writable.
    ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
    MovieEncoder encoder;
    const bool opened = encoder.open(dir.file("movie.mp4"), 160, 120, 30, settingsOf("Auto", "Auto"));
    // Restored before any EXPECT runs, so the folder is writable again afterwards whatever the
    // results.
    chmod(dir.path().c_str(), 0755);
    EXPECT_FALSE(opened);
    EXPECT_EQ(encoder.error(),
              "Cannot write " + dir.file("movie.mp4") + ": the folder " + dir.path() + " is not writable.");
    EXPECT_TRUE(folderEntries(dir.path()).empty());
}

// A movie that is not finished, or fails, leaves no file; a file already there survives
// until the new movie is complete.

class MovieEncoderEnding : public testing::Test {
protected:
    // The "Auto" container lets the .mkv suffix choose the format, and mpeg4 at quality 2.0 is the
    // codec.
    bool start(MovieEncoder& encoder, const MovieEncoderSettings& settings = settingsOf("Auto", "mpeg4", 2.0)) {
        return encoder.open(path_, kWidth, kHeight, 25.0, settings);
    }
    varnelTest::TempDir dir_{"varnel-encoder"};
    std::string path_ = dir_.file("movie.mkv");
};

TEST_F(MovieEncoderEnding, AbortAndTheDestructorRemoveThePartialMovie) {
    MovieEncoder encoder;
    ASSERT_TRUE(start(encoder)) << encoder.error();
    ASSERT_TRUE(writePattern(encoder, kWidth, kHeight, 5));
    // While the movie is open there is one entry in the folder, even though the named file does
    // not exist yet.
    EXPECT_EQ(folderEntries(dir_.path()).size(), 1u) << "the movie is written beside its name";
    encoder.abort();
    EXPECT_FALSE(encoder.isOpen());
    EXPECT_TRUE(folderEntries(dir_.path()).empty());
    // After abort there is nothing left to finish, so finish must answer false.
    EXPECT_FALSE(encoder.finish());

    {
        MovieEncoder abandoned;
        ASSERT_TRUE(start(abandoned));
        ASSERT_TRUE(writePattern(abandoned, kWidth, kHeight, 5));
    }
    EXPECT_TRUE(folderEntries(dir_.path()).empty());
}

TEST_F(MovieEncoderEnding, AnEarlierFileStaysUntilTheNewMovieIsComplete) {
    std::ofstream(path_) << "earlier";
    MovieEncoder encoder;
    ASSERT_TRUE(start(encoder));
    ASSERT_TRUE(writePattern(encoder, kWidth, kHeight, 5));
    encoder.abort();
    std::ifstream earlier(path_);
    // The aborted movie must not have touched the earlier file's content.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), std::istreambuf_iterator<char>()), "earlier");
    EXPECT_EQ(folderEntries(dir_.path()), std::vector<std::string>{"movie.mkv"});

    // The same encoder object is opened again after abort, so an aborted encoder must be reusable.
    ASSERT_TRUE(start(encoder));
    ASSERT_TRUE(writePattern(encoder, kWidth, kHeight, 5));
    ASSERT_TRUE(encoder.finish()) << encoder.error();
    EXPECT_EQ(probe(path_)["codec_name"], "mpeg4");
    // The finished movie has replaced the earlier file under the same name, and no second entry
    // remains.
    EXPECT_EQ(folderEntries(dir_.path()), std::vector<std::string>{"movie.mkv"});
}

TEST_F(MovieEncoderEnding, AFailedWriteEndsTheMovieWithTheReason) {
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going over the file-size limit raises SIGXFSZ, whose default action ends the process.
    // Ignoring it makes the write fail with an error instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    MovieEncoder encoder;
    ASSERT_TRUE(start(encoder));
    rlimit small = old;
    small.rlim_cur = 16 * 1024;
    // Only the soft limit is lowered, to 16 KiB, which an unprivileged process may do. It is
    // applied after open, so opening is unaffected.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The && tries finish only if every picture was written. Either way, written must come out
    // false.
    const bool written = writePattern(encoder, kWidth, kHeight, 60) && encoder.finish();
    // The limit and the handler are restored before the expectations, so a failure cannot leave
    // them in place for later tests.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_FALSE(encoder.isOpen());
    EXPECT_EQ(encoder.error(), "Cannot write " + path_ + ": file too large.");
    EXPECT_TRUE(folderEntries(dir_.path()).empty());
}

TEST_F(MovieEncoderEnding, NoMovieWithoutPicturesOrFromMisuse) {
    MovieEncoder encoder;
    // writeFrame on an encoder that was never opened is refused with a message that names no file.
    EXPECT_FALSE(encoder.writeFrame(pattern(kWidth, kHeight, 0, kWidth * 4).data(), kWidth * 4));
    EXPECT_EQ(encoder.error(), "Cannot write the movie: no movie was opened.");

    ASSERT_TRUE(start(encoder));
    // Finishing an open movie that has no pictures is refused, and the open movie is removed.
    EXPECT_FALSE(encoder.finish());
    EXPECT_EQ(encoder.error(), "Cannot write " + path_ + ": the movie has no pictures.");
    EXPECT_TRUE(folderEntries(dir_.path()).empty());

    ASSERT_TRUE(start(encoder));
    const auto picture = pattern(kWidth, kHeight, 0, kWidth * 4);
    // A stride of 636 bytes is 4 less than the 640 that 160 RGBA pixels need. The refusal also
    // closes the movie and removes it.
    EXPECT_FALSE(encoder.writeFrame(picture.data(), kWidth * 4 - 4));
    EXPECT_NE(encoder.error().find("fewer than 160 RGBA pixels need"), std::string::npos) << encoder.error();
    EXPECT_FALSE(encoder.isOpen());
    EXPECT_TRUE(folderEntries(dir_.path()).empty());

    ASSERT_TRUE(start(encoder));
    ASSERT_TRUE(writePattern(encoder, kWidth, kHeight, 2));
    ASSERT_TRUE(encoder.finish());
    // After a successful finish, further pictures are refused, and the finished file still holds
    // exactly its 2 pictures.
    EXPECT_FALSE(encoder.writeFrame(picture.data(), kWidth * 4));
    EXPECT_EQ(encoder.error(), "Cannot write " + path_ + ": the movie is not open.");
    EXPECT_EQ(probe(path_)["nb_read_frames"], "2");
}

} // namespace
