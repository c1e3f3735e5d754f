// The decoder on the system's media framework against movies made by the ffmpeg command: its
// pictures equal the FFmpeg decoder's pictures of the same file, top row first and without
// skew at any width; playback goes on when the GL side takes nothing; a picture the GL side
// holds stays readable; transport, volume and unplayable files.
#include "media/DShowDecoder.h"
#include "media/FFMpegStepDecoder.h"
#include "tests/media/MovieDecoderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

using namespace movieTest;
using wexaMedia::DShowDecoder;

namespace {

// No sound output in the tests, whatever the machine has: with the system's sound sinks ranked
// out, the sound goes to the sink that only keeps time. Set before the library starts.
const bool soundOutputsRankedOut =
    setenv("GST_PLUGIN_FEATURE_RANK",
           "pulsesink:NONE,alsasink:NONE,pipewiresink:NONE,jackaudiosink:NONE,osssink:NONE,oss4sink:NONE,"
           "openalsink:NONE,sdlaudiosink:NONE",
           0) == 0;

struct PatternMovie {
    int width;
    int height;
    double seconds;
    bool audio;
};

// A movie whose top quarter carries the frame number as eight stripes and whose rest is a
// diagonal ramp, so that a picture upside down or sheared differs from the original.
std::string patternMovie(const PatternMovie& spec) {
    const std::string size = std::to_string(spec.width) + "x" + std::to_string(spec.height);
    const std::string path =
        folder().file("pattern-" + size + "-" + std::to_string(spec.seconds) + (spec.audio ? "-sound" : "") + ".mp4");
    if (std::filesystem::exists(path))
        return path;
    const std::string duration = std::to_string(spec.seconds);
    std::string command = "ffmpeg -nostdin -y -loglevel error -f lavfi -i \"color=c=black:s=" + size +
                          ":r=25:d=" + duration +
                          ",format=yuv420p,geq=lum='if(lt(Y,H/4),if(bitand(N,pow(2,floor(X*8/W))),235,16),"
                          "16+mod(X+2*Y,200))':cb=128:cr=128\"";
    if (spec.audio)
        command += " -f lavfi -i \"sine=frequency=440:sample_rate=44100:duration=" + duration + "\" -c:a aac";
    command += " -c:v libx264 -g 10 -sc_threshold 0 -crf 12 -pix_fmt yuv420p -shortest \"" + path + "\"";
    return run(command) ? path : std::string();
}

// The frame number the stripes of an RGB picture carry.
int stripeNumber(const std::vector<unsigned char>& rgb, int width, int height) {
    int number = 0;
    for (int bit = 0; bit < 8; ++bit) {
        const int x = bit * width / 8 + width / 16;
        const unsigned char* p = rgb.data() + (static_cast<std::size_t>(height / 8) * width + x) * 3;
        if ((int(p[0]) + p[1] + p[2]) / 3 > 128)
            number |= 1 << bit;
    }
    return number;
}

void bgrToRgb(std::vector<unsigned char>& picture) {
    for (std::size_t i = 0; i + 2 < picture.size(); i += 3)
        std::swap(picture[i], picture[i + 2]);
}

std::vector<unsigned char> upsideDown(const std::vector<unsigned char>& rgb, int width, int height) {
    std::vector<unsigned char> flipped(rgb.size());
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    for (int y = 0; y < height; ++y)
        std::copy_n(rgb.begin() + static_cast<long>(row * y), row,
                    flipped.begin() + static_cast<long>(row * (height - 1 - y)));
    return flipped;
}

// Every picture of the file as the FFmpeg decoder gives it, by frame number.
std::vector<std::vector<unsigned char>> ffmpegPictures(const std::string& path) {
    std::vector<std::vector<unsigned char>> pictures;
    wexaMedia::FFMpegStepDecoder decoder;
    if (!decoder.open(path))
        return pictures;
    for (;;) {
        decoder.nextFrame();
        if (!decoder.isFrameReady())
            break;
        const unsigned char* data = decoder.frameData();
        if (!data)
            break;
        pictures.emplace_back(data, data + static_cast<std::size_t>(decoder.width()) * decoder.height() * 3);
        decoder.frameDone();
    }
    return pictures;
}

// The next picture of the decoder as RGB, taken as the movie sources take it.
bool nextPicture(DShowDecoder& decoder, std::vector<unsigned char>& rgb, bool useFrameData = false) {
    if (!takePicture(decoder, rgb, 30.0, useFrameData))
        return false;
    bgrToRgb(rgb);
    return true;
}

struct PictureCase {
    const char* what;
    PatternMovie movie;
};

class DShowPictures : public testing::TestWithParam<PictureCase> {};

// Pictures through copyFrame and frameData alternately equal the FFmpeg decoder's picture of
// the same frame: the right way up, rows without skew at widths whose rows are padded.
TEST_P(DShowPictures, EqualTheFFmpegDecodersPicturesTopRowFirst) {
    const PatternMovie& spec = GetParam().movie;
    const std::string path = patternMovie(spec);
    ASSERT_FALSE(path.empty());
    const auto reference = ffmpegPictures(path);
    ASSERT_GE(reference.size(), 10u);

    DShowDecoder decoder;
    ASSERT_TRUE(decoder.open(path));
    EXPECT_EQ(decoder.width(), spec.width);
    EXPECT_EQ(decoder.height(), spec.height);
    EXPECT_FALSE(decoder.hasAlpha());
    EXPECT_EQ(decoder.internalFormat(), GLenum(GL_RGB));
    EXPECT_EQ(decoder.pixelFormat(), GLenum(GL_BGR));

    std::vector<unsigned char> picture;
    int last = -1;
    for (int taken = 0; taken < 6; ++taken) {
        ASSERT_TRUE(nextPicture(decoder, picture, taken % 2 == 1)) << "picture " << taken;
        const int number = stripeNumber(picture, spec.width, spec.height);
        ASSERT_LT(number, int(reference.size()));
        EXPECT_GT(number, last) << "pictures come in order";
        last = number;
        const double same = psnr(picture, reference[number]);
        EXPECT_GT(same, 35.0) << "frame " << number;
        EXPECT_LT(psnr(upsideDown(picture, spec.width, spec.height), reference[number]), same - 10.0)
            << "frame " << number << " is not upside down";
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, DShowPictures,
                         testing::Values(PictureCase{"Small_with_sound", {64, 48, 2.0, true}},
                                         PictureCase{"W720x480", {720, 480, 1.0, false}},
                                         PictureCase{"W718x480_padded_rows", {718, 480, 1.0, false}}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(DShowDecoder, HandoverEventsAreNumberedPerDecoder) {
    DShowDecoder first, second;
    const std::string prefix = "DShow_ReadyToUseTexture_";
    ASSERT_EQ(first.readyToUseEventName().rfind(prefix, 0), 0u) << first.readyToUseEventName();
    const int number = std::atoi(first.readyToUseEventName().c_str() + prefix.size());
    EXPECT_EQ(first.readyToUpdateEventName(), "DShow_ReadyToUpdateTexture_" + std::to_string(number));
    EXPECT_EQ(second.readyToUseEventName(), prefix + std::to_string(number + 1));
    EXPECT_EQ(second.readyToUpdateEventName(), "DShow_ReadyToUpdateTexture_" + std::to_string(number + 1));
}

// With nobody taking pictures the movie still plays on in time, to its end; pictures taken
// afterwards are the current ones, the missed ones skipped.
TEST(DShowDecoder, PlaybackGoesOnWhileTheGlSideTakesNothing) {
    const PatternMovie spec{64, 48, 3.0, false};
    const std::string path = patternMovie(spec);
    ASSERT_FALSE(path.empty());
    DShowDecoder decoder;
    ASSERT_TRUE(decoder.open(path));
    ASSERT_TRUE(waitFor([&] { return decoder.getTime() >= 1.0; }, 60.0)) << decoder.getTime();
    std::vector<unsigned char> picture;
    ASSERT_TRUE(nextPicture(decoder, picture));
    EXPECT_GE(stripeNumber(picture, spec.width, spec.height), 20) << "the first second's pictures were skipped";
    EXPECT_TRUE(waitFor([&] { return decoder.getTime() >= decoder.getDuration() - 0.1; }, 60.0))
        << decoder.getTime() << " of " << decoder.getDuration();
}

// A picture the GL side has taken stays readable however long it is held, though the
// streaming thread moves on after its 33 ms; the pictures of that time are skipped.
TEST(DShowDecoder, AHeldPictureStaysReadableWhileTheMovieMovesOn) {
    const PatternMovie spec{64, 48, 3.0, false};
    const std::string path = patternMovie(spec);
    ASSERT_FALSE(path.empty());
    const auto reference = ffmpegPictures(path);
    DShowDecoder decoder;
    ASSERT_TRUE(decoder.open(path));
    ASSERT_TRUE(waitFor([&] { return decoder.isFrameReady(); }, 30.0));
    const double before = decoder.getTime();
    ASSERT_TRUE(waitFor([&] { return decoder.getTime() >= before + 0.4; }, 60.0));
    EXPECT_TRUE(decoder.isFrameReady()) << "the held picture is still the GL side's";
    std::vector<unsigned char> picture(static_cast<std::size_t>(spec.width) * spec.height * 3);
    ASSERT_TRUE(decoder.copyFrame(picture.data()));
    decoder.frameDone();
    decoder.frameDone();
    bgrToRgb(picture);
    const int held = stripeNumber(picture, spec.width, spec.height);
    ASSERT_LT(held, int(reference.size()));
    EXPECT_GT(psnr(picture, reference[held]), 35.0);

    ASSERT_TRUE(nextPicture(decoder, picture));
    EXPECT_GE(stripeNumber(picture, spec.width, spec.height), held + 5) << "held for 0.4 s at 25 a second";
}

// Seek, rewind, pause and play, duration, frame count and position.
TEST(DShowDecoder, TransportAndQueries) {
    const PatternMovie spec{64, 48, 3.0, true};
    const std::string path = patternMovie(spec);
    ASSERT_FALSE(path.empty());
    DShowDecoder decoder;
    ASSERT_TRUE(decoder.open(path));
    EXPECT_TRUE(decoder.isOpen());
    EXPECT_TRUE(decoder.isPlaying());
    EXPECT_NEAR(decoder.getDuration(), 3.0, 0.1);
    EXPECT_NEAR(decoder.getFrameLength(), 75, 2);
    EXPECT_FALSE(decoder.isSeeking());
    EXPECT_FALSE(decoder.hasWrapped());
    EXPECT_TRUE(decoder.getLoop());
    decoder.setLoop(false);
    EXPECT_FALSE(decoder.getLoop());
    decoder.setWrapped(true);
    EXPECT_FALSE(decoder.hasWrapped());

    std::vector<unsigned char> picture;
    decoder.seek(2.0);
    ASSERT_TRUE(nextPicture(decoder, picture));
    EXPECT_GE(stripeNumber(picture, spec.width, spec.height), 49);
    EXPECT_GE(decoder.getTime(), 1.9);

    decoder.rewind();
    ASSERT_TRUE(nextPicture(decoder, picture));
    EXPECT_LT(stripeNumber(picture, spec.width, spec.height), 25);

    decoder.pause();
    EXPECT_FALSE(decoder.isPlaying());
    EXPECT_FALSE(decoder.isFrameReady()) << "a paused movie offers no pictures";
    const double paused = decoder.getTime();
    decoder.nextFrame(); // no stepping
    EXPECT_NEAR(decoder.getTime(), paused, 0.05);
    decoder.play();
    EXPECT_TRUE(decoder.isPlaying());
    EXPECT_TRUE(waitFor([&] { return decoder.getTime() > paused + 0.2; }, 60.0));

    decoder.seekRelative(-10.0);
    EXPECT_LT(decoder.getTime(), 1.0) << "a seek before the start lands at the start";
}

struct VolumeCase {
    const char* what;
    bool sound;
};

class DShowVolume : public testing::TestWithParam<VolumeCase> {};

// Sound off is the silent volume, sound on the full one; with or without a sound track.
TEST_P(DShowVolume, AudioOnAndOff) {
    const PatternMovie spec{64, 48, 1.0, GetParam().sound};
    const std::string path = patternMovie(spec);
    ASSERT_FALSE(path.empty());
    DShowDecoder decoder;
    EXPECT_FALSE(decoder.isAudioEnabled());
    decoder.setAudioEnabled(true); // nothing open: ignored
    EXPECT_FALSE(decoder.isAudioEnabled());
    ASSERT_TRUE(decoder.open(path));
    EXPECT_TRUE(decoder.isAudioEnabled()) << "a movie opens at full volume";
    if (GetParam().sound) {
        EXPECT_TRUE(decoder.isAudioSilent()) << "with the sound outputs ranked out, the sound only keeps time";
    }
    decoder.setAudioEnabled(false);
    EXPECT_FALSE(decoder.isAudioEnabled());
    decoder.setAudioEnabled(true);
    EXPECT_TRUE(decoder.isAudioEnabled());
    decoder.setAudioEnabled(false);
    ASSERT_TRUE(decoder.open(path));
    EXPECT_TRUE(decoder.isAudioEnabled()) << "every open starts at full volume";
    std::vector<unsigned char> picture;
    EXPECT_TRUE(nextPicture(decoder, picture)) << "pictures come with or without a sound output";
}

INSTANTIATE_TEST_SUITE_P(Tracks, DShowVolume,
                         testing::Values(VolumeCase{"WithSound", true}, VolumeCase{"WithoutSound", false}),
                         [](const auto& info) { return std::string(info.param.what); });

struct UnplayableCase {
    const char* what;
    std::string (*make)();
};

std::string writeFile(const std::string& name, const std::string& bytes) {
    const std::string path = folder().file(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

const UnplayableCase unplayables[] = {
    {"Missing", [] { return folder().file("no-such-movie.mp4"); }},
    {"ZeroBytes", [] { return writeFile("zero.mp4", ""); }},
    {"Text", [] { return writeFile("words.mp4", "This is not a movie.\nJust text.\n"); }},
    {"Folder",
     [] {
         std::filesystem::create_directories(folder().file("folder.mp4"));
         return folder().file("folder.mp4");
     }},
    {"SoundWithoutPictures",
     [] {
         const std::string path = folder().file("sound-only.m4a");
         run("ffmpeg -nostdin -y -loglevel error -f lavfi -i \"sine=frequency=440:duration=1\" -c:a aac \"" + path +
             "\"");
         return path;
     }},
};

class DShowUnplayable : public testing::TestWithParam<UnplayableCase> {};

// A file that cannot be played fails open (within the build's time limit, no hang) and
// leaves the decoder closed and usable for the next movie.
TEST_P(DShowUnplayable, FailsOpenAndLeavesTheDecoderClosed) {
    const std::string path = GetParam().make();
    DShowDecoder decoder;
    ASSERT_TRUE(decoder.open(patternMovie({64, 48, 1.0, false})));
    EXPECT_FALSE(decoder.open(path));
    EXPECT_FALSE(decoder.isOpen());
    EXPECT_EQ(decoder.width(), 0);
    EXPECT_EQ(decoder.height(), 0);
    EXPECT_FALSE(decoder.isPlaying());
    EXPECT_FALSE(decoder.isFrameReady());
    EXPECT_EQ(decoder.frameData(), nullptr);
    unsigned char bytes[16] = {};
    EXPECT_FALSE(decoder.copyFrame(bytes));
    EXPECT_EQ(decoder.getDuration(), 0.0);
    EXPECT_EQ(decoder.getFrameLength(), 0);
    EXPECT_FALSE(decoder.getLoop());

    ASSERT_TRUE(decoder.open(patternMovie({64, 48, 1.0, false})));
    std::vector<unsigned char> picture;
    EXPECT_TRUE(nextPicture(decoder, picture));
}

INSTANTIATE_TEST_SUITE_P(Files, DShowUnplayable, testing::ValuesIn(unplayables),
                         [](const auto& info) { return std::string(info.param.what); });

} // namespace
