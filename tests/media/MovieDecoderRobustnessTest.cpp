// What the movie decoders do with nothing open, with damaged files and under a storm of
// open, seek and close while nobody takes the pictures; the decoder factory; the format and
// encoder lists.
#include "media/FFMpegDecoder.h"
#include "media/FFMpegFormatLists.h"
#include "media/FFMpegStepDecoder.h"
#include "tests/media/MovieDecoderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>

using namespace movieTest;

namespace {

const bool audioDriverChosen = setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

// Every operation of a decoder with nothing open answers 0 or false.
void expectClosed(wexaMedia::MovieDecoder& decoder) {
    unsigned char buffer[16] = {};
    decoder.rewind();
    decoder.play();
    decoder.pause();
    decoder.nextFrame();
    decoder.seek(1.0);
    decoder.seekRelative(1.0);
    decoder.setWrapped(true);
    decoder.frameDone();
    EXPECT_FALSE(decoder.isOpen());
    EXPECT_FALSE(decoder.isFrameReady());
    EXPECT_EQ(decoder.frameData(), nullptr);
    EXPECT_FALSE(decoder.copyFrame(buffer));
    EXPECT_EQ(decoder.width(), 0);
    EXPECT_EQ(decoder.height(), 0);
    EXPECT_FALSE(decoder.hasAlpha());
    EXPECT_EQ(decoder.internalFormat(), GLenum(GL_RGB));
    // The media framework's pictures are always BGR.
    EXPECT_EQ(decoder.pixelFormat(), decoder.name() == "DirectShow" ? GLenum(GL_BGR) : GLenum(GL_RGB));
    EXPECT_FALSE(decoder.isPlaying());
    EXPECT_FALSE(decoder.isSeeking());
    EXPECT_EQ(decoder.getTime(), 0.0);
    EXPECT_EQ(decoder.getDuration(), 0.0);
    EXPECT_EQ(decoder.getFrameLength(), 0);
    EXPECT_FALSE(decoder.hasWrapped());
    EXPECT_FALSE(decoder.getLoop());
    EXPECT_FALSE(decoder.isAudioEnabled());
}

class EachDecoder : public testing::TestWithParam<const char*> {
protected:
    std::unique_ptr<wexaMedia::MovieDecoder> make() {
        auto decoder = wexaMedia::makeMovieDecoder(GetParam());
        if (decoder && std::string(GetParam()) == "FFMpeg")
            decoder->setLoop(false);
        return decoder;
    }
};

TEST_P(EachDecoder, NothingOpenAnswersNothing) {
    auto decoder = make();
    ASSERT_TRUE(decoder);
    EXPECT_EQ(decoder->name(), GetParam());
    expectClosed(*decoder);
    EXPECT_FALSE(decoder->open(folder().file("no-such-movie.mp4")));
    expectClosed(*decoder);
}

struct Damage {
    const char* what;
    // Writes the damaged file from the sound movie's bytes; answers its path.
    std::string (*make)(const std::string& good);
};

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = folder().file(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// The movie with its index at the front, so that a cut file still names its streams.
std::string frontIndexedMovie() {
    const std::string path = folder().file("front-index.mp4");
    if (bytesOf(path).empty())
        run("ffmpeg -nostdin -y -loglevel error -i \"" + movie(h264Movie()) + "\" -c copy -movflags +faststart \"" +
            path + "\"");
    return path;
}

const Damage damages[] = {
    {"truncated",
     [](const std::string&) {
         const std::string bytes = bytesOf(frontIndexedMovie());
         return write("truncated.mp4", bytes.substr(0, bytes.size() / 2));
     }},
    {"garbage_after_header",
     [](const std::string&) {
         std::string bytes = bytesOf(frontIndexedMovie());
         std::mt19937 random(7);
         for (std::size_t i = std::min<std::size_t>(bytes.size(), 3000); i < bytes.size(); ++i)
             bytes[i] = static_cast<char>(random());
         return write("garbage.mp4", bytes);
     }},
    {"garbage_in_the_pictures",
     [](const std::string& good) {
         std::string bytes = bytesOf(good);
         std::mt19937 random(11);
         for (std::size_t i = 0; i < bytes.size() / 3; ++i)
             bytes[bytes.size() / 4 + random() % (bytes.size() / 2)] = static_cast<char>(random());
         return write("scrambled.mp4", bytes);
     }},
    {"zero_bytes", [](const std::string&) { return write("empty.mp4", ""); }},
    {"text_named_mp4", [](const std::string&) { return write("text.mp4", "This is not a movie.\nJust text.\n"); }},
};

class DamagedMovie : public testing::TestWithParam<std::tuple<const char*, Damage>> {};

// A damaged movie opens as a failure or plays what it can; it never crashes or hangs.
TEST_P(DamagedMovie, FailsToOpenOrPlaysWhatItCan) {
    const std::string good = movie(h264Movie());
    ASSERT_FALSE(good.empty());
    const std::string path = std::get<1>(GetParam()).make(good);
    auto decoder = wexaMedia::makeMovieDecoder(std::get<0>(GetParam()));
    ASSERT_TRUE(decoder);
    decoder->setLoop(false);
    if (!decoder->open(path)) {
        expectClosed(*decoder);
        return;
    }
    std::vector<unsigned char> picture;
    int pictures = 0;
    const bool stepping = decoder->name() == "FFMpegStep";
    ASSERT_TRUE(waitFor(
        [&] {
            if (stepping)
                decoder->nextFrame();
            if (takePicture(*decoder, picture, 0.5))
                ++pictures;
            return !decoder->isPlaying() || pictures > 200;
        },
        60.0));
    EXPECT_LE(decoder->getTime(), decoder->getDuration() + 1e-9);
    decoder.reset();
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedMovie,
                         testing::Combine(testing::Values("FFMpeg", "FFMpegStep"), testing::ValuesIn(damages)),
                         [](const testing::TestParamInfo<DamagedMovie::ParamType>& info) {
                             return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).what;
                         });

INSTANTIATE_TEST_SUITE_P(Names, EachDecoder, testing::Values("FFMpeg", "FFMpegStep", "DirectShow"));

// Names are compared exactly: every name but the two FFmpeg ones, lower-case "ffmpeg" too,
// makes the decoder on the media framework.
TEST(MovieDecoderFactory, ChoosesByExactName) {
    EXPECT_EQ(wexaMedia::makeMovieDecoder("FFMpeg")->name(), "FFMpeg");
    EXPECT_EQ(wexaMedia::makeMovieDecoder("FFMpegStep")->name(), "FFMpegStep");
    for (const char* other : {"ffmpeg", "FFMPEG", "FFMpegstep", "FFMpeg ", "", "DirectShow"}) {
        auto decoder = wexaMedia::makeMovieDecoder(other);
        ASSERT_TRUE(decoder) << other;
        EXPECT_EQ(decoder->name(), "DirectShow") << other;
    }
}

// 300 rounds of open, seek and close (by the next open, or by destruction) while nobody takes
// the pictures: the threads blocked on the hand-over, a full queue or the picture slot all
// end. Run under AddressSanitizer (leaks) and ThreadSanitizer (races) by the test scripts.
TEST(MovieDecoderStorm, OpenSeekCloseWhileNobodyTakesPictures) {
    const std::string sound = movie(h264Movie());
    const std::string silent = movie(silentMovie());
    ASSERT_FALSE(sound.empty());
    ASSERT_FALSE(silent.empty());
    std::mt19937 random(3);
    auto decoder = std::make_unique<wexaMedia::FFMpegDecoder>();
    for (int round = 0; round < 300; ++round) {
        if (round % 50 == 49)
            decoder = std::make_unique<wexaMedia::FFMpegDecoder>();
        decoder->setLoop(round % 3 != 0);
        ASSERT_TRUE(decoder->open(round % 2 ? sound : silent)) << round;
        switch (random() % 4) {
        case 0: decoder->seek(1.5); break;
        case 1: decoder->seekRelative(-1.0); break;
        case 2:
            decoder->pause();
            decoder->seek(0.5);
            decoder->nextFrame();
            break;
        default: break;
        }
        // Let the threads get somewhere: into a full queue, the slot, the hand-over.
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 8));
        if (round % 10 == 0) {
            // Take one picture now and then, and leave one held at the close.
            decoder->isFrameReady();
        }
    }
    decoder.reset();
}

TEST(FormatLists, SortedUniqueAndComplete) {
    const auto formats = wexaMedia::outputFormatNames();
    ASSERT_FALSE(formats.empty());
    for (std::size_t i = 1; i < formats.size(); ++i)
        EXPECT_LT(formats[i - 1].shortName, formats[i].shortName);
    const auto mp4 = std::find_if(formats.begin(), formats.end(), [](const auto& f) { return f.shortName == "mp4"; });
    ASSERT_NE(mp4, formats.end());
    EXPECT_FALSE(mp4->longName.empty());

    const auto video = wexaMedia::encoderNames(true);
    const auto audio = wexaMedia::encoderNames(false);
    EXPECT_TRUE(std::is_sorted(video.begin(), video.end()));
    EXPECT_TRUE(std::adjacent_find(video.begin(), video.end()) == video.end());
    EXPECT_NE(std::find(video.begin(), video.end(), "mpeg4"), video.end());
    EXPECT_EQ(std::find(video.begin(), video.end(), "aac"), video.end());
    EXPECT_NE(std::find(audio.begin(), audio.end(), "aac"), audio.end());
    EXPECT_EQ(std::find(audio.begin(), audio.end(), "mpeg4"), audio.end());
}

} // namespace
