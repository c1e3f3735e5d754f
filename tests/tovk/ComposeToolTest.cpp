// tovk-compose as a user runs it: a picture in, the composited picture out.
#include "tests/support/ToolRun.h"
#include "tests/tovk/TestSupport.h"

#include "tovk/tovk.h"

#include <gtest/gtest.h>

#include <OpenImageIO/imagebuf.h>

#include <fstream>
#include <sstream>

namespace {

// Holds the exit code and standard error of one tool run; standard output is not kept.
struct Result {
    int exitCode;
    std::string errors;
};

// Runs the built tool with the given argument string, from the temporary folder as the run's
// directory. TOVK_LSAN_SUPPRESSIONS must expand to a string literal, because it is joined to the
// literals beside it at compile time.
Result compose(const TempDir& dir, const std::string& arguments) {
    // A sanitizer build of the tool reports system-library leaks unless told which to ignore.
    const std::string environment = "LSAN_OPTIONS=suppressions=" TOVK_LSAN_SUPPRESSIONS " ";
    const ToolRun tool = runTool(environment + TOVK_COMPOSE_PATH + " " + arguments, dir.path());
    return {tool.exitCode, tool.err};
}

// Reads a picture as 8-bit values, keeping only the first `channels` channels with rows in the
// file's order. If the read fails it returns an empty vector and leaves width and height as they
// were.
std::vector<unsigned char> readBytes(const std::string& path, int& width, int& height, int channels = 3) {
    OIIO::ImageBuf image(path);
    if (!image.read(0, 0, true, OIIO::TypeDesc::UINT8))
        return {};
    width = image.spec().width;
    height = image.spec().height;
    // The multiplication is done in size_t, so a large width times height cannot overflow int.
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * channels);
    image.get_pixels(OIIO::ROI(0, width, 0, height, 0, 1, 0, channels), OIIO::TypeDesc::UINT8, pixels.data());
    return pixels;
}

class ComposeToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        tovkInit();
        input = dir.file("in.png");
        // Top-left red, top-right green, bottom-left blue, bottom-right grey; a gradient inside.
        ASSERT_TRUE(writeImage(input, 48, 32, [](int x, int row, unsigned char rgb[3]) {
            // Worked example: pixel (30, 5) is top-right, so it gets red 150, green 255 and blue
            // 60. The largest gradient values, 47 * 5 = 235 and 31 * 7 = 217, still fit in a byte.
            const bool right = x >= 24, bottom = row >= 16;
            rgb[0] = static_cast<unsigned char>(!right && !bottom ? 255 : x * 5);
            rgb[1] = static_cast<unsigned char>(right && !bottom ? 255 : row * 7);
            rgb[2] = static_cast<unsigned char>(!right && bottom ? 255 : 60);
        }));
        int w, h;
        // These bytes are the reference for exact comparisons. The size is thrown away because the
        // picture was just written at 48 x 32.
        original = readBytes(input, w, h);
    }
    TempDir dir;
    std::string input;
    std::vector<unsigned char> original;
};

// With no effect options, each render-target method must give back the input byte for byte and
// keep its size.
TEST_F(ComposeToolTest, WithoutOptionsTheOutputIsTheInputForEveryMethod) {
    for (const char* method : {"fbo", "readpixel", "copysubtex", "pbuffer", "pbuffer-rtt"}) {
        SCOPED_TRACE(method);
        const std::string output = dir.file(std::string("out-") + method + ".png");
        const Result r = compose(dir, input + " " + output + " --rtt " + method);
        ASSERT_EQ(r.exitCode, 0) << r.errors;
        int w = 0, h = 0;
        EXPECT_EQ(readBytes(output, w, h), original);
        EXPECT_EQ(w, 48);
        EXPECT_EQ(h, 32);
    }
}

TEST_F(ComposeToolTest, MapsSizesAndHdrOutput) {
    // The map is written at the picture's own size and encodes pixel centres, mirrored across.
    // Output column x should therefore show input column w - 1 - x; for example, column 0 shows
    // column 47.
    const std::string mirror = dir.file("mirror.png");
    ASSERT_TRUE(writeImage(mirror, 48, 32, [](int x, int row, unsigned char rgb[3]) {
        encodeMapPixel(1.0 - (x + 0.5) / 48, (row + 0.5) / 32, rgb);
    }));
    const std::string mirrored = dir.file("mirrored.png");
    Result r = compose(dir, input + " " + mirrored + " --distortion " + mirror);
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    int w = 0, h = 0;
    const auto pixels = readBytes(mirrored, w, h);
    ASSERT_EQ(pixels.size(), original.size());
    // `worst` is the largest channel difference over every pixel. The tolerance of 2 leaves room
    // for rounding in the map's encoding.
    int worst = 0;
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x)
            worst = std::max(worst, channelDifference(&pixels[(static_cast<size_t>(row) * w + x) * 3],
                                                      &original[(static_cast<size_t>(row) * w + (w - 1 - x)) * 3]));
    EXPECT_LE(worst, 2);

    const std::string grey = dir.file("grey.png");
    ASSERT_TRUE(writeImage(grey, 8, 8, [](int, int, unsigned char rgb[3]) { rgb[0] = rgb[1] = rgb[2] = 128; }));
    const std::string blended = dir.file("blended.png");
    // This run combines the mirror map, a grey blend map and the mesh path, and the output is
    // twice the input in each direction.
    r = compose(dir, input + " " + blended + " --distortion " + mirror + " --blend " + grey + " --size 96x64 --mesh");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    const auto big = readBytes(blended, w, h);
    EXPECT_EQ(w, 96);
    EXPECT_EQ(h, 64);
    // Top-right of the output shows the mirrored top-left (red), halved by the blend map.
    EXPECT_NEAR(big[(static_cast<size_t>(4) * 96 + 90) * 3], 128, 2);

    const std::string hdr = dir.file("out.hdr");
    // A .hdr output is read back as floats, so values above 1 are not clipped.
    r = compose(dir, input + " " + hdr + " --exposure 2 --effect 2");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    OIIO::ImageBuf image(hdr);
    ASSERT_TRUE(image.read(0, 0, true, OIIO::TypeDesc::FLOAT));
    float top[3];
    // Pixel (2, 2) lies in the top-left quadrant, where the input's red is 255, or 1.0 as a float.
    image.getpixel(2, 2, top, 3);
    EXPECT_NEAR(top[0], 2.0f, 0.02f); // red 1.0 with exposure 2, kept above 1 in the float file
}

TEST_F(ComposeToolTest, MissingFilesEndWithOneLineAndExitCodeOne) {
    const std::string output = dir.file("never.png");
    // Each of these runs must fail with exit code 1 and a message of exactly one line.
    for (const std::string& arguments :
         {dir.file("absent.png") + " " + output, input + " " + output + " --distortion " + dir.file("absent-map.png"),
          input + " " + output + " --blend " + dir.file("absent-blend.png"),
          input + " " + output + " --matrix " + dir.file("absent.cfg"),
          input + " " + output + " --matrix " + dir.file(""),
          input + " " + output + " --distortion " + dir.file("stderr.txt"), dir.file("stderr.txt") + " " + output}) {
        SCOPED_TRACE(arguments);
        const Result r = compose(dir, arguments);
        EXPECT_EQ(r.exitCode, 1);
        // Counting newlines checks that the message is a single line.
        EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << r.errors;
        // rfind at position 0 only matches at the start, so this checks that the message begins
        // with the tool's name.
        EXPECT_EQ(r.errors.rfind("tovk-compose: ", 0), 0u) << r.errors;
    }
    // A picture wider than any texture is refused in one line as well.
    const std::string wide = dir.file("wide.png");
    // The input is 40000 pixels wide and one row high.
    ASSERT_TRUE(writeImage(wide, 40000, 1, [](int, int, unsigned char rgb[3]) { rgb[0] = rgb[1] = rgb[2] = 128; }));
    const Result tooWide = compose(dir, wide + " " + output);
    EXPECT_EQ(tooWide.exitCode, 1);
    EXPECT_EQ(std::count(tooWide.errors.begin(), tooWide.errors.end(), '\n'), 1) << tooWide.errors;
    // A refused picture must not leave a partial output file behind.
    EXPECT_FALSE(std::ifstream(output).good());
    EXPECT_EQ(compose(dir, input + " " + dir.file("no-such-folder/out.png")).exitCode, 1);
    // With a missing output argument or an unknown --rtt method, the test only requires a non-zero
    // exit code, not exactly 1.
    EXPECT_NE(compose(dir, input).exitCode, 0);
    EXPECT_NE(compose(dir, input + " " + output + " --rtt magic").exitCode, 0);
}

} // namespace
