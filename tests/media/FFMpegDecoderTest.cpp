// The threaded movie decoder against real movies: pictures handed over in order and equal to
// ffmpeg's own decoding, the end of a movie, the wrap of a looping one, seeking, stepping a
// paused movie, the audio device passing between movies. Waits on conditions with generous
// time-outs; nothing here depends on how fast the machine is.
#include "media/AudioOutput.h"
#include "media/FFMpegDecoder.h"
#include "tests/media/MovieDecoderTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace movieTest;
using wexaMedia::FFMpegDecoder;

namespace {

// Tests need a sound device; the dummy driver is one on machines without.
const bool audioDriverChosen = setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

// Names a playback case; the name becomes the test's suffix, and a name containing "frameData"
// makes the test read pictures through frameData instead of copyFrame.
struct PlayCase {
    const char* what;
    // The test calls this itself through GetParam().spec(), so each case's spec is built when the
    // case runs.
    MovieSpec (*spec)();
};

class FFMpegDecoderPlay : public testing::TestWithParam<PlayCase> {};

// A movie that does not loop hands over every picture once, in order, each equal to
// ffmpeg's decoding; then it stops playing. Its time never passes its duration.
TEST_P(FFMpegDecoderPlay, EveryPictureInOrderThenTheEnd) {
    const MovieSpec spec = GetParam().spec();
    const std::string path = movie(spec);
    ASSERT_FALSE(path.empty());
    // The last argument is false here and true in the alpha test below, where RGBA pictures are
    // compared.
    const auto reference = referenceFrames(path, spec.width, spec.height, false);
    ASSERT_FALSE(reference.empty());

    FFMpegDecoder decoder;
    // Set before open because a decoder loops by default, as the looping test shows; a looping
    // movie would never stop playing and the loop below would not end.
    decoder.setLoop(false);
    ASSERT_TRUE(decoder.open(path));
    EXPECT_TRUE(decoder.isOpen());
    EXPECT_TRUE(decoder.isPlaying());
    EXPECT_EQ(decoder.width(), spec.width);
    EXPECT_EQ(decoder.height(), spec.height);
    EXPECT_FALSE(decoder.hasAlpha());
    // int() truncates, so 2.5 seconds at 10 frames a second would expect 25 frames.
    EXPECT_EQ(decoder.getFrameLength(), int(spec.seconds * spec.frameRate));

    std::vector<int> seen;
    std::vector<unsigned char> picture;
    const bool useFrameData = std::string(GetParam().what).find("frameData") != std::string::npos;
    // The end is found by isPlaying turning false. A take that times out after 2 s only re-checks
    // it; it does not count as the end.
    while (decoder.isPlaying()) {
        if (!takePicture(decoder, picture, 2.0, useFrameData))
            continue;
        // The number the picture carries picks the reference picture it must match.
        const int number = frameNumber(picture, spec.width, spec.height);
        ASSERT_LT(number, int(reference.size()));
        EXPECT_GT(psnr(picture, reference[number]), 30.0) << "frame " << number;
        seen.push_back(number);
        EXPECT_LE(decoder.getTime(), decoder.getDuration());
        // Fails the test instead of looping forever once five more pictures than the reference
        // holds have come.
        ASSERT_LT(seen.size(), reference.size() + 5) << "a movie that does not loop ends";
    }
    // Together with the loop below, this proves each picture came exactly once, none dropped or
    // repeated.
    ASSERT_EQ(seen.size(), reference.size());
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], int(i));
    EXPECT_FALSE(decoder.isPlaying());
    EXPECT_FALSE(decoder.hasWrapped());
    EXPECT_LE(decoder.getTime(), decoder.getDuration());
}

INSTANTIATE_TEST_SUITE_P(Movies, FFMpegDecoderPlay,
                         testing::Values(PlayCase{"h264_copyFrame", &h264Movie},
                                         PlayCase{"mpeg4_frameData", &mpeg4Movie},
                                         PlayCase{"silent_copyFrame", &silentMovie}),
                         [](const testing::TestParamInfo<PlayCase>& info) { return info.param.what; });

class FFMpegDecoderTest : public testing::Test {
protected:
    void open(const MovieSpec& spec) {
        spec_ = spec;
        path_ = movie(spec);
        ASSERT_FALSE(path_.empty());
        ASSERT_TRUE(decoder_.open(path_));
    }
    // Returns -1 when no picture comes within the timeout, so callers check the result with
    // ASSERT_GE(..., 0).
    int takeNumber(double timeout = 30.0) {
        std::vector<unsigned char> picture;
        if (!takePicture(decoder_, picture, timeout))
            return -1;
        return frameNumber(picture, spec_.width, spec_.height);
    }
    // True when no picture is handed over for a while.
    bool noPictureFor(double seconds) {
        std::vector<unsigned char> picture;
        // Always waits the full time when nothing comes, so each call costs that many seconds.
        return !takePicture(decoder_, picture, seconds);
    }
    MovieSpec spec_;
    std::string path_;
    FFMpegDecoder decoder_;
};

TEST_F(FFMpegDecoderTest, ALoopingMovieShowsItsLastPictureThenItsFirst) {
    open(silentMovie());
    EXPECT_TRUE(decoder_.getLoop());
    // The index of the final picture: 2 seconds at 25 a second would give 49.
    const int last = int(spec_.seconds * spec_.frameRate) - 1;
    int previous = takeNumber();
    ASSERT_GE(previous, 0);
    bool wrapped = false;
    // Bounded to three passes through the movie, so a decoder that never wraps fails instead of
    // hanging.
    for (int i = 0; i < 3 * last && !wrapped; ++i) {
        const int number = takeNumber();
        ASSERT_GE(number, 0);
        // A smaller number than the last one can only be the wrap, which must go from the last
        // picture straight to picture 0.
        if (number < previous) {
            EXPECT_EQ(previous, last) << "the last picture is shown before the wrap";
            EXPECT_EQ(number, 0) << "the first picture follows it";
            wrapped = true;
        } else {
            EXPECT_EQ(number, previous + 1);
        }
        previous = number;
    }
    EXPECT_TRUE(wrapped);
    EXPECT_TRUE(decoder_.hasWrapped());
    EXPECT_TRUE(decoder_.isPlaying());
    // Picture 0 was taken at the wrap, so after clearing the flag playback continues with picture
    // 1.
    decoder_.setWrapped(false);
    EXPECT_FALSE(decoder_.hasWrapped());
    EXPECT_EQ(takeNumber(), 1);
}

TEST_F(FFMpegDecoderTest, SeekShowsThePicturesFromTheTarget) {
    open(h264Movie());
    ASSERT_GE(takeNumber(), 0);
    // The checks below expect picture 50 here, which is 2.0 s at 25 pictures a second.
    decoder_.seek(2.0);
    // The flag is already set right after the call; the wait below runs until it clears.
    EXPECT_TRUE(decoder_.isSeeking());
    ASSERT_TRUE(waitFor([&] { return !decoder_.isSeeking(); }));
    // A picture already on its way may still come; then the target's.
    int number = -1;
    // Up to four takes are allowed, to use up pictures that were already queued before the seek.
    for (int i = 0; i < 4 && number != 50; ++i)
        number = takeNumber();
    EXPECT_EQ(number, 50);
    // The picture after the target shows that playback goes on from there and was not a single
    // jump.
    EXPECT_EQ(takeNumber(), 51);
    EXPECT_GE(decoder_.getTime(), 1.9);
    EXPECT_LE(decoder_.getTime(), decoder_.getDuration());

    decoder_.rewind();
    ASSERT_TRUE(waitFor([&] { return !decoder_.isSeeking(); }));
    // number is still 51 at this point, so the loop runs and waits for picture 0 from the rewind.
    for (int i = 0; i < 4 && number != 0; ++i)
        number = takeNumber();
    EXPECT_EQ(number, 0);
}

TEST_F(FFMpegDecoderTest, NextFrameOnAPausedMovieShowsExactlyOneMorePicture) {
    open(silentMovie());
    int number = takeNumber();
    ASSERT_GE(number, 0);
    // The pause comes after two pictures have been taken, and number holds the last one seen; each
    // step must give the next number.
    number = takeNumber();
    decoder_.pause();
    EXPECT_FALSE(decoder_.isPlaying());
    // 0.3 s with no picture shows that pausing stops the hand-over.
    EXPECT_TRUE(noPictureFor(0.3));
    for (int step = 1; step <= 3; ++step) {
        decoder_.nextFrame();
        const int next = takeNumber();
        EXPECT_EQ(next, number + 1) << "step " << step;
        number = next;
        // After each step nothing more comes, so nextFrame moves one picture and does not restart
        // playback.
        EXPECT_TRUE(noPictureFor(0.3)) << "step " << step;
        EXPECT_FALSE(decoder_.isPlaying());
    }
    decoder_.play();
    EXPECT_TRUE(decoder_.isPlaying());
    // After play, the picture right after the last stepped one comes, with nothing skipped.
    EXPECT_EQ(takeNumber(), number + 1);
}

TEST_F(FFMpegDecoderTest, APausedMovieKeepsItsTime) {
    open(silentMovie());
    takeNumber();
    takeNumber();
    decoder_.pause();
    const double time = decoder_.getTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Exact equality: the clock of a paused movie does not move at all during the 200 ms.
    EXPECT_EQ(decoder_.getTime(), time);
    decoder_.play();
    // The clock goes on from where it stood, not from where it would be without the pause.
    EXPECT_LT(decoder_.getTime(), time + 0.15);
}

TEST_F(FFMpegDecoderTest, AMovieWithAlphaHandsOverRgbaPictures) {
    open(qtrleMovie());
    EXPECT_TRUE(decoder_.hasAlpha());
    EXPECT_EQ(decoder_.pixelFormat(), GLenum(GL_RGBA));
    EXPECT_EQ(decoder_.internalFormat(), GLenum(GL_RGBA));
    const auto reference = referenceFrames(path_, spec_.width, spec_.height, true);
    ASSERT_FALSE(reference.empty());
    for (int i = 0; i < 4; ++i) {
        std::vector<unsigned char> picture;
        // Odd passes read through frameData and even passes through copyFrame, so both paths are
        // covered for RGBA.
        ASSERT_TRUE(takePicture(decoder_, picture, 30.0, i % 2 == 1));
        const int number = picture[2] / 8; // blue carries the frame number
        ASSERT_LT(number, int(reference.size()));
        // A stricter bound than the 30 used for the compressed movies.
        EXPECT_GT(psnr(picture, reference[number]), 40.0) << "frame " << number;
    }
}

TEST_F(FFMpegDecoderTest, ASecondMovieWithSoundTakesTheAudioDevice) {
    // Skips the test when no audio system starts, even though the dummy driver is requested.
    if (!wexaMedia::AudioOutput::startAudioSystem())
        GTEST_SKIP() << "no audio driver";
    open(h264Movie());
    EXPECT_TRUE(decoder_.isAudioPlaying());
    FFMpegDecoder second;
    // Opening a second movie with sound takes the audio device from the first decoder, which keeps
    // playing without it.
    ASSERT_TRUE(second.open(path_));
    EXPECT_TRUE(second.isAudioPlaying());
    EXPECT_FALSE(decoder_.isAudioPlaying());
    // The first movie plays on without sound.
    int previous = takeNumber();
    for (int i = 0; i < 5; ++i) {
        const int number = takeNumber();
        EXPECT_EQ(number, previous + 1);
        previous = number;
    }
    std::vector<unsigned char> picture;
    // The second decoder hands over pictures as well.
    EXPECT_TRUE(takePicture(second, picture));
}

TEST_F(FFMpegDecoderTest, SoundSwitchedOffTakesEffectAtTheNextOpen) {
    // Switched off before open; the setting applies from the next open on.
    decoder_.setAudioEnabled(false);
    open(h264Movie());
    EXPECT_FALSE(decoder_.isAudioEnabled());
    EXPECT_FALSE(decoder_.isAudioPlaying());
    // With sound off, playback still starts at picture 0.
    EXPECT_EQ(takeNumber(), 0);
}

TEST_F(FFMpegDecoderTest, AFileWithoutVideoDoesNotOpen) {
    const std::string path = folder().file("sound-only.m4a");
    // The sound-only file must be made for the check to mean anything.
    ASSERT_TRUE(run("ffmpeg -nostdin -y -loglevel error -f lavfi -i sine=duration=1 -c:a aac \"" + path + "\""));
    EXPECT_FALSE(decoder_.open(path));
    EXPECT_FALSE(decoder_.isOpen());
    EXPECT_FALSE(decoder_.isPlaying());
}

TEST_F(FFMpegDecoderTest, EachDecoderHasItsOwnHandOverEvents) {
    FFMpegDecoder other;
    const std::string prefixUse = "ReadyToUseTexture_";
    const std::string prefixUpdate = "ReadyToUpdateTexture_";
    EXPECT_EQ(decoder_.readyToUseEventName().rfind(prefixUse, 0), 0u);
    EXPECT_EQ(decoder_.readyToUpdateEventName().rfind(prefixUpdate, 0), 0u);
    // Both names of one decoder share the same suffix after their different prefixes.
    EXPECT_EQ(decoder_.readyToUseEventName().substr(prefixUse.size()),
              decoder_.readyToUpdateEventName().substr(prefixUpdate.size()));
    // A second decoder gets different names, so two movies never share events.
    EXPECT_NE(decoder_.readyToUseEventName(), other.readyToUseEventName());
}

TEST_F(FFMpegDecoderTest, ASingleCodecThreadDecodesToo) {
    // Set before open; one codec thread still decodes from picture 0.
    decoder_.setCodecThreads(1);
    open(h264Movie());
    EXPECT_EQ(takeNumber(), 0);
}

} // namespace
