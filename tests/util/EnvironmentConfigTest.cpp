/*
 * Checks EnvironmentConfig: it reads global.ini through QSettings, fills defaults for missing
 * keys, lower-cases keyword and host values while keeping server and client names as read, and
 * writes the complete configuration back. The singleton test relies on the process starting in an
 * empty HOME. Every other test makes a TempHome, writes its ini files into the temporary working
 * directory and loads a new EnvironmentConfig from them. The name tests then use the loaded
 * keywords to classify file names and to replace host and stereo markers in them.
 */
#include "util/EnvironmentConfig.h"
#include "util/PathUtil.h"
#include "util/SystemClock.h"
#include "tests/support/TempHome.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// The 20 keys under [FileName] and the 8 under [FilePath]. The tests check that each key appears
// in the written file and that their own tables cover exactly these 28.
const char* const FileNameKeys[] = {"CubeMapFront",       "CubeMapBack",   "CubeMapLeft",       "CubeMapRight",
                                    "CubeMapTop",         "CubeMapBottom", "DomeMasterKeyword", "PanoramaKeyword",
                                    "EquirectKeyword",    "SlicedKeyword", "SequencePrefix",    "StereoLeftKeyword",
                                    "StereoRightKeyword", "Stereo",        "ServerName",        "ClientNames",
                                    "ClientIPs",          "HostName",      "ScriptExt",         "SoundExt"};
const char* const FilePathKeys[] = {"SrcResourceDir", "DstResourceDir", "CorrectionFolder",  "LauncherFolder",
                                    "ResourceFolder", "FontsFolder",    "FavoritesFileName", "QRXFileName"};

// The temporary stream closes at the end of the statement, so the text is on disk before the next
// load reads it.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

} // namespace

TEST(EnvironmentConfig, SingletonCreatesUserFileWithEveryKey) {
    // The test environment started the process in a fresh HOME with no ./global.ini.
    const EnvironmentConfig& env = EnvironmentConfig::instance();
    EXPECT_EQ(env.configPath, userDataFolder() + "global.ini");
    // ASSERT stops the test here, because the QSettings reads below would otherwise see only an
    // empty file.
    ASSERT_TRUE(fileExists(env.configPath));
    QSettings file(QString::fromStdString(env.configPath), QSettings::IniFormat);
    for (const char* key : FileNameKeys)
        EXPECT_TRUE(file.contains(QString("FileName/") + key)) << key;
    for (const char* key : FilePathKeys)
        EXPECT_TRUE(file.contains(QString("FilePath/") + key)) << key;
    // Every default, as the file now holds it.
    const struct {
        const char* key;
        // List keys such as ClientNames hold several entries, which QSettings stores
        // comma-separated.
        QStringList value; // one entry for a plain string key
    } defaults[] = {
        {"FileName/CubeMapFront", {"@front"}},
        {"FileName/CubeMapBack", {"@back"}},
        {"FileName/CubeMapLeft", {"@left"}},
        {"FileName/CubeMapRight", {"@right"}},
        {"FileName/CubeMapTop", {"@top"}},
        {"FileName/CubeMapBottom", {"@bottom"}},
        {"FileName/DomeMasterKeyword", {"@dmst"}},
        {"FileName/PanoramaKeyword", {"@pano"}},
        {"FileName/EquirectKeyword", {"@equi"}},
        {"FileName/SlicedKeyword", {"@slic"}},
        {"FileName/SequencePrefix", {"#"}},
        {"FileName/StereoLeftKeyword", {"_l."}},
        {"FileName/StereoRightKeyword", {"_r."}},
        {"FileName/Stereo", {""}},
        {"FileName/ServerName", {"varnel-control"}},
        {"FileName/ClientNames", {"varnel-ig1", "varnel-ig2"}},
        {"FileName/ClientIPs", {"c:\\"}},
        {"FileName/HostName", {QString::fromStdString(toLower(wexaUtil::computerName()))}},
        {"FileName/ScriptExt", {"lua", "ltl"}},
        {"FileName/SoundExt", {"wav", "mp3", "ogg"}},
        {"FilePath/SrcResourceDir", {"c:\\sharedSrc\\"}},
        {"FilePath/DstResourceDir", {"sharedDst\\"}},
        {"FilePath/CorrectionFolder", {"./correction/"}},
        {"FilePath/LauncherFolder", {"./launcher/"}},
        {"FilePath/ResourceFolder", {"./resource/"}},
        {"FilePath/FontsFolder", {"./fonts/"}},
        {"FilePath/FavoritesFileName", {QString::fromStdString(userDataFolder() + "favorites.xml")}},
        {"FilePath/QRXFileName", {"C:\\Program Files\\qrx\\QRX.exe"}},
    };
    for (const auto& d : defaults)
        EXPECT_EQ(file.value(d.key).toStringList(), d.value) << d.key;
    // Ties the table to the key lists, so a new key must also get a default here.
    EXPECT_EQ(std::size(defaults), std::size(FileNameKeys) + std::size(FilePathKeys));
}

// The file sets a few keys in mixed case; every other key takes its default.
TEST(EnvironmentConfig, DefaultsAndLowerCasing) {
    varnelTest::TempHome home;
    writeFile(home.work + "/global.ini",
              "[FileName]\nCubeMapFront=@FRONT\nDomeMasterKeyword=@DM\nServerName=Control\nHostName=NODE7\n"
              "ClientNames=IG1, ig2\n");
    EXPECT_EQ(EnvironmentConfig::locateConfigFile(), "global.ini");
    EnvironmentConfig env;
    env.load(EnvironmentConfig::locateConfigFile());
    // faceKeyword answers only for indices 0 to 5, lower-cased, and gives an empty string for -1
    // and 6.
    EXPECT_EQ(env.faceKeyword(0), "@front");
    EXPECT_EQ(env.faceKeyword(5), "@bottom");
    EXPECT_EQ(env.faceKeyword(6), "");
    EXPECT_EQ(env.faceKeyword(-1), "");
    EXPECT_EQ(env.keywords.domeMaster, "@dm");
    EXPECT_EQ(env.keywords.panorama, "@pano");
    EXPECT_EQ(env.keywords.equirect, "@equi");
    // Matching ignores case, so the upper-case @EQUI is found. @pano is the panorama keyword, not
    // the equirect one.
    EXPECT_TRUE(env.isEquirectName("Trip@EQUI#0001.jpg"));
    EXPECT_FALSE(env.isEquirectName("trip@pano.jpg"));
    EXPECT_EQ(env.serverName, "Control") << "server and client names are kept as read";
    // The list is split at the comma with the space dropped, and each entry keeps its case.
    EXPECT_EQ(env.clientNames, (std::vector<std::string>{"IG1", "ig2"}));
    // Unlike the server and client names, HostName is lower-cased.
    EXPECT_EQ(env.hostName, "node7");
    EXPECT_EQ(env.clientIPs, (std::vector<std::string>{"c:\\"}));
    EXPECT_EQ(env.scriptExtensions, (std::vector<std::string>{"lua", "ltl"}));
    EXPECT_EQ(env.srcResourceDir, "c:\\sharedSrc\\");
    EXPECT_EQ(env.qrxFileName, "C:\\Program Files\\qrx\\QRX.exe");
    // Written back: the file now holds the complete configuration, values in force.
    QSettings file("global.ini", QSettings::IniFormat);
    // The value read back is the lower-cased one in force, not the @FRONT that was written.
    EXPECT_EQ(file.value("FileName/CubeMapFront").toString(), "@front");
    EXPECT_EQ(file.value("FileName/HostName").toString(), "node7");
    EXPECT_EQ(file.value("FilePath/FontsFolder").toString(), "./fonts/");
}

// Without HostName in the file, the host name is the lower-cased computer name.
TEST(EnvironmentConfig, HostNameDefaultsToComputerNameAndSubstitutes) {
    varnelTest::TempHome home;
    writeFile(home.work + "/global.ini", "[FileName]\nClientNames=ig-a, ig-b\nServerName=ctl\n");
    EnvironmentConfig env;
    env.load("global.ini");
    EXPECT_EQ(env.hostName, toLower(wexaUtil::computerName()));
    EXPECT_EQ(env.replaceHostNames("%hostname%/show.mp4"), env.hostName + "/show.mp4");
    // Lower-cased, the name is ig-a/x_ctl.png; the client ig-a and the server ctl then both become
    // n9.
    EXPECT_EQ(env.replaceHostNames("IG-A/x_ctl.png", "n9"), "n9/x_n9.png") << "name is lower-cased first";

    // Client names first (list order), then the server name, then "%hostname%"; the names
    // are matched as read, so a capitalised one never matches the lower-cased name.
    writeFile("order.ini", "[FileName]\nClientNames=ab, Cap\nServerName=abc\nHostName=h\n");
    EnvironmentConfig order;
    order.load("order.ini");
    // Worked through: Cap/abc_cap.png is lower-cased to cap/abc_cap.png, the client Cap never
    // matches it, and ab becomes X. In %HostName%-ab.png, ab and then %hostname% each become h.
    const struct {
        const char* name;
        const char* replacement;
        const char* expected;
    } cases[] = {
        {"abc.png", "X", "Xc.png"}, // the client "ab" goes before the server "abc"
        {"Cap/abc_cap.png", "X", "cap/Xc_cap.png"},
        {"%HostName%-ab.png", "", "h-h.png"}, // empty replacement: this host's name
        {"plain.png", "X", "plain.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(order.replaceHostNames(c.name, c.replacement), c.expected) << c.name;
}

TEST(EnvironmentConfig, StereoFromEnvironmentAndSubstitution) {
    varnelTest::TempHome home;
    // The variable is set before load and unset right after, which shows it is read during load
    // and leaves nothing behind for later tests.
    setenv("Stereo", "L", 1);
    EnvironmentConfig env;
    env.load("global.ini");
    unsetenv("Stereo");
    // The environment value only becomes "_l." when the left keyword starts with ".".
    EXPECT_EQ(env.stereo, "l");
    // With stereo set to l, show_R.mp4 is lower-cased and its _r. becomes l, which gives showlmp4.
    // An explicit replacement overrides stereo.
    EXPECT_EQ(env.replaceStereoKeywords("show_R.mp4"), "showlmp4");
    EXPECT_EQ(env.replaceStereoKeywords("show_r.mp4", "_l."), "show_l.mp4");

    writeFile("dot.ini", "[FileName]\nStereoLeftKeyword=.l.\nStereoRightKeyword=.r.\n");
    // The upper-case STEREO variable is read as well.
    setenv("STEREO", "L", 1);
    EnvironmentConfig dotted;
    dotted.load("dot.ini");
    unsetenv("STEREO");
    EXPECT_EQ(dotted.stereo, "_l.");

    // No plain.ini was written, so every key takes its default and stereo stays empty. The _l.
    // keyword is then simply removed.
    EnvironmentConfig plain;
    plain.load("plain.ini");
    EXPECT_EQ(plain.stereo, "");
    EXPECT_EQ(plain.replaceStereoKeywords("show_l.mp4"), "showmp4");
}

// Keys that are present with empty values stay empty instead of taking defaults, and an empty
// keyword classifies no name.
TEST(EnvironmentConfig, EmptyKeywordMatchesNothing) {
    varnelTest::TempHome home;
    writeFile("global.ini",
              "[FileName]\nDomeMasterKeyword=\nPanoramaKeyword=\nEquirectKeyword=\nSequencePrefix=\nCubeMapTop=\n");
    EnvironmentConfig env;
    env.load("global.ini");
    // An empty value in the file falls back to... nothing: the key is present, so it stays empty.
    EXPECT_EQ(env.keywords.domeMaster, "");
    EXPECT_FALSE(env.isDomeMasterName("anything.jpg"));
    EXPECT_FALSE(env.isPanoramaName("anything.jpg"));
    EXPECT_FALSE(env.isEquirectName("anything.jpg"));
    EXPECT_FALSE(env.isSequenceName("anything.jpg"));
    EXPECT_FALSE(env.isCubeFaceName("anything.jpg"));
    // The front keyword is absent from the file, so it keeps its default and still matches
    // regardless of case.
    EXPECT_TRUE(env.isCubeFaceName("sky@FRONT.jpg"));
    // Stereo defaults to empty, so the default left keyword _l. is deleted.
    EXPECT_EQ(env.replaceStereoKeywords("a_l.b"), "ab");
}

TEST(EnvironmentConfig, UnreadableFileGivesDefaults) {
    varnelTest::TempHome home;
    // Bytes that parse as no usable settings; the defaults stay in force, including the two
    // default client names.
    const char garbage[] = "\x00\xff\xfe[[[=\n\n=";
    writeFile("global.ini", std::string(garbage, sizeof garbage - 1));
    EnvironmentConfig env;
    env.load("global.ini");
    EXPECT_EQ(env.keywords.domeMaster, "@dmst");
    EXPECT_EQ(env.clientNames.size(), 2u);
}

// Each case pairs a key with a stored value and a capture-less lambda, converted to a function
// pointer, that returns the matching field as a list. Single fields become one-element lists, so
// they compare the same way as list keys.
TEST(EnvironmentConfig, EveryKeyFillsItsOwnFieldAndIsWrittenBackUnchanged) {
    varnelTest::TempHome home;
    // A distinct value for every key, so a key read into the wrong field shows.
    const struct {
        const char* key;
        const char* stored;
        std::vector<std::string> (*field)(const EnvironmentConfig&);
    } cases[] = {
        {"FileName/CubeMapFront", "@f1",
         [](const EnvironmentConfig& c) -> std::vector<std::string> { return {c.keywords.faces[0]}; }},
        {"FileName/CubeMapBack", "@b1",
         [](const EnvironmentConfig& c) -> std::vector<std::string> { return {c.keywords.faces[1]}; }},
        {"FileName/CubeMapLeft", "@l1",
         [](const EnvironmentConfig& c) -> std::vector<std::string> { return {c.keywords.faces[2]}; }},
        {"FileName/CubeMapRight", "@r1",
         [](const EnvironmentConfig& c) -> std::vector<std::string> { return {c.keywords.faces[3]}; }},
        {"FileName/CubeMapTop", "@t1",
         [](const EnvironmentConfig& c) -> std::vector<std::string> { return {c.keywords.faces[4]}; }},
        {"FileName/CubeMapBottom", "@u1",
         [](const EnvironmentConfig& c) -> std::vector<std::string> { return {c.keywords.faces[5]}; }},
        {"FileName/DomeMasterKeyword", "@dm1",
         [](const EnvironmentConfig& c) -> std::vector<std::string> { return {c.keywords.domeMaster}; }},
        {"FileName/PanoramaKeyword", "@pa1",
         [](const EnvironmentConfig& c) -> std::vector<std::string> { return {c.keywords.panorama}; }},
        {"FileName/EquirectKeyword", "@eq1",
         [](const EnvironmentConfig& c) -> std::vector<std::string> { return {c.keywords.equirect}; }},
        {"FileName/SlicedKeyword", "@sl1",
         [](const EnvironmentConfig& c) -> std::vector<std::string> { return {c.slicedKeyword}; }},
        {"FileName/SequencePrefix", "$",
         [](const EnvironmentConfig& c) -> std::vector<std::string> { return {c.keywords.sequencePrefix}; }},
        {"FileName/StereoLeftKeyword", "-le.",
         [](const EnvironmentConfig& c) -> std::vector<std::string> { return {c.stereoLeftKeyword}; }},
        {"FileName/StereoRightKeyword", "-ri.",
         [](const EnvironmentConfig& c) -> std::vector<std::string> { return {c.stereoRightKeyword}; }},
        {"FileName/Stereo", "-le.", [](const EnvironmentConfig& c) -> std::vector<std::string> { return {c.stereo}; }},
        {"FileName/ServerName", "Srv",
         [](const EnvironmentConfig& c) -> std::vector<std::string> { return {c.serverName}; }},
        {"FileName/ClientNames", "c1",
         [](const EnvironmentConfig& c) -> std::vector<std::string> { return c.clientNames; }},
        {"FileName/ClientIPs", "10.0.0.9",
         [](const EnvironmentConfig& c) -> std::vector<std::string> { return c.clientIPs; }},
        {"FileName/HostName", "node3",
         [](const EnvironmentConfig& c) -> std::vector<std::string> { return {c.hostName}; }},
        {"FileName/ScriptExt", "lx",
         [](const EnvironmentConfig& c) -> std::vector<std::string> { return c.scriptExtensions; }},
        {"FileName/SoundExt", "flac",
         [](const EnvironmentConfig& c) -> std::vector<std::string> { return c.soundExtensions; }},
        {"FilePath/SrcResourceDir", "/src/",
         [](const EnvironmentConfig& c) -> std::vector<std::string> { return {c.srcResourceDir}; }},
        {"FilePath/DstResourceDir", "/dst/",
         [](const EnvironmentConfig& c) -> std::vector<std::string> { return {c.dstResourceDir}; }},
        {"FilePath/CorrectionFolder", "/corr/",
         [](const EnvironmentConfig& c) -> std::vector<std::string> { return {c.correctionFolder}; }},
        {"FilePath/LauncherFolder", "/launch/",
         [](const EnvironmentConfig& c) -> std::vector<std::string> { return {c.launcherFolder}; }},
        {"FilePath/ResourceFolder", "/res/",
         [](const EnvironmentConfig& c) -> std::vector<std::string> { return {c.resourceFolder}; }},
        {"FilePath/FontsFolder", "/fonts/",
         [](const EnvironmentConfig& c) -> std::vector<std::string> { return {c.fontsFolder}; }},
        {"FilePath/FavoritesFileName", "/fav.xml",
         [](const EnvironmentConfig& c) -> std::vector<std::string> { return {c.favoritesFileName}; }},
        {"FilePath/QRXFileName", "/qrx",
         [](const EnvironmentConfig& c) -> std::vector<std::string> { return {c.qrxFileName}; }},
    };
    // Every key in the two lists needs a case here.
    EXPECT_EQ(std::size(cases), std::size(FileNameKeys) + std::size(FilePathKeys));
    {
        QSettings file("global.ini", QSettings::IniFormat);
        for (const auto& c : cases)
            file.setValue(c.key, c.stored);
    }
    EnvironmentConfig env;
    env.load("global.ini");
    QSettings file("global.ini", QSettings::IniFormat);
    // The stored values are already lower-case or sit in fields kept as read, such as the server
    // name. Each field and its written-back value should therefore equal what was stored.
    for (const auto& c : cases) {
        EXPECT_EQ(c.field(env), std::vector<std::string>{c.stored}) << c.key;
        EXPECT_EQ(file.value(c.key).toStringList(), QStringList{c.stored}) << c.key;
    }
}

// @Variant values stay text: client names keep their case, while the dome master keyword is
// lower-cased like the other keywords. The doubled @ in the panorama value comes back as one and
// is then lower-cased.
TEST(EnvironmentConfig, SerialisedBinaryValuesInTheFileAreReadAsText) {
    varnelTest::TempHome home;
    // "@Variant(" asks the settings library to decode binary data; this one claims a size of
    // gigabytes. The values are read as the text they show instead.
    writeFile("global.ini", "[FileName]\nClientNames=c, @Variant(\\0\\0\\0\\t=x7f)\n"
                            "DomeMasterKeyword=@Variant(\\0\\0\\0\\t=x7f)\nPanoramaKeyword=@@Variant(kept)\n");
    EnvironmentConfig env;
    env.load("global.ini");
    ASSERT_EQ(env.clientNames.size(), 2u);
    EXPECT_EQ(env.clientNames[0], "c");
    EXPECT_EQ(env.clientNames[1].rfind("@Variant(", 0), 0u) << env.clientNames[1];
    EXPECT_EQ(env.keywords.domeMaster.rfind("@variant(", 0), 0u) << env.keywords.domeMaster;
    EXPECT_EQ(env.keywords.panorama, "@variant(kept)") << "text already escaped stays as it was";
    // A key absent from the file still gets its default.
    EXPECT_EQ(env.keywords.sequencePrefix, "#");
}
