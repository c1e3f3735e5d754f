// The RGBE codec, its place in OpenImageIO, saved buffers, and files exchanged with other
// programs' readers and writers.
#include "tests/tovk/EglTestContext.h"
#include "tests/tovk/TestSupport.h"

#include "tovk/Rgbe.h"
#include "tovk/tovk.h"

#include <epoxy/gl.h>

#include <OpenImageIO/imagebuf.h>
#include <OpenImageIO/imageio.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

using tovk::RgbeInfo;

// Closes the stream when the wrapper goes out of scope. f is null if fopen failed, and close()
// nulls it so the destructor cannot close it twice.
struct File {
    explicit File(const std::string& path, const char* mode) : f(std::fopen(path.c_str(), mode)) {}
    ~File() {
        if (f)
            std::fclose(f);
    }
    // Flushes the written bytes to disk while the wrapper is still in scope, so they can be read
    // back.
    void close() {
        if (f)
            std::fclose(f);
        f = nullptr;
    }
    std::FILE* f;
};

// Returns the file's bytes unchanged; a file that cannot be opened yields an empty string.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeAll(const std::string& path, const std::string& bytes) {
    // The temporary stream is flushed and closed at the end of the statement.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The value a float takes after a trip through RGBE.
void quantise(const float in[3], float out[3]) {
    unsigned char rgbe[4];
    tovk::floatToRgbe(rgbe, in[0], in[1], in[2]);
    // Tests compare decoded pixels with this output using exact equality, because RGBE loses
    // precision.
    tovk::rgbeToFloat(&out[0], &out[1], &out[2], rgbe);
}

std::vector<float> testPixels(int width, int height) {
    std::vector<float> pixels(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float* p = &pixels[(static_cast<size_t>(y) * width + x) * 3];
            // Runs (constant stretches) and literals (changing values) along each row.
            p[0] = (x / 10) * 0.1f + y * 0.01f;
            p[1] = static_cast<float>(x % 7) / 7.0f;
            p[2] = x < width / 2 ? 0.0f : 3.5f;
        }
    return pixels;
}

TEST(RgbeTest, PixelConversion) {
    unsigned char rgbe[4];
    // The largest channel, 1.0, is 0.5 × 2^1, so the exponent byte is 128 + 1 = 129. Each channel
    // is then scaled by 256 / 2 = 128, giving 128, 64 and 32; decoding restores all three exactly.
    tovk::floatToRgbe(rgbe, 1.0f, 0.5f, 0.25f);
    EXPECT_EQ(rgbe[0], 128);
    EXPECT_EQ(rgbe[1], 64);
    EXPECT_EQ(rgbe[2], 32);
    EXPECT_EQ(rgbe[3], 129);
    float r, g, b;
    tovk::rgbeToFloat(&r, &g, &b, rgbe);
    EXPECT_EQ(r, 1.0f);
    EXPECT_EQ(g, 0.5f);
    EXPECT_EQ(b, 0.25f);
    // A largest channel as small as 1e-40 encodes as an all-zero pixel; the negative blue does not
    // raise it. All-zero bytes decode to zeros.
    tovk::floatToRgbe(rgbe, 0.0f, 1e-40f, -1.0f);
    EXPECT_EQ(rgbe[0] | rgbe[1] | rgbe[2] | rgbe[3], 0);
    tovk::rgbeToFloat(&r, &g, &b, rgbe);
    EXPECT_EQ(r + g + b, 0.0f);
    // A channel that is no number is stored as 0 beside the others.
    tovk::floatToRgbe(rgbe, 1.0f, std::nanf(""), 0.5f);
    EXPECT_EQ(rgbe[0], 128);
    EXPECT_EQ(rgbe[1], 0);
    EXPECT_EQ(rgbe[2], 64);
}

// A run is written as 128 plus its length followed by the byte; a literal is written as its count
// followed by that many bytes. A run holds at most 127, so 200 equal bytes become 127 and then 73.
TEST(RgbeTest, RunLengthEncodingOfPlanes) {
    TempDir dir;
    const struct {
        const char* name;
        std::vector<unsigned char> plane;
        std::vector<unsigned char> encoded;
    } cases[] = {
        {"200 equal bytes: a run of 127, then one of 73", std::vector<unsigned char>(200, 9), {255, 9, 128 + 73, 9}},
        {"literals, then a run", {1, 2, 3, 7, 7, 7, 7, 7, 7}, {3, 1, 2, 3, 128 + 6, 7}},
        {"a short run before a long one", {5, 5, 6, 6, 6, 6}, {128 + 2, 5, 128 + 4, 6}},
        {"a short run at the start is written as a run", {4, 4, 4}, {128 + 3, 4}},
        {"single bytes stay literal", {1, 2, 3}, {3, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("plane.bin");
        {
            File out(path, "wb");
            ASSERT_EQ(tovk::rgbeWriteBytesRle(out.f, c.plane.data(), static_cast<int>(c.plane.size())), 0);
        }
        const std::string bytes = readAll(path);
        EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.end()), c.encoded);
    }
}

TEST(RgbeTest, HeadersAreWrittenAndRead) {
    TempDir dir;
    const std::string path = dir.file("header.hdr");
    {
        File out(path, "wb");
        ASSERT_EQ(tovk::rgbeWriteHeader(out.f, 640, 480, nullptr), 0);
    }
    // With no info, only the default program line, the format line, the blank line and the size
    // line are written, with height before width.
    EXPECT_EQ(readAll(path), "#?RGBE\nFORMAT=32-bit_rle_rgbe\n\n-Y 480 +X 640\n");

    RgbeInfo info;
    info.valid = tovk::RGBE_VALID_PROGRAMTYPE | tovk::RGBE_VALID_GAMMA | tovk::RGBE_VALID_EXPOSURE;
    std::snprintf(info.programType, sizeof info.programType, "RADIANCE");
    info.gamma = 2.2f;
    info.exposure = 0.5f;
    {
        File out(path, "wb");
        ASSERT_EQ(tovk::rgbeWriteHeader(out.f, 3, 2, &info), 0);
    }
    EXPECT_EQ(readAll(path), "#?RADIANCE\nGAMMA=2.2\nEXPOSURE=0.5\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 3\n");
    RgbeInfo back;
    int width = 0, height = 0;
    {
        File in(path, "rb");
        // The program type comes back along with gamma and exposure, and all three valid flags are
        // set.
        ASSERT_EQ(tovk::rgbeReadHeader(in.f, &width, &height, &back), 0);
    }
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    EXPECT_STREQ(back.programType, "RADIANCE");
    EXPECT_EQ(back.valid, 7);
    EXPECT_FLOAT_EQ(back.gamma, 2.2f);
    EXPECT_FLOAT_EQ(back.exposure, 0.5f);

    // No format line: the blank line and the size line are enough. Lines between the blank
    // line and the size line are passed over.
    const std::vector<std::string> goodHeaders = {
        "#?RGBE\n\n-Y 2 +X 8\n", "#?RGBE\n\nPRIMARIES=0 0\n\n-Y 2 +X 8\n",
        // A long line whose third 127-byte piece begins with "-" is still one line.
        "#?RGBE\n\n" + std::string(254, 'x') + "-Y 9 +X 9\n-Y 2 +X 8\n"};
    // Every header here must parse to 8 by 2.
    for (const std::string& good : goodHeaders) {
        width = height = 0;
        writeAll(path, good);
        File in(path, "rb");
        ASSERT_EQ(tovk::rgbeReadHeader(in.f, &width, &height, nullptr), 0) << good;
        EXPECT_EQ(width, 8);
        EXPECT_EQ(height, 2);
    }

    // Values are written as "%g" writes them, six significant digits.
    info.valid = tovk::RGBE_VALID_GAMMA | tovk::RGBE_VALID_EXPOSURE;
    info.gamma = 1.0f / 3.0f;
    info.exposure = 1234567.0f;
    {
        File out(path, "wb");
        ASSERT_EQ(tovk::rgbeWriteHeader(out.f, 3, 2, &info), 0);
    }
    EXPECT_EQ(readAll(path), "#?RGBE\nGAMMA=0.333333\nEXPOSURE=1.23457e+06\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 3\n");

    // Value lines read as a scanf conversion reads them: blanks before the number, anything
    // after it; a line without a number sets nothing.
    const struct {
        const char* line;
        int valid;
        float gamma, exposure;
    } valueLines[] = {
        {"GAMMA= 2.5\n", tovk::RGBE_VALID_GAMMA, 2.5f, 1.0f},
        {"EXPOSURE=\t+0.25 stops\r\n", tovk::RGBE_VALID_EXPOSURE, 1.0f, 0.25f},
        {"GAMMA=1e1\n", tovk::RGBE_VALID_GAMMA, 10.0f, 1.0f},
        {"GAMMA=\n", 0, 1.0f, 1.0f},
        {"GAMMA=dark\n", 0, 1.0f, 1.0f},
        {" GAMMA=2\n", 0, 1.0f, 1.0f},
    };
    // back is reused from case to case, yet unset values are expected at 1.0, so rgbeReadHeader
    // must reset gamma and exposure on every call. The "#?RGBE" line always sets the program-type
    // flag.
    for (const auto& v : valueLines) {
        SCOPED_TRACE(v.line);
        writeAll(path, std::string("#?RGBE\n") + v.line + "\n-Y 2 +X 8\n");
        File in(path, "rb");
        ASSERT_EQ(tovk::rgbeReadHeader(in.f, &width, &height, &back), 0);
        EXPECT_EQ(back.valid, tovk::RGBE_VALID_PROGRAMTYPE | v.valid);
        EXPECT_FLOAT_EQ(back.gamma, v.gamma);
        EXPECT_FLOAT_EQ(back.exposure, v.exposure);
    }

    // Each of these is refused: the axes in the wrong order, a size that is not a number, and a
    // header with no blank line or size line.
    for (const char* bad : {"#?RGBE\n\n+X 8 -Y 2\n", "#?RGBE\n\n-Y two +X 8\n", "#?RGBE\nFORMAT=32-bit_rle_rgbe\n"}) {
        writeAll(path, bad);
        File in(path, "rb");
        EXPECT_EQ(tovk::rgbeReadHeader(in.f, &width, &height, nullptr), -1) << bad;
    }
}

TEST(RgbeTest, PixelsRoundTripRunLengthOrFlat) {
    TempDir dir;
    const std::string path = dir.file("pixels.hdr");
    // Width 7 is below the run-length minimum of 8 and 40000 is above the maximum of 32767, so
    // both are written flat, exactly 4 bytes a pixel. 8, 300 and 32767 are run-length encoded and
    // must come out smaller. The large widths get one row to keep the file small.
    for (int width : {7, 8, 300, 32767, 40000}) {
        SCOPED_TRACE(width);
        const int height = width > 1000 ? 1 : 3;
        const std::vector<float> pixels = testPixels(width, height);
        {
            File out(path, "wb");
            ASSERT_EQ(tovk::rgbeWritePixelsRle(out.f, pixels.data(), width, height), 0);
        }
        const std::string bytes = readAll(path);
        const bool flat = width < 8 || width > 32767;
        if (flat)
            EXPECT_EQ(bytes.size(), static_cast<size_t>(width) * height * 4);
        else
            EXPECT_LT(bytes.size(), static_cast<size_t>(width) * height * 4);
        // Filling with -1 makes any value the reader fails to write stand out.
        std::vector<float> back(pixels.size(), -1.0f);
        File in(path, "rb");
        ASSERT_EQ(tovk::rgbeReadPixelsRle(in.f, back.data(), width, height), 0);
        for (size_t i = 0; i < pixels.size(); i += 3) {
            float q[3];
            quantise(&pixels[i], q);
            ASSERT_EQ(back[i], q[0]) << i;
            ASSERT_EQ(back[i + 1], q[1]) << i;
            ASSERT_EQ(back[i + 2], q[2]) << i;
        }
    }
}

TEST(RgbeTest, WholeImagesLoadAndSave) {
    TempDir dir;
    const std::string path = dir.file("whole.hdr");
    const std::vector<float> pixels = testPixels(20, 3);
    ASSERT_TRUE(tovk::saveHdrImage(path.c_str(), 20, 3, pixels.data()));
    int width = 0, height = 0;
    std::vector<float> back;
    std::string error;
    ASSERT_TRUE(tovk::loadHdrImage(path.c_str(), width, height, back, &error)) << error;
    EXPECT_EQ(width, 20);
    EXPECT_EQ(height, 3);
    float q[3];
    // Element 3 × 25 is pixel 25 of a 20-wide image, row 1, x 5; its green is 5/7 before
    // quantising.
    quantise(&pixels[3 * 25], q);
    EXPECT_EQ(back[3 * 25 + 1], q[1]);

    // A missing file fails, the error names it, and the output vector is emptied.
    EXPECT_FALSE(tovk::loadHdrImage(dir.file("absent.hdr").c_str(), width, height, back, &error));
    EXPECT_NE(error.find("absent.hdr"), std::string::npos);
    EXPECT_TRUE(back.empty());
    // A save into a folder that does not exist fails instead of creating it.
    EXPECT_FALSE(tovk::saveHdrImage(dir.file("no-folder/x.hdr").c_str(), 20, 3, pixels.data()));
}

// Writes a run-length file of `width` x `height` and returns its bytes.
std::string encodedFile(const std::string& path, int width, int height) {
    const std::vector<float> pixels = testPixels(width, height);
    File out(path, "wb");
    tovk::rgbeWriteHeader(out.f, width, height, nullptr);
    tovk::rgbeWritePixelsRle(out.f, pixels.data(), width, height);
    // Closing flushes the file before its bytes are read back.
    out.close();
    return readAll(path);
}

TEST(RgbeTest, DamagedFilesFailInsideTheImageLibrary) {
    tovkInit();
    TempDir dir;
    const std::string good = dir.file("good.hdr");
    const std::string bytes = encodedFile(good, 40, 6);
    // The offset of the first byte after the size line, where the first scanline record begins.
    const size_t header = bytes.find("+X 40\n") + 6;
    {
        OIIO::ImageBuf image(good);
        // The undamaged file must read, so each failure below is caused by its damage.
        ASSERT_TRUE(image.read(0, 0, true, OIIO::TypeDesc::FLOAT)) << image.geterror();
        EXPECT_EQ(image.spec().width, 40);
        EXPECT_EQ(image.spec().nchannels, 3);
    }

    std::string wrongWidth = bytes;
    // Byte 3 of a record is the low byte of its width, 40 here.
    wrongWidth[header + 3] = 41; // the first record claims 41 pixels
    std::string badRun = bytes;
    // Byte 4 is the first code of the red plane; a run of 100 cannot fit in 40 pixels.
    badRun[header + 4] = static_cast<char>(128 + 100); // a run longer than the scanline
    std::string zeroDump = bytes;
    zeroDump[header + 4] = 0;
    const struct {
        const char* name;
        std::string content;
    } damaged[] = {
        {"cut inside the pixel data", bytes.substr(0, header + (bytes.size() - header) / 2)},
        {"cut in the last byte", bytes.substr(0, bytes.size() - 1)},
        {"header only", bytes.substr(0, header)},
        {"cut inside the header", bytes.substr(0, 12)},
        {"wrong scanline width", wrongWidth},
        {"overlong run", badRun},
        {"empty literal", zeroDump},
        {"size larger than the file", "#?RGBE\n\n-Y 100000 +X 100000\n"},
        {"negative size", "#?RGBE\n\n-Y -5 +X 8\n"},
    };
    // Each damaged file must be rejected both on open and on a full read. Fetching the errors
    // clears them, so they do not carry over into the next case.
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.name);
        const std::string path = dir.file("damaged.hdr");
        writeAll(path, d.content);
        auto input = OIIO::ImageInput::open(path);
        EXPECT_EQ(input, nullptr);
        OIIO::geterror();
        OIIO::ImageBuf image(path);
        EXPECT_FALSE(image.read(0, 0, true, OIIO::TypeDesc::FLOAT));
        image.geterror();
    }
}

class RgbeBufferTest : public GlTest {
protected:
    // The GL context is 64 by 64, while the frames below are rendered at other sizes.
    RgbeBufferTest() : GlTest(64, 64) {}
};

// A green of 2.0 is above 1, so only a float file keeps it.
float clearRed = 0.75f, clearGreen = 2.0f, clearBlue = 0.125f;

void clearScene() {
    glClearColor(clearRed, clearGreen, clearBlue, 0.5f);
    glClear(GL_COLOR_BUFFER_BIT);
    // A strip along the top edge tells which way up the file is.
    glEnable(GL_SCISSOR_TEST);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // GL rows count from the bottom, so the last four rows of the viewport are the top strip of
    // the picture.
    glScissor(0, viewport[3] - 4, viewport[2], 4);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

TEST_F(RgbeBufferTest, FloatBuffersSaveToHdrAndEightBitBuffersDoNot) {
    tovkInit();
    TempDir dir;
    const std::string hdr = dir.file("frame.hdr");
    // Per the comments below, the 0 and 1 ask for a float buffer without alpha. Its file must
    // begin with the default header at the full 640 by 480.
    ASSERT_EQ(tovkRenderToFile(hdr.c_str(), 640, 480, 0, 1, clearScene), 1);
    const std::string bytes = readAll(hdr);
    const std::string header = "#?RGBE\nFORMAT=32-bit_rle_rgbe\n\n-Y 480 +X 640\n";
    ASSERT_EQ(bytes.compare(0, header.size(), header), 0);
    {
        File in(hdr, "rb");
        int width = 0, height = 0;
        ASSERT_EQ(tovk::rgbeReadHeader(in.f, &width, &height, nullptr), 0);
        std::vector<float> pixels(static_cast<size_t>(width) * height * 3);
        ASSERT_EQ(tovk::rgbeReadPixelsRle(in.f, pixels.data(), width, height), 0);
        EXPECT_EQ(std::fgetc(in.f), EOF); // 480 records, nothing after them
        EXPECT_EQ(pixels[0], 0.0f);       // top row first: the blue strip
        EXPECT_EQ(pixels[2], 1.0f);
        // Row 240, column 320 is well below the strip, so it holds the clear colour, quantised.
        const float* middle = &pixels[(static_cast<size_t>(240) * 640 + 320) * 3];
        const float want[3] = {clearRed, clearGreen, clearBlue};
        float q[3];
        quantise(want, q);
        EXPECT_EQ(middle[0], q[0]);
        EXPECT_EQ(middle[1], q[1]);
        EXPECT_EQ(middle[2], q[2]);
    }

    // A float buffer with alpha is saved as RGB.
    const std::string rgba = dir.file("alpha.hdr");
    ASSERT_EQ(tovkRenderToFile(rgba.c_str(), 32, 16, 1, 1, clearScene), 1);
    OIIO::ImageBuf image(rgba);
    ASSERT_TRUE(image.read(0, 0, true, OIIO::TypeDesc::FLOAT));
    EXPECT_EQ(image.spec().nchannels, 3);
    EXPECT_EQ(image.spec().width, 32);
    float pixel[3];
    image.getpixel(5, 10, pixel, 3);
    // Pixel (5, 10) lies below the four-row strip; its green of 2 survives the float path.
    EXPECT_NEAR(pixel[1], 2.0f, 0.01f);

    // 8-bit buffers: ".hdr" refused; ".png" the right way up; unknown extensions refused.
    EXPECT_EQ(tovkRenderToFile(dir.file("bytes.hdr").c_str(), 32, 16, 0, 0, clearScene), 0);
    const std::string png = dir.file("frame.png");
    ASSERT_EQ(tovkRenderToFile(png.c_str(), 640, 480, 0, 0, clearScene), 1);
    OIIO::ImageBuf saved(png);
    ASSERT_TRUE(saved.read(0, 0, true, OIIO::TypeDesc::UINT8));
    EXPECT_EQ(saved.spec().width, 640);
    EXPECT_EQ(saved.spec().height, 480);
    EXPECT_EQ(saved.spec().nchannels, 3);
    unsigned char top[3], centre[3];
    // Row 1 lies inside the top strip, so a correctly oriented file shows blue there.
    saved.get_pixels(OIIO::ROI(10, 11, 1, 2, 0, 1, 0, 3), OIIO::TypeDesc::UINT8, top);
    saved.get_pixels(OIIO::ROI(320, 321, 240, 241, 0, 1, 0, 3), OIIO::TypeDesc::UINT8, centre);
    EXPECT_EQ(top[2], 255);
    EXPECT_EQ(top[0], 0);
    // 0.75 of 255 is 191.25, stored as 191.
    EXPECT_EQ(centre[0], 191);
    EXPECT_EQ(tovkRenderToFile(dir.file("frame.unknownformat").c_str(), 32, 16, 0, 0, clearScene), 0);
    // The refused saves leave the error state at 0.
    EXPECT_EQ(tovkGetError(), 0);
}

// Returns the raw status from std::system, 0 on success; the command's output is discarded.
int run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str());
}

// Reads an image with the library's own readers (EXR, PFM, or ".hdr" through our codec).
std::vector<float> readRgb(const std::string& path, int& width, int& height) {
    OIIO::ImageBuf image(path);
    // A failed read returns an empty vector, which expectSamePicture rejects first.
    if (!image.read(0, 0, true, OIIO::TypeDesc::FLOAT))
        return {};
    width = image.spec().width;
    height = image.spec().height;
    std::vector<float> pixels(static_cast<size_t>(width) * height * 3);
    // Only channels 0 to 2 are taken, so images with alpha still give three floats a pixel.
    image.get_pixels(OIIO::ROI(0, width, 0, height, 0, 1, 0, 3), OIIO::TypeDesc::FLOAT, pixels.data());
    return pixels;
}

// Passes when the largest absolute difference over every channel is within the tolerance.
void expectSamePicture(const std::vector<float>& a, int aw, int ah, const std::vector<float>& b, int bw, int bh,
                       float tolerance) {
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(aw, bw);
    ASSERT_EQ(ah, bh);
    ASSERT_EQ(a.size(), b.size());
    float worst = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max(worst, std::fabs(a[i] - b[i]));
    EXPECT_LE(worst, tolerance);
}

TEST(RgbeInteropTest, OtherProgramsReadOurFilesAndWeReadTheirs) {
    // Missing tools make the test fail rather than skip.
    ASSERT_EQ(access("/usr/bin/oiiotool", X_OK), 0) << "oiiotool (openimageio-tools) is needed";
    ASSERT_EQ(access("/usr/bin/convert", X_OK), 0) << "ImageMagick's convert is needed";
    tovkInit();
    TempDir dir;

    // Ours, written through the image library's ".hdr" writer (our codec), values in [0, 1].
    const int width = 40, height = 6;
    std::vector<float> pixels = testPixels(width, height);
    // Clamps the 3.5 blues and any other values above 1.
    for (float& v : pixels)
        v = std::min(v, 1.0f);
    const std::string ours = dir.file("ours.hdr");
    {
        auto out = OIIO::ImageOutput::create(ours);
        ASSERT_TRUE(out);
        OIIO::ImageSpec spec(width, height, 3, OIIO::TypeDesc::FLOAT);
        ASSERT_TRUE(out->open(ours, spec));
        ASSERT_TRUE(out->write_image(OIIO::TypeDesc::FLOAT, pixels.data()));
        ASSERT_TRUE(out->close());
    }
    // The file must start with this codec's header.
    ASSERT_EQ(readAll(ours).compare(0, 6, "#?RGBE"), 0);

    int w = 0, h = 0;
    ASSERT_EQ(run("/usr/bin/oiiotool " + ours + " -d float -o " + dir.file("oiio.exr")), 0);
    const std::vector<float> byOiiotool = readRgb(dir.file("oiio.exr"), w, h);
    expectSamePicture(byOiiotool, w, h, pixels, width, height, 0.01f);
    ASSERT_EQ(run("/usr/bin/convert " + ours + " " + dir.file("im.pfm")), 0);
    const std::vector<float> byConvert = readRgb(dir.file("im.pfm"), w, h);
    expectSamePicture(byConvert, w, h, pixels, width, height, 0.01f);

    // Theirs, read through our codec and compared with the same picture in another format.
    ASSERT_EQ(run("/usr/bin/oiiotool --pattern fill:top=0.1,0.2,0.9:bottom=0.8,0.5,0.0 40x6 3 -d float -o " +
                  dir.file("theirs.hdr") + " -o " + dir.file("theirs.exr")),
              0);
    int rw = 0, rh = 0;
    const std::vector<float> reference = readRgb(dir.file("theirs.exr"), rw, rh);
    const std::vector<float> oiiotoolHdr = readRgb(dir.file("theirs.hdr"), w, h);
    expectSamePicture(oiiotoolHdr, w, h, reference, rw, rh, 0.01f);

    // ImageMagick writes the same gradient as ".hdr" and as PFM; its ".hdr" starts "#?RADIANCE",
    // not "#?RGBE".
    const std::string gradient = "-size 40x6 'gradient:rgb(255,0,0)-rgb(0,64,255)'";
    ASSERT_EQ(run("/usr/bin/convert " + gradient + " " + dir.file("im.hdr")), 0);
    ASSERT_EQ(run("/usr/bin/convert " + gradient + " " + dir.file("im-ref.pfm")), 0);
    ASSERT_EQ(readAll(dir.file("im.hdr")).compare(0, 10, "#?RADIANCE"), 0);
    const std::vector<float> imReference = readRgb(dir.file("im-ref.pfm"), rw, rh);
    const std::vector<float> imRead = readRgb(dir.file("im.hdr"), w, h);
    expectSamePicture(imRead, w, h, imReference, rw, rh, 0.01f);
    // Top row red, bottom row blue: both read the same way up.
    EXPECT_GT(imRead[0], 0.9f);
    // Index (h − 1) × w × 3 + 2 is the blue of the bottom row's first pixel.
    EXPECT_GT(imRead[(static_cast<size_t>(h - 1) * w) * 3 + 2], 0.9f);
}

} // namespace
