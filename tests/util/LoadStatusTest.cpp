// The one line that says why a file did not open: the reason's words, then the first line of
// the reading library's own text.
#include "util/LoadStatus.h"

#include <gtest/gtest.h>

using wexaUtil::LoadFailure;
using wexaUtil::LoadStatus;

namespace {

// The message is the reason text, then ": " and the detail's first line when that line is not
// empty; a trailing CR is dropped, and a detail starting with a line break adds nothing.
TEST(LoadStatus, MessageIsTheReasonThenTheFirstLineOfTheDetail) {
    struct Case {
        LoadFailure reason;
        std::string detail;
        std::string message;
    };
    const Case cases[] = {
        {LoadFailure::Missing, "", "file not found"},
        {LoadFailure::Missing, "/a/b.png", "file not found: /a/b.png"},
        {LoadFailure::Unreadable, "a folder", "file cannot be read: a folder"},
        {LoadFailure::NotAnImage, "bad header\nsecond line", "not a picture or damaged: bad header"},
        {LoadFailure::NotAnImage, "crc error\r\n", "not a picture or damaged: crc error"},
        {LoadFailure::TooLarge, "100000 x 100000 pixels", "too large: 100000 x 100000 pixels"},
        {LoadFailure::Unsupported, "\nonly a second line", "unsupported file type"},
    };
    for (const Case& c : cases) {
        const LoadStatus status = LoadStatus::failure(c.reason, c.detail);
        EXPECT_FALSE(status.ok()) << c.message;
        EXPECT_EQ(status.reason(), c.reason) << c.message;
        // The detail is kept as given, line breaks included; only the message shortens it.
        EXPECT_EQ(status.detail(), c.detail);
        EXPECT_EQ(status.message(), c.message);
    }
}

TEST(LoadStatus, SuccessSaysNothing) {
    // A default-constructed status and success() behave the same: ok, reason None, empty message.
    for (const LoadStatus& status : {LoadStatus(), LoadStatus::success()}) {
        EXPECT_TRUE(status.ok());
        EXPECT_EQ(status.reason(), LoadFailure::None);
        EXPECT_EQ(status.message(), "");
    }
    EXPECT_STREQ(wexaUtil::loadFailureText(LoadFailure::None), "");
}

} // namespace
