#include "util/EnvironmentConfig.h"
#include "util/MediaName.h"
#include "util/PathUtil.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>

TEST(MediaName, Classification) {
    struct Case {
        const char* name;
        FaceKind kind;
    } cases[] = {
        {"show@DMST.mp4", FaceKind::DomeMaster},
        {"x@pano@front.jpg", FaceKind::Panorama}, // dome master and panorama win over faces
        {"x@dmst@pano.jpg", FaceKind::DomeMaster},
        {"sky@Bottom.png", FaceKind::CubeFace},
        {"sky.jpg", FaceKind::None},
        {"", FaceKind::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(faceKind(c.name), c.kind) << c.name;
}

TEST(MediaName, FacePattern) {
    EXPECT_EQ(toFacePattern("Sky@FRONT.jpg"), "sky@face.jpg");
    EXPECT_EQ(toFacePattern("a@left_b@left.png"), "a@face_b@face.png");
    EXPECT_EQ(toFacePattern("Sky.JPG"), "Sky.JPG") << "not a face name: unchanged, case kept";
}

TEST(MediaName, SequenceMeasuredOnDisk) {
    varnelTest::TempHome home;
    for (int i = 3; i <= 12; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "pic#%04d.png", i);
        home.touch(name);
    }
    home.touch("clip#5.png");

    MediaName pic = parseMediaName("pic#0010.png");
    EXPECT_EQ(pic.pattern, "pic#%04d.png");
    EXPECT_EQ(pic.first, 3);
    EXPECT_EQ(pic.count, 10);
    EXPECT_EQ(pic.firstFile, "pic#0003.png");
    EXPECT_EQ(pic.kind, FaceKind::None);

    MediaName clip = parseMediaName("clip#5.png");
    EXPECT_EQ(clip.pattern, "clip#%01d.png");
    EXPECT_EQ(clip.first, 5);
    EXPECT_EQ(clip.count, 1);
    EXPECT_EQ(clip.firstFile, "clip#5.png");

    // "0008" is read as decimal eight, not octal.
    MediaName octal = parseMediaName("pic#0008.png");
    EXPECT_EQ(octal.first, 3);
    EXPECT_EQ(octal.count, 10);
}

TEST(MediaName, SequenceEdgeCases) {
    varnelTest::TempHome home;
    home.touch("a%b#01.png");
    home.touch("a%b#02.png");
    MediaName percent = parseMediaName("a%b#02.png");
    EXPECT_EQ(percent.first, 1) << "a '%' in the name is not a conversion";
    EXPECT_EQ(percent.count, 2);
    EXPECT_EQ(percent.firstFile, "a%b#01.png");

    MediaName noDigits = parseMediaName("show#.png");
    EXPECT_EQ(noDigits.count, 0);
    EXPECT_EQ(noDigits.firstFile, "show#.png");

    MediaName missing = parseMediaName("none#0004.png");
    EXPECT_EQ(missing.count, 0);
    EXPECT_EQ(missing.first, 4);

    // A folder with capitals: the pattern is lower-cased, the files are still found.
    makePath(home.work + "/Shows");
    home.touch("Shows/Clip#7.png");
    home.touch("Shows/Clip#8.png");
    MediaName cased = parseMediaName(home.work + "/Shows/Clip#8.png");
    EXPECT_EQ(cased.first, 7);
    EXPECT_EQ(cased.count, 2);
    EXPECT_EQ(cased.pattern, toLower(home.work) + "/shows/clip#%01d.png");

    // Lower-casing changes the length of some characters (the Kelvin sign "\u212A" becomes
    // a one-byte "k"): the number is still found in the name as given.
    home.touch("\u212Aelvin#01.png");
    home.touch("\u212Aelvin#02.png");
    MediaName kelvin = parseMediaName("\u212Aelvin#02.png");
    EXPECT_EQ(kelvin.pattern, "kelvin#%02d.png");
    EXPECT_EQ(kelvin.first, 1);
    EXPECT_EQ(kelvin.count, 2);

    // A zero byte in the name: every frame's name would read as the existing folder before it.
    MediaName zero = parseMediaName(home.work + std::string("\0#1.png", 7));
    EXPECT_EQ(zero.count, 0);

    MediaName huge = parseMediaName("big#99999999999999999999.png");
    EXPECT_EQ(huge.count, 0) << "a number beyond int is not a sequence";
}

TEST(MediaName, NormalisesHostFaceAndStereo) {
    varnelTest::TempHome home;
    const std::string host = EnvironmentConfig::instance().hostName;
    MediaName m = parseMediaName("%HOSTNAME%/Show_L.mp4");
    EXPECT_EQ(m.pattern, host + "/showmp4");
    EXPECT_EQ(m.firstFile, m.pattern);

    home.touch("sky@front#1.png");
    home.touch("sky@front#2.png");
    MediaName cube = parseMediaName("Sky@Front#2.png");
    EXPECT_EQ(cube.kind, FaceKind::CubeFace);
    EXPECT_EQ(cube.pattern, "sky@face#%01d.png");
    EXPECT_EQ(cube.first, 1);
    EXPECT_EQ(cube.count, 2);
    EXPECT_EQ(cube.firstFile, "sky@face#1.png");
}

TEST(MediaName, HostNamesAndKeywordsCannotReachTheFrameNumberConversion) {
    varnelTest::TempHome home;
    home.touch("show#01.png");
    home.touch("show#02.png");
    // Names and replacements that, put into the printf pattern, would change its conversion
    // ("d" would turn "%02d" into "%02" + host) or bring in one of their own ("%n", "%s").
    std::ofstream("odd.ini") << "[FileName]\nServerName=d\nHostName=x%n\nClientNames=0, %s\n"
                                "StereoLeftKeyword=.png\nStereo=%s.png\n";
    EnvironmentConfig config;
    config.load("odd.ini");
    const struct {
        const char* name;
        const char* pattern;
        const char* firstFile;
        int count;
    } cases[] = {
        {"show#02.png", "show#%02d%%s.png", "show#01%s.png", 2},
        {"%hostname%-show#1.png", "x%%n-show#%01d%%s.png", "x%n-show#1%s.png", 0},
    };
    for (const auto& c : cases) {
        const MediaName m = parseMediaName(c.name, config);
        EXPECT_EQ(m.pattern, c.pattern) << c.name;
        EXPECT_EQ(m.firstFile, c.firstFile) << c.name;
        EXPECT_EQ(m.count, c.count) << c.name;
    }
}
