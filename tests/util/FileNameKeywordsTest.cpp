// Name tests on a keyword set given by the caller, independent of the process's configuration.
#include "util/FileNameKeywords.h"

#include <gtest/gtest.h>

namespace {

// Uses keywords unlike the usual ones (@front, @dmst, #), so a match can only come from the given
// set.
FileNameKeywords customKeywords() {
    FileNameKeywords k;
    // The order of faces gives the indices that faceName and faceKeyword take, 0 to 5.
    k.faces = {"+f", "+b", "+l", "+r", "+t", "+u"};
    k.domeMaster = "~dome";
    k.panorama = "~pan";
    k.equirect = "~360";
    k.sequencePrefix = "$";
    return k;
}

} // namespace

TEST(FileNameKeywords, ClassifiesWithTheGivenKeywords) {
    const FileNameKeywords k = customKeywords();
    const struct {
        const char* name;
        FaceKind kind;
        bool sequence;
    } cases[] = {
        {"show~DOME.mp4", FaceKind::DomeMaster, false},
        {"x~pan+f.jpg", FaceKind::Panorama, false}, // dome master and panorama win over faces
        {"x~dome~pan.jpg", FaceKind::DomeMaster, false},
        {"vr~360$0001.jpg", FaceKind::Equirect, true},
        {"x~360~pan.mp4", FaceKind::Panorama, false}, // the band's keyword is looked for first
        {"x~dome~360.mp4", FaceKind::DomeMaster, false},
        {"x~360+f.jpg", FaceKind::Equirect, false}, // and the equirect's before the faces
        {"sky+U$001.png", FaceKind::CubeFace, true},
        {"sky@front@dmst#1.jpg", FaceKind::None, false}, // the usual keywords mean nothing here
        {"", FaceKind::None, false},
    };
    // "show~DOME.mp4" shows that matching ignores case; the list order shows dome master, then
    // panorama, then equirect, then faces.
    for (const auto& c : cases) {
        EXPECT_EQ(k.faceKind(c.name), c.kind) << c.name;
        // isEquirectName depends only on "~360" being present, even where faceKind chose the dome
        // master or panorama.
        EXPECT_EQ(k.isEquirectName(c.name), std::string(c.name).find("~360") != std::string::npos) << c.name;
        EXPECT_EQ(k.isSequenceName(c.name), c.sequence) << c.name;
        // isCubeFaceName is true for "+f" names that faceKind ranks as panorama or equirect, such
        // as "x~pan+f.jpg".
        EXPECT_EQ(k.isCubeFaceName(c.name),
                  c.kind == FaceKind::CubeFace || std::string(c.name).find("+f") != std::string::npos)
            << c.name;
    }
}

TEST(FileNameKeywords, EmptyKeywordsMatchNothing) {
    // A default-constructed set has no keywords, so nothing classifies and toFacePattern changes
    // nothing.
    const FileNameKeywords none;
    EXPECT_EQ(none.faceKind("anything@front@dmst.jpg"), FaceKind::None);
    EXPECT_FALSE(none.isSequenceName("a#1.png"));
    EXPECT_FALSE(none.isEquirectName("a@equi.png"));
    EXPECT_EQ(none.toFacePattern("Sky.JPG"), "Sky.JPG");
}

TEST(FileNameKeywords, FacePatternAndFaceNames) {
    const FileNameKeywords k = customKeywords();
    // The name is lower-cased and each face keyword, in the folder and in the file name alike,
    // becomes the "@face" placeholder.
    const std::string pattern = k.toFacePattern("Sky+R/pic+R.PNG");
    EXPECT_EQ(pattern, "sky@face/pic@face.png");
    EXPECT_EQ(k.toFacePattern("Sky.JPG"), "Sky.JPG") << "not a face name: unchanged, case kept";
    const char* expected[] = {"sky+f/pic+f.png", "sky+b/pic+b.png", "sky+l/pic+l.png",
                              "sky+r/pic+r.png", "sky+t/pic+t.png", "sky+u/pic+u.png"};
    // faceName puts face keyword i in place of every placeholder.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(k.faceName(pattern, i), expected[i]) << i;
    // An index outside 0 to 5 gives an empty keyword, so faceName(pattern, 6) just removes the
    // placeholder.
    EXPECT_EQ(k.faceKeyword(6), "");
    EXPECT_EQ(k.faceKeyword(-1), "");
    EXPECT_EQ(k.faceName(pattern, 6), "sky/pic.png") << "no face: the placeholder goes";
}
