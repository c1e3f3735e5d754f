// The frame-stepping decoder against real movies: every picture equals ffmpeg's own decoding
// of the file, frames are visited in order, and the edge cases of stepping, seeking and the
// end of the movie.
#include "media/FFMpegStepDecoder.h"
#include "tests/media/MovieDecoderTestSupport.h"

#include <gtest/gtest.h>

using namespace movieTest;
using wexaMedia::FFMpegStepDecoder;

namespace {

// One movie under test: what names the test through the name generator given to
// INSTANTIATE_TEST_SUITE_P, and spec is a function, so the MovieSpec is only built when a test
// calls it.
struct PictureCase {
    const char* what;
    MovieSpec (*spec)();
};

class StepDecoderPictures : public testing::TestWithParam<PictureCase> {};

// Every frame, in order, through copyFrame and frameData alternately, equals ffmpeg's
// decoding of the same file.
TEST_P(StepDecoderPictures, EveryFrameEqualsFfmpegRawOutput) {
    const MovieSpec spec = GetParam().spec();
    const std::string path = movie(spec);
    ASSERT_FALSE(path.empty());
    // The reference decoding sets the expected count and the bytes of every frame; the picture
    // buffer below is sized from its first frame, and frame 0 must exist before that size can be
    // read.
    const auto reference = referenceFrames(path, spec.width, spec.height, spec.alpha);
    ASSERT_FALSE(reference.empty());

    FFMpegStepDecoder decoder;
    ASSERT_TRUE(decoder.open(path));
    EXPECT_EQ(decoder.width(), spec.width);
    EXPECT_EQ(decoder.height(), spec.height);
    EXPECT_EQ(decoder.hasAlpha(), spec.alpha);
    EXPECT_EQ(decoder.pixelFormat(), spec.alpha ? GLenum(GL_RGBA) : GLenum(GL_RGB));
    EXPECT_EQ(decoder.internalFormat(), decoder.pixelFormat());
    std::vector<unsigned char> picture(reference[0].size());
    std::size_t frame = 0;
    // The loop ends at the first step that leaves no picture ready, so frame ends up as the number
    // of frames the decoder produced, which is compared with the reference count after the loop.
    for (;; ++frame) {
        decoder.nextFrame();
        if (!decoder.isFrameReady())
            break;
        ASSERT_LT(frame, reference.size());
        // Even frames go through copyFrame and odd frames through frameData, so both ways of
        // reading a picture are checked on the same movie; the bytes are copied before frameDone
        // is called.
        if (frame % 2 == 0) {
            ASSERT_TRUE(decoder.copyFrame(picture.data()));
        } else {
            const unsigned char* data = decoder.frameData();
            ASSERT_NE(data, nullptr);
            picture.assign(data, data + reference[frame].size());
        }
        decoder.frameDone();
        // A PSNR above 30 dB still allows for small decoding differences against the reference.
        EXPECT_GT(psnr(picture, reference[frame]), 30.0) << "frame " << frame;
        // frameNumber is only read from pictures without alpha; the alpha movies are checked by
        // PSNR alone.
        if (!spec.alpha) {
            EXPECT_EQ(frameNumber(picture, spec.width, spec.height), int(frame));
        }
        // The time of frame n is n / frameRate: at 25 frames a second, frame 50 must report 2.0 s,
        // to within 1e-6.
        EXPECT_NEAR(decoder.getTime(), double(frame) / spec.frameRate, 1e-6);
    }
    EXPECT_EQ(frame, reference.size()) << "every frame is visited, the codec's last ones too";
    EXPECT_FALSE(decoder.isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Movies, StepDecoderPictures,
                         testing::Values(PictureCase{"h264", &h264Movie}, PictureCase{"mpeg4", &mpeg4Movie},
                                         PictureCase{"qtrle_argb", &qtrleMovie}, PictureCase{"png_rgba", &pngMovie}),
                         [](const testing::TestParamInfo<PictureCase>& info) { return info.param.what; });

class StepDecoderTest : public testing::Test {
protected:
    // Each test starts on the h264 movie, opened but not stepped; a failed ASSERT here ends the
    // test before its body runs.
    void SetUp() override {
        path_ = movie(h264Movie());
        ASSERT_FALSE(path_.empty());
        ASSERT_TRUE(decoder_.open(path_));
    }
    std::string path_;
    FFMpegStepDecoder decoder_;
};

TEST_F(StepDecoderTest, NoPictureUntilTheFirstStep) {
    EXPECT_FALSE(decoder_.isFrameReady());
    EXPECT_TRUE(decoder_.isPlaying());
    EXPECT_NEAR(decoder_.getDuration(), 3.0, 0.05);
    // 75 frames over 3 s means 25 frames a second; the seek test below relies on that rate.
    EXPECT_EQ(decoder_.getFrameLength(), 75);
    decoder_.nextFrame();
    EXPECT_TRUE(decoder_.isFrameReady());
    decoder_.frameDone();
    EXPECT_FALSE(decoder_.isFrameReady());
}

TEST_F(StepDecoderTest, SeekLandsOnTheTargetFrameWithAPictureReady) {
    // 2.0 s at 25 frames a second is frame 50; a seek must leave that picture ready without a
    // nextFrame.
    decoder_.seek(2.0);
    EXPECT_TRUE(decoder_.isFrameReady());
    EXPECT_GE(decoder_.getTime(), 2.0 - 1e-9);
    std::vector<unsigned char> picture(64 * 48 * 3);
    ASSERT_TRUE(decoder_.copyFrame(picture.data()));
    EXPECT_EQ(frameNumber(picture, 64, 48), 50) << "the picture is the one getTime names";
    decoder_.frameDone();
    decoder_.nextFrame();
    ASSERT_TRUE(decoder_.copyFrame(picture.data()));
    EXPECT_EQ(frameNumber(picture, 64, 48), 51);
    // Back again, to a frame between key frames.
    decoder_.seek(0.52);
    ASSERT_TRUE(decoder_.copyFrame(picture.data()));
    EXPECT_EQ(frameNumber(picture, 64, 48), 13);
    EXPECT_NEAR(decoder_.getTime(), 0.52, 1e-9);
}

TEST_F(StepDecoderTest, AtTheEndStepsAndSeeksDoNothing) {
    // 200 steps are more than the 75 frames, so the loop stops even when isPlaying never turns
    // false, and the check after it then fails instead of hanging.
    for (int i = 0; i < 200 && decoder_.isPlaying(); ++i)
        decoder_.nextFrame();
    EXPECT_FALSE(decoder_.isPlaying());
    EXPECT_FALSE(decoder_.isFrameReady());
    const double time = decoder_.getTime();
    decoder_.nextFrame();
    decoder_.seek(1.0);
    EXPECT_FALSE(decoder_.isFrameReady());
    EXPECT_EQ(decoder_.getTime(), time);
    EXPECT_FALSE(decoder_.isPlaying());
}

TEST_F(StepDecoderTest, PlayPauseAndRewindChangeNothing) {
    decoder_.nextFrame();
    decoder_.nextFrame();
    const double time = decoder_.getTime();
    decoder_.play();
    decoder_.pause();
    decoder_.rewind();
    // None of these calls may move the decoder: its time stays, the picture stays ready, and the
    // getters below keep their defaults.
    decoder_.seekRelative(-1.0);
    decoder_.setLoop(true);
    decoder_.setAudioEnabled(true);
    decoder_.setWrapped(true);
    EXPECT_EQ(decoder_.getTime(), time);
    EXPECT_TRUE(decoder_.isFrameReady());
    EXPECT_FALSE(decoder_.getLoop());
    EXPECT_FALSE(decoder_.isAudioEnabled());
    EXPECT_FALSE(decoder_.hasWrapped());
    EXPECT_FALSE(decoder_.isSeeking());
    EXPECT_EQ(decoder_.name(), "FFMpegStep");
}

TEST_F(StepDecoderTest, CopyIntoNothingFails) {
    decoder_.nextFrame();
    EXPECT_FALSE(decoder_.copyFrame(nullptr));
}

} // namespace
