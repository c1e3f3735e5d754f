// Why a picture file cannot be read: each kind of broken file gives its own reason, in the
// status and in the one line the window shows.
#include "media/ImageFile.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/support/BrokenPictures.h"
#include "util/LoadStatus.h"

#include <gtest/gtest.h>

using wexaMedia::CropRect;
using wexaMedia::DecodedImage;
using wexaMedia::readImageFile;

namespace {

TEST(LoadFailureReason, EachBrokenFileIsRefusedWithItsReason) {
    TempFolder dir;
    for (const varnelTest::BrokenPicture& file : varnelTest::writeBrokenPictures(dir.path())) {
        SCOPED_TRACE(file.what);
        if (file.skip)
            continue;
        DecodedImage image;
        image.width = 7; // left from an earlier read: a failed read must empty it
        image.pixels.resize(3 * 7);
        wexaUtil::LoadStatus status = wexaUtil::LoadStatus::success();
        EXPECT_FALSE(readImageFile(file.path, CropRect{}, 0, image, status));
        EXPECT_EQ(status.reason(), file.reason) << status.message();
        EXPECT_FALSE(status.ok());
        // The line for the user starts with the reason's own words.
        EXPECT_EQ(status.message().rfind(wexaUtil::loadFailureText(file.reason), 0), 0u) << status.message();
        EXPECT_EQ(status.message().find('\n'), std::string::npos) << status.message();
        EXPECT_EQ(image.width, 0u);
        EXPECT_TRUE(image.pixels.empty());
    }
}

TEST(LoadFailureReason, AReadableFileAfterABrokenOneSucceedsWithoutAReason) {
    TempFolder dir;
    const auto files = varnelTest::writeBrokenPictures(dir.path());
    ASSERT_TRUE(writeSolid(dir.file("good.png"), 8, 4, 0x336699u));
    DecodedImage image;
    wexaUtil::LoadStatus status;
    EXPECT_FALSE(readImageFile(files.front().path, CropRect{}, 0, image, status));
    ASSERT_TRUE(readImageFile(dir.file("good.png"), CropRect{}, 0, image, status));
    EXPECT_TRUE(status.ok());
    EXPECT_EQ(status.reason(), wexaUtil::LoadFailure::None);
    EXPECT_TRUE(status.message().empty());
    EXPECT_EQ(image.width, 8u);
    EXPECT_EQ(image.height, 4u);
}

} // namespace
