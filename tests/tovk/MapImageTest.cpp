// The map reader on real files: a good grey map spreads to RGB with its rows top first; every
// kind of damaged or missing picture file (among them PNG and JPEG files cut short, whose
// decoder jumps out half-way) is refused with a reason and leaves no map behind.
#include "tovk/MapImage.h"
#include "tests/support/BrokenPictures.h"
#include "tests/support/TempDir.h"

#include <OpenImageIO/imageio.h>

#include <gtest/gtest.h>

#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// The PNG decoder leaves an error text behind when it jumps out of a file cut short: a leak of
// the image library's, so the leak checker looks away while broken files are read.
class LeakCheckPause {
public:
#if defined(__SANITIZE_ADDRESS__)
    LeakCheckPause() { __lsan_disable(); }
    ~LeakCheckPause() { __lsan_enable(); }
#else
    LeakCheckPause() = default;
#endif
    LeakCheckPause(const LeakCheckPause&) = delete;
    LeakCheckPause& operator=(const LeakCheckPause&) = delete;
};

TEST(MapImage, AGreyMapSpreadsToRgbTopRowFirst) {
    varnelTest::TempDir dir("tovk-map");
    const std::string path = dir.file("grey.png");
    std::vector<unsigned char> grey(4 * 3);
    for (int row = 0; row < 3; ++row)
        for (int x = 0; x < 4; ++x)
            grey[row * 4 + x] = static_cast<unsigned char>(row * 100 + x);
    auto out = OIIO::ImageOutput::create(path);
    ASSERT_TRUE(out);
    ASSERT_TRUE(out->open(path, OIIO::ImageSpec(4, 3, 1, OIIO::TypeDesc::UINT8)));
    ASSERT_TRUE(out->write_image(OIIO::TypeDesc::UINT8, grey.data()));
    out->close();

    tovk::MapImage map;
    ASSERT_TRUE(map.load(path.c_str(), 4096));
    EXPECT_EQ(map.width, 4);
    EXPECT_EQ(map.height, 3);
    ASSERT_EQ(map.channels, 3);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(map.pixel(0, 0)[c], 0);
        EXPECT_EQ(map.pixel(3, 2)[c], 203);
    }
    EXPECT_FALSE(map.load(path.c_str(), 3)) << "wider than the largest texture";
}

TEST(MapImage, BrokenFilesAreRefused) {
    varnelTest::TempDir dir("tovk-map");
    for (const varnelTest::BrokenPicture& broken : varnelTest::writeBrokenPictures(dir.path())) {
        if (broken.skip)
            continue;
        SCOPED_TRACE(broken.what);
        tovk::MapImage map;
        testing::internal::CaptureStderr();
        {
            const LeakCheckPause pause;
            EXPECT_FALSE(map.load(broken.path.c_str(), 16384));
        }
        EXPECT_NE(testing::internal::GetCapturedStderr().find("tovk: cannot load the map"), std::string::npos);
    }
}

} // namespace
