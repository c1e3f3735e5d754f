// `cmake --install` into a temporary prefix: the programs, libtovk, the desktop entry and the
// icon arrive, the entry names the installed program and icon and the file types it opens,
// and the installed converter runs from there.
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Collects the key=value lines of the [Desktop Entry] group only, splitting each at its first '='
// so a value may itself hold '='; a repeated key keeps its last value, and a file that cannot be
// opened gives an empty map.
std::map<std::string, std::string> readDesktopEntry(const std::string& path) {
    std::map<std::string, std::string> keys;
    std::ifstream in(path);
    std::string line;
    bool inEntry = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[') {
            // Any other group header stops the collecting until a later [Desktop Entry] header
            // starts it again.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (inEntry && equals != std::string::npos)
            keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}

TEST(Install, TheProgramsTheDesktopEntryAndTheIconAreInstalled) {
    varnelTest::TempDir prefix("varnel-install");
    // Every path is single-quoted for the shell, and all install output goes to a log in the
    // prefix, which the failure message names.
    const std::string command = std::string("'") + VARNEL_CMAKE_COMMAND + "' --install '" + VARNEL_BUILD_DIR +
                                "' --prefix '" + prefix.path() + "' > '" + prefix.file("install.log") + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "see " << prefix.file("install.log");

    for (const char* program : {"bin/VarnelViewer", "bin/varnel-convert", "bin/tovk-compose"}) {
        const fs::path path = prefix.file(program);
        ASSERT_TRUE(fs::is_regular_file(path)) << program;
        // Each program must carry the owner's execute bit.
        EXPECT_NE(fs::status(path).permissions() & fs::perms::owner_exec, fs::perms::none) << program;
    }
    bool library = false;
    // The whole prefix is searched, and any name starting with libtovk.so counts, so a versioned
    // name such as libtovk.so.1 also matches.
    for (const auto& entry : fs::recursive_directory_iterator(prefix.path()))
        library = library || entry.path().filename().string().rfind("libtovk.so", 0) == 0;
    EXPECT_TRUE(library) << "libtovk";

    const std::string entryPath = prefix.file("share/applications/varnelviewer.desktop");
    ASSERT_TRUE(fs::is_regular_file(entryPath));
    // Reading a missing key through operator[] gives an empty string, so the checks below fail
    // with a message instead of crashing.
    auto keys = readDesktopEntry(entryPath);
    EXPECT_EQ(keys["Type"], "Application");
    EXPECT_EQ(keys["Name"], "VarnelViewer");
    // Exec must begin with the bare program name and a space, not an absolute path.
    EXPECT_EQ(keys["Exec"].rfind("VarnelViewer ", 0), 0u) << keys["Exec"];
    EXPECT_NE(keys["Exec"].find("%f"), std::string::npos) << keys["Exec"];
    // Each type is sought with its trailing ';', so it must appear as an entry of the list.
    EXPECT_NE(keys["MimeType"].find("image/jpeg;"), std::string::npos);
    EXPECT_NE(keys["MimeType"].find("image/png;"), std::string::npos);
    EXPECT_NE(keys["MimeType"].find("video/mp4;"), std::string::npos);
    // The icon is found by the entry's Icon name plus ".svg" in the scalable hicolor folder.
    EXPECT_TRUE(fs::is_regular_file(prefix.file("share/icons/hicolor/scalable/apps/" + keys["Icon"] + ".svg")))
        << "icon " << keys["Icon"];

    // The installed converter finds its libraries from where it lies.
    const std::string help =
        std::string("'") + prefix.file("bin/varnel-convert") + "' --help > '" + prefix.file("help.txt") + "' 2>&1";
    EXPECT_EQ(std::system(help.c_str()), 0);
    std::ifstream in(prefix.file("help.txt"));
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("usage: varnel-convert"), std::string::npos) << text.str();
}

} // namespace
