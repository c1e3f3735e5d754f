// The hand-over of decoded pictures from a movie decoder to a texture: the calls the decoder
// sees on every update, through a pixel-unpack buffer and through client memory, and the
// pixels that arrive. The decoder here is a small one of the test's own that counts the calls
// it gets: the order and number of those calls is the contract under test.
#include "media/MovieDecoder.h"
#include "media/MovieFrameTransfer.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/support/EglOffscreen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using wexaMedia::MovieFrameTransfer;

// A decoder with one picture of solid colour, ready or not as the test says, that records
// every hand-over call in order.
class RecordingDecoder : public wexaMedia::MovieDecoder {
public:
    RecordingDecoder(int width, int height, unsigned colour) : width_(width), height_(height) {
        pixels_ = makePicture(width, height, [colour](int, int) { return colour; });
    }
    std::string calls;
    bool ready = false;

    std::string name() const override { return "Recording"; }
    bool open(const std::string&) override { return true; }
    bool isOpen() const override { return true; }
    bool isFrameReady() override {
        calls += "r";
        return ready;
    }
    const unsigned char* frameData() override {
        calls += "d";
        return pixels_.data();
    }
    bool copyFrame(unsigned char* destination) override {
        calls += "c";
        std::memcpy(destination, pixels_.data(), pixels_.size());
        return true;
    }
    void frameDone() override {
        calls += "D";
        ready = false;
    }
    int width() const override { return width_; }
    int height() const override { return height_; }
    bool hasAlpha() const override { return false; }
    GLenum internalFormat() const override { return GL_RGB; }
    GLenum pixelFormat() const override { return GL_RGB; }
    void rewind() override {}
    void play() override {}
    void pause() override {}
    void nextFrame() override {}
    bool isPlaying() const override { return false; }
    void seek(double) override {}
    void seekRelative(double) override {}
    double getTime() const override { return 0.0; }
    double getDuration() const override { return 0.0; }
    int getFrameLength() const override { return 0; }
    void setLoop(bool) override {}
    bool getLoop() const override { return false; }
    void setAudioEnabled(bool) override {}
    bool isAudioEnabled() const override { return false; }

private:
    int width_, height_;
    std::vector<unsigned char> pixels_;
};

struct PathCase {
    const char* name;
    bool pixelBuffer;
    // The decoder's calls for an update with a picture ready: isFrameReady, the picture
    // (copied into the buffer or read in place), frameDone, and frameDone once more.
    const char* readyCalls;
};

class MovieFrameTransferPaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(MovieFrameTransferPaths, TakesAReadyPictureAndAlwaysReleasesTheDecoderOnceMore) {
    EglOffscreen gl(16, 16);
    ASSERT_TRUE(gl.ok());
    const int width = 20, height = 12;
    RecordingDecoder decoder(width, height, 0x3366CCu);
    MovieFrameTransfer transfer;
    transfer.allocate(static_cast<std::size_t>(width) * height * 3, GetParam().pixelBuffer);
    EXPECT_EQ(transfer.hasPixelBuffer(), GetParam().pixelBuffer);

    wexaUtil::GlTexture texture = wexaUtil::makeGlTexture();
    glBindTexture(GL_TEXTURE_2D, texture.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    int uploads = 0;
    const auto upload = [&](const unsigned char* pixels) {
        ++uploads;
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE,
                        wexaMedia::pixelSource(pixels, 0));
    };

    // No picture: the decoder is still told once that the GL thread is done.
    EXPECT_FALSE(transfer.step(decoder, upload));
    EXPECT_EQ(decoder.calls, "rD");
    EXPECT_EQ(uploads, 0);

    decoder.calls.clear();
    decoder.ready = true;
    EXPECT_TRUE(transfer.step(decoder, upload));
    EXPECT_EQ(decoder.calls, GetParam().readyCalls);
    EXPECT_EQ(uploads, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The upload leaves no unpack buffer bound for the rest of the program.
    GLint bound = -1;
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);

    int w = 0, h = 0;
    const auto pixels = readTexture(GL_TEXTURE_2D, texture.get(), GL_TEXTURE_2D, w, h);
    ASSERT_EQ(w, width);
    ASSERT_EQ(h, height);
    for (int i : {0, width - 1, width * height - 1})
        EXPECT_EQ(rgbAt(pixels, i), 0x3366CCu) << i;

    // The next update without a new picture: again released once, nothing uploaded.
    decoder.calls.clear();
    EXPECT_FALSE(transfer.step(decoder, upload));
    EXPECT_EQ(decoder.calls, "rD");
    EXPECT_EQ(uploads, 1);
}

INSTANTIATE_TEST_SUITE_P(Paths, MovieFrameTransferPaths,
                         ::testing::Values(PathCase{"PixelBuffer", true, "rcDD"},
                                           PathCase{"ClientMemory", false, "rdDD"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MovieFrameTransfer, KeepsTheCallersUnpackBufferBound) {
    EglOffscreen gl(16, 16);
    ASSERT_TRUE(gl.ok());
    RecordingDecoder decoder(4, 4, 0xFF0000u);
    MovieFrameTransfer transfer;
    transfer.allocate(4 * 4 * 3, true);
    wexaUtil::GlBuffer callers = wexaUtil::makeGlBuffer();
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, callers.get());
    decoder.ready = true;
    transfer.step(decoder, [](const unsigned char*) {});
    GLint bound = 0;
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), callers.get());
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
}

} // namespace
