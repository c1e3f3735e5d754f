/*
 * Checks the path string helpers on literal inputs, and folder creation and existence tests inside
 * a temporary home.
 */
#include "util/PathUtil.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

TEST(PathUtil, StringHelpers) {
    // The suffix after the last dot is lower-cased, and dots in folder names are ignored, so
    // "dir.v2/noext" has none.
    EXPECT_EQ(fileSuffix("dir.v2/Image.JPEG"), "jpeg");
    EXPECT_EQ(fileSuffix("dir.v2/noext"), "");
    EXPECT_EQ(fileSuffix("a.tar.GZ"), "gz");
    // Backslashes become slashes and "." segments are dropped.
    EXPECT_EQ(normalizePath("c:\\shows\\.\\a.png"), "c:/shows/a.png");
    EXPECT_EQ(normalizePath("a/././b"), "a/b");
    EXPECT_EQ(directoryPath(""), "");
    // directoryPath ensures exactly one trailing slash, except for an empty path.
    EXPECT_EQ(directoryPath("a\\b"), "a/b/");
    EXPECT_EQ(directoryPath("a/b/"), "a/b/");
    EXPECT_EQ(directoryOf("/x/y/z.png"), "/x/y/");
    // A bare file name gives the current folder "./".
    EXPECT_EQ(directoryOf("z.png"), "./");
    EXPECT_EQ(toLower("ÄBC"), "äbc");
    EXPECT_EQ(replaceAll("aXbXc", "X", "--"), "a--b--c");
    // Replacements are not searched again: each of the three "a" becomes "aa", giving six.
    EXPECT_EQ(replaceAll("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(replaceAll("abc", "", "z"), "abc");
    EXPECT_EQ(joinWithDots({"a", "b", "c"}), "a.b.c");
    EXPECT_EQ(joinWithDots({}), "");
    // Empty fields are kept, including the one after a trailing separator, and the separator match
    // is case-sensitive.
    EXPECT_EQ(splitString("a,,b,", ","), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(splitString("aXb", "x"), (std::vector<std::string>{"aXb"}));
}

TEST(PathUtil, FoldersAreCreated) {
    varnelTest::TempHome home;
    const std::string folder = userDataFolder();
    // The user data folder lies under HOME and already exists after the call.
    EXPECT_EQ(folder, home.home + "/Documents/tamberly/");
    EXPECT_TRUE(fileExists(folder));
    EXPECT_TRUE(makePath(home.work + "/p/q/r"));
    EXPECT_TRUE(fileExists(home.work + "/p/q/r"));
    EXPECT_FALSE(fileExists(""));
    EXPECT_FALSE(fileExists(home.work + "/nope"));
    EXPECT_FALSE(fileExists(home.work + std::string("\0/p", 3))) << "the text before a zero byte exists";
}
