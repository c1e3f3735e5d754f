// The conversion of stored 24-bit pictures (top-down or bottom-up rows, padded strides) into
// top-down unpadded rows, and the refusals of layouts and buffers that do not fit.
#include "media/SampleLayout.h"

#include <gtest/gtest.h>

#include <vector>

using wexaMedia::copyTopDown;
using wexaMedia::paddedStride;
using wexaMedia::SampleLayout;

namespace {

// The byte of channel c of pixel (x, y) of the picture (y = 0 the top row).
unsigned char pixelByte(int x, int y, int c) {
    // Each byte comes from the position and the channel, wrapped to 0..255 by the cast, so a
    // shifted row, pixel or channel shows up. For example, channel 0 of (0, 0) is 1, of (1, 0) is
    // 8, and channel 1 of (0, 0) is 102.
    return static_cast<unsigned char>(x * 7 + y * 31 + c * 101 + 1);
}

// The picture stored in the layout, padding bytes filled with a value no pixel has here.
std::vector<unsigned char> stored(const SampleLayout& layout) {
    // The buffer holds the full stride times height bytes. The 0xEE fill is what ends up in every
    // padding byte.
    std::vector<unsigned char> bytes(layout.stride * static_cast<std::size_t>(layout.height), 0xEE);
    for (int y = 0; y < layout.height; ++y) {
        // A bottom-up layout stores picture row y at row height - 1 - y. With height 3, the top
        // row (y = 0) lands in stored row 2.
        const int row = layout.bottomUp ? layout.height - 1 - y : y;
        for (int x = 0; x < layout.width; ++x)
            for (int c = 0; c < 3; ++c)
                bytes[static_cast<std::size_t>(row) * layout.stride + static_cast<std::size_t>(x) * 3 + c] =
                    pixelByte(x, y, c);
    }
    return bytes;
}

struct ConversionCase {
    const char* what;
    SampleLayout layout;
};

class SampleConversion : public testing::TestWithParam<ConversionCase> {};

TEST_P(SampleConversion, GivesTopDownUnpaddedRows) {
    const SampleLayout& layout = GetParam().layout;
    ASSERT_TRUE(layout.valid());
    const std::vector<unsigned char> source = stored(layout);
    // The last row needs only its pixels: the source may end right after them.
    ASSERT_LE(layout.sourceBytes(), source.size());
    // The destination has one more byte than the size passed. The extra 0x55 byte is checked at
    // the end to catch a write past pictureBytes.
    std::vector<unsigned char> picture(layout.pictureBytes() + 1, 0x55);
    ASSERT_TRUE(copyTopDown(layout, source.data(), layout.sourceBytes(), picture.data(), layout.pictureBytes()));
    for (int y = 0; y < layout.height; ++y)
        for (int x = 0; x < layout.width; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(picture[(static_cast<std::size_t>(y) * layout.width + x) * 3 + c], pixelByte(x, y, c))
                    << "pixel " << x << ", " << y << " channel " << c;
    EXPECT_EQ(picture.back(), 0x55) << "nothing is written past the picture";
}

// Width 4 fills its 12-byte stride exactly, while width 5 leaves one padding byte in 16. For width
// 718, the 2154 bytes of pixels pad to 2156. A stride of 2176 is not what paddedStride gives, so
// copyTopDown must use the layout's stride as given.
INSTANTIATE_TEST_SUITE_P(Layouts, SampleConversion,
                         testing::Values(ConversionCase{"TopDownUnpadded", {4, 3, 12, false}},
                                         ConversionCase{"BottomUpUnpadded", {4, 3, 12, true}},
                                         ConversionCase{"TopDownPadded", {5, 3, 16, false}},
                                         ConversionCase{"BottomUpPadded", {5, 3, 16, true}},
                                         ConversionCase{"OnePixel", {1, 1, 4, true}},
                                         ConversionCase{"OneRowWideStride", {3, 1, 64, false}},
                                         ConversionCase{"Width720BottomUp", {720, 480, 2160, true}},
                                         ConversionCase{"Width718BottomUp", {718, 480, 2156, true}},
                                         ConversionCase{"Width718TopDown", {718, 4, 2156, false}},
                                         ConversionCase{"StrideOfAnotherAlignment", {718, 4, 2176, false}}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(SampleLayout, RowsArePaddedToFourBytes) {
    const struct {
        int width;
        std::size_t stride;
    } cases[] = {{1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {718, 2156}, {720, 2160}, {0, 0}, {-3, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(paddedStride(c.width), c.stride) << c.width;
}

struct RefusalCase {
    const char* what;
    SampleLayout layout;
    std::size_t sourceBytes;
    std::size_t destinationBytes;
};

class SampleRefusal : public testing::TestWithParam<RefusalCase> {};

// Unusable layouts and buffers too small for them are refused without a byte written.
TEST_P(SampleRefusal, WritesNothing) {
    const RefusalCase& c = GetParam();
    // Both buffers get one byte beyond the declared size, so only the declared sizes decide the
    // refusal. The destination's extra byte is checked as well.
    std::vector<unsigned char> source(c.sourceBytes + 1, 1);
    std::vector<unsigned char> destination(c.destinationBytes + 1, 0x55);
    EXPECT_FALSE(copyTopDown(c.layout, source.data(), c.sourceBytes, destination.data(), c.destinationBytes));
    for (unsigned char byte : destination)
        ASSERT_EQ(byte, 0x55);
}

// For {5, 3, 16}, the source needs 16 * 2 + 15 = 47 bytes and is given 46. The destination needs 5
// * 3 * 3 = 45 and is given 44. HugeSides asks for far more than 64 bytes. Three rows of a stride
// of half the size_t range pass the top of std::size_t.
INSTANTIATE_TEST_SUITE_P(
    Refusals, SampleRefusal,
    testing::Values(RefusalCase{"ZeroWidth", {0, 4, 4, false}, 64, 64},
                    RefusalCase{"ZeroHeight", {4, 0, 12, false}, 64, 64},
                    RefusalCase{"NegativeSize", {-4, -4, 12, true}, 64, 64},
                    RefusalCase{"StrideShorterThanARow", {5, 3, 12, false}, 64, 64},
                    RefusalCase{"SourceOneByteShort", {5, 3, 16, true}, 16 * 2 + 15 - 1, 45},
                    RefusalCase{"DestinationOneByteShort", {5, 3, 16, false}, 48, 44},
                    RefusalCase{"HugeSides", {1 << 20, 1 << 20, std::size_t(3) << 20, false}, 64, 64},
                    RefusalCase{"StrideThatOverflows", {4, 3, ~std::size_t(0) / 2, false}, 64, 64}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(SampleLayout, NullBuffersAreRefused) {
    // A 2 x 2 picture with stride 8 needs 8 + 6 = 14 source bytes and 12 destination bytes. The 16
    // given are enough, so only the null pointer causes the refusal.
    const SampleLayout layout{2, 2, 8, false};
    unsigned char bytes[16] = {};
    EXPECT_FALSE(copyTopDown(layout, nullptr, 16, bytes, 16));
    EXPECT_FALSE(copyTopDown(layout, bytes, 16, nullptr, 16));
}

} // namespace
