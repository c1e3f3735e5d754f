// Reading picture files: every format shows the same way up, deep formats become 8 bits,
// crop and scale, and broken files fail cleanly.
#include "media/ImageFile.h"
#include "tests/media/MediaTestSupport.h"
#include "util/LoadStatus.h"

#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>

using wexaMedia::CropRect;
using wexaMedia::DecodedImage;
using wexaMedia::readImageFile;

namespace {

// Four colour bands, top to bottom: red, green, blue, white; the left half of each band in
// another colour, so a mirrored or flipped picture is told apart. Channels are 0 or 255 only,
// so that linear formats read back exactly.
unsigned bandColour(int x, int y, int width, int height) {
    static const unsigned right[4] = {0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFFFFu};
    static const unsigned left[4] = {0xFFFF00u, 0x00FFFFu, 0xFF00FFu, 0x000000u};
    const int band = y * 4 / height;
    return x < width / 2 ? left[band] : right[band];
}

unsigned pixelAt(const DecodedImage& image, int index) {
    const unsigned char* p = image.pixels.data() + static_cast<std::size_t>(index) * image.channels;
    return (unsigned(p[0]) << 16) | (unsigned(p[1]) << 8) | unsigned(p[2]);
}

bool closeColour(unsigned a, unsigned b, int tolerance) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance)
            return false;
    }
    return true;
}

class ImageFileFormats : public ::testing::TestWithParam<const char*> {};

TEST_P(ImageFileFormats, PictureArrivesTopRowFirstInEveryFormat) {
    TempFolder dir;
    const int w = 32, h = 32;
    const std::string path = dir.file(std::string("bands.") + GetParam());
    ASSERT_TRUE(writePicture(path, w, h, 3, makePicture(w, h, [&](int x, int y) { return bandColour(x, y, w, h); })));
    DecodedImage image;
    ASSERT_TRUE(readImageFile(path, CropRect{}, 0, image));
    ASSERT_EQ(image.width, unsigned(w));
    ASSERT_EQ(image.height, unsigned(h));
    EXPECT_FALSE(image.alpha);
    const int tolerance = std::string(GetParam()) == "jpg" ? 24 : 0;
    for (int y : {2, 10, 18, 26, 29})
        for (int x : {3, 28})
            EXPECT_TRUE(closeColour(pixelAt(image, y * w + x), bandColour(x, y, w, h), tolerance))
                << GetParam() << " at " << x << "," << y << ": " << std::hex << pixelAt(image, y * w + x);
}

INSTANTIATE_TEST_SUITE_P(Formats, ImageFileFormats,
                         ::testing::Values("png", "BMP", "bmp", "tga", "tif", "jpg", "pnm", "exr", "dpx", "sgi"));

TEST(ImageFile, DeepGreyAndAlphaPicturesBecomeEightBitRgbOrRgba) {
    TempFolder dir;
    // 16-bit PNG, full white left and black right.
    {
        std::vector<unsigned short> pixels(4 * 2 * 3, 0);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                for (int c = 0; c < 3; ++c)
                    pixels[(y * 4 + x) * 3 + c] = 65535;
        auto out = OIIO::ImageOutput::create(dir.file("deep.png"));
        ASSERT_TRUE(out);
        OIIO::ImageSpec spec(4, 2, 3, OIIO::TypeUInt16);
        ASSERT_TRUE(out->open(dir.file("deep.png"), spec) && out->write_image(OIIO::TypeUInt16, pixels.data()) &&
                    out->close());
    }
    DecodedImage image;
    ASSERT_TRUE(readImageFile(dir.file("deep.png"), CropRect{}, 0, image));
    EXPECT_EQ(image.channels, 3u);
    EXPECT_EQ(pixelAt(image, 0), 0xFFFFFFu);
    EXPECT_EQ(pixelAt(image, 3), 0x000000u);

    // Grey: three equal channels.
    ASSERT_TRUE(writePicture(dir.file("grey.png"), 2, 1, 1, {40, 200}));
    ASSERT_TRUE(readImageFile(dir.file("grey.png"), CropRect{}, 0, image));
    EXPECT_EQ(image.channels, 3u);
    EXPECT_EQ(pixelAt(image, 0), 0x282828u);
    EXPECT_EQ(pixelAt(image, 1), 0xC8C8C8u);

    // With alpha: four channels, alpha kept.
    ASSERT_TRUE(writePicture(dir.file("alpha.png"), 1, 1, 4, {10, 20, 30, 128}));
    ASSERT_TRUE(readImageFile(dir.file("alpha.png"), CropRect{}, 0, image));
    ASSERT_EQ(image.channels, 4u);
    EXPECT_TRUE(image.alpha);
    EXPECT_EQ(std::vector<unsigned char>(image.pixels.begin(), image.pixels.end()),
              (std::vector<unsigned char>{10, 20, 30, 128}));
}

TEST(ImageFile, CropKeepsTheRectangleAndScaleFitsTheLimit) {
    TempFolder dir;
    const int w = 200, h = 100;
    // The colour encodes the column.
    ASSERT_TRUE(writePicture(dir.file("wide.png"), w, h, 3,
                             makePicture(w, h, [](int x, int y) { return unsigned(x) << 16 | unsigned(y); })));
    DecodedImage image;
    ASSERT_TRUE(readImageFile(dir.file("wide.png"), CropRect{0.25f, 0.0f, 0.5f, 1.0f}, 0, image));
    EXPECT_EQ(image.width, 100u);
    EXPECT_EQ(image.height, 100u);
    EXPECT_EQ(pixelAt(image, 0), 50u << 16);
    EXPECT_EQ(pixelAt(image, 99 * 100 + 99), (149u << 16) | 99u);

    // Rows from the top: a crop of the lower half starts at row 50.
    ASSERT_TRUE(readImageFile(dir.file("wide.png"), CropRect{0.0f, 0.5f, 1.0f, 0.5f}, 0, image));
    EXPECT_EQ(image.height, 50u);
    EXPECT_EQ(pixelAt(image, 0), 50u);

    // A rectangle reaching past the picture keeps the part on it.
    ASSERT_TRUE(readImageFile(dir.file("wide.png"), CropRect{0.75f, 0.0f, 0.5f, 1.0f}, 0, image));
    EXPECT_EQ(image.width, 50u);
    EXPECT_EQ(pixelAt(image, 0), 150u << 16);

    ASSERT_TRUE(readImageFile(dir.file("wide.png"), CropRect{}, 64, image));
    EXPECT_EQ(image.width, 64u);
    EXPECT_EQ(image.height, 32u);
}

// A JPEG decodes at a half, a quarter or an eighth of its size (sides rounded up) and says so,
// cropped after; other formats are read whole whatever is asked, and say that too.
TEST(ImageFile, JpegDecodesAtAFractionOfItsSizeOtherFormatsWhole) {
    TempFolder dir;
    ASSERT_TRUE(writeSolid(dir.file("wide.jpg"), 203, 100, 0x2080C0u));
    ASSERT_TRUE(writeSolid(dir.file("wide.png"), 203, 100, 0x2080C0u));
    struct Case {
        const char* file;
        unsigned denominator;
        CropRect crop;
        unsigned width, height, scale;
    };
    const Case cases[] = {
        {"wide.jpg", 1, {}, 203, 100, 1},
        {"wide.jpg", 2, {}, 102, 50, 2},
        {"wide.jpg", 4, {}, 51, 25, 4},
        {"wide.jpg", 8, {}, 26, 13, 8},
        {"wide.jpg", 3, {}, 203, 100, 1}, // not a decoder's fraction: whole
        {"wide.jpg", 4, {0.0f, 0.0f, 0.5f, 1.0f}, 25, 25, 4},
        {"wide.png", 4, {}, 203, 100, 1},
    };
    for (const Case& c : cases) {
        DecodedImage image;
        wexaUtil::LoadStatus status;
        ASSERT_TRUE(
            readImageFile(dir.file(c.file), c.crop, 0, wexaMedia::ReadOptions{c.denominator, false}, image, status))
            << c.file;
        EXPECT_EQ(image.width, c.width) << c.file << " 1/" << c.denominator;
        EXPECT_EQ(image.height, c.height) << c.file << " 1/" << c.denominator;
        EXPECT_EQ(image.scale, c.scale) << c.file << " 1/" << c.denominator;
        const unsigned centre = pixelAt(image, (image.height / 2) * image.width + image.width / 2);
        EXPECT_NEAR(int(centre >> 16), 0x20, 3) << c.file;
        EXPECT_NEAR(int(centre & 0xFF), 0xC0, 3) << c.file;
    }
}

// Asked for planes, a colour JPEG comes as its Y, Cb and Cr planes (4:2:0 here: chroma at half
// size, sides rounded up), also decoded small; a crop, a size limit it exceeds, or another
// format give interleaved pixels.
TEST(ImageFile, ColourJpegComesAsItsPlanesWhenAsked) {
    TempFolder dir;
    ASSERT_TRUE(writeSolid(dir.file("wide.jpg"), 203, 100, 0x2080C0u));
    ASSERT_TRUE(writeSolid(dir.file("wide.png"), 203, 100, 0x2080C0u));
    DecodedImage image;
    wexaUtil::LoadStatus status;
    ASSERT_TRUE(readImageFile(dir.file("wide.jpg"), CropRect{}, 0, wexaMedia::ReadOptions{1, true}, image, status));
    ASSERT_TRUE(image.planar);
    EXPECT_EQ(image.width, 203u);
    EXPECT_EQ(image.height, 100u);
    // The Y plane may be padded to whole chroma samples.
    EXPECT_GE(image.planeWidth[0], 203u);
    EXPECT_LE(image.planeWidth[0], 204u);
    EXPECT_EQ(image.planeHeight[0], 100u);
    const std::size_t luma = std::size_t(image.planeWidth[0]) * image.planeHeight[0];
    const unsigned chromaWidth = image.planeWidth[1], chromaHeight = image.planeHeight[1];
    EXPECT_TRUE((chromaWidth == 102u && chromaHeight == 50u) || (chromaWidth == 203u && chromaHeight == 100u))
        << chromaWidth << " x " << chromaHeight;
    ASSERT_EQ(image.pixels.size(), luma + 2u * chromaWidth * chromaHeight);
    // Y, Cb and Cr of 0x2080C0 (full range, as JPEG stores them).
    const double r = 0x20, g = 0x80, b = 0xC0;
    EXPECT_NEAR(image.pixels[0], 0.299 * r + 0.587 * g + 0.114 * b, 3);
    EXPECT_NEAR(image.pixels[luma], 128 - 0.168736 * r - 0.331264 * g + 0.5 * b, 3);
    EXPECT_NEAR(image.pixels[luma + chromaWidth * chromaHeight], 128 + 0.5 * r - 0.418688 * g - 0.081312 * b, 3);

    ASSERT_TRUE(readImageFile(dir.file("wide.jpg"), CropRect{}, 0, wexaMedia::ReadOptions{2, true}, image, status));
    EXPECT_TRUE(image.planar);
    EXPECT_EQ(image.scale, 2u);
    EXPECT_EQ(image.width, 102u);
    struct Interleaved {
        const char* file;
        CropRect crop;
        unsigned maxSize;
    };
    for (const Interleaved& c : {Interleaved{"wide.jpg", {0.0f, 0.0f, 0.5f, 1.0f}, 0}, Interleaved{"wide.jpg", {}, 64},
                                 Interleaved{"wide.png", {}, 0}}) {
        ASSERT_TRUE(readImageFile(dir.file(c.file), c.crop, c.maxSize, wexaMedia::ReadOptions{1, true}, image, status));
        EXPECT_FALSE(image.planar) << c.file << " " << c.maxSize;
        EXPECT_GE(image.channels, 3u) << c.file;
    }
}

TEST(ImageFile, BrokenFilesFailCleanly) {
    TempFolder dir;
    ASSERT_TRUE(writePicture(dir.file("good.png"), 64, 64, 3,
                             makePicture(64, 64, [](int x, int y) { return unsigned(x * y); })));
    ASSERT_TRUE(writePicture(dir.file("good.jpg"), 64, 64, 3,
                             makePicture(64, 64, [](int x, int y) { return unsigned(x * y); })));
    ASSERT_TRUE(writePicture(dir.file("good.tif"), 64, 64, 3,
                             makePicture(64, 64, [](int x, int y) { return unsigned(x * y); })));
    const std::string png = readBytes(dir.file("good.png"));
    const std::string jpg = readBytes(dir.file("good.jpg"));
    const std::string tif = readBytes(dir.file("good.tif"));
    writeBytes(dir.file("empty.png"), "");
    writeBytes(dir.file("empty.jpg"), "");
    writeBytes(dir.file("text.png"), "this is not a picture\n");
    writeBytes(dir.file("cut.png"), png.substr(0, png.size() / 2));
    writeBytes(dir.file("cut.jpg"), jpg.substr(0, jpg.size() / 2));
    writeBytes(dir.file("head.jpg"), jpg.substr(0, 40));
    writeBytes(dir.file("cut.tif"), tif.substr(0, tif.size() / 2));
    std::string garbage = jpg.substr(0, 4);
    for (int i = 0; i < 4000; ++i)
        garbage.push_back(static_cast<char>((i * 7919) & 0xFF));
    writeBytes(dir.file("garbage.jpg"), garbage);

    for (const char* name : {"missing.png", "missing.jpg", "empty.png", "empty.jpg", "text.png", "cut.png", "cut.jpg",
                             "head.jpg", "cut.tif", "garbage.jpg"}) {
        DecodedImage image;
        image.pixels.assign(12, 7);
        EXPECT_FALSE(readImageFile(dir.file(name), CropRect{}, 0, image)) << name;
        EXPECT_EQ(image.width, 0u) << name;
        EXPECT_TRUE(image.pixels.empty()) << name;
    }
    // The directory itself is no picture either.
    DecodedImage image;
    EXPECT_FALSE(readImageFile(dir.path(), CropRect{}, 0, image));
}

} // namespace
