// The viewer settings files: first-run defaults, save and load, the "view" texts, keys kept
// as the file holds them, damaged values and the atomic save.
#include "view/ViewerSettings.h"
#include "tests/support/TempDir.h"
#include "tests/view/RendererFixture.h"

#include <QFile>
#include <QSettings>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

using namespace viewtest;

namespace {

// Reads the file in binary mode, so the bytes compare exactly with what was written; a file that
// cannot be opened gives an empty string.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Replaces the file's whole content. The unnamed stream is closed at the end of the statement, so
// the file is complete before the next load reads it.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Each test works on its own temporary folder, so the settings and viewpoint files start absent
// and a first load sees the defaults.
class ViewerSettingsTest : public RendererFixture {
protected:
    varnelTest::TempDir dir{"varnel-settings"};
    std::string folder() const { return dir.path() + "/"; }
    // The path comes from ViewerSettings, so the test follows whatever file name and layout the
    // loader and saver use.
    std::string iniPath() const { return ViewerSettings::settingsFilePath(folder()); }
    // A renderer (made with the context current) loaded from the test folder.
    std::unique_ptr<DomeRenderer> loaded() {
        // A fresh renderer on each call, so every value it shows after the load comes from the
        // files or the defaults and never from an earlier renderer.
        auto r = std::make_unique<DomeRenderer>();
        ViewerSettings::load(*r, folder());
        return r;
    }
};

// The getter returns a double, so integers, booleans, enums and floats can share one table and one
// tolerance check.
struct Check {
    const char* what;
    std::function<double(const DomeRenderer&)> get;
    double expected;
};

TEST_F(ViewerSettingsTest, FirstRunGivesTheDefaults) {
    auto r = loaded();
    // Starting values of 1 and -1 make a getter that writes nothing fail the checks below.
    float br = 1, bg = 1, bb = 1;
    r->getBackgroundColor(br, bg, bb);
    float cx = -1, cy = -1, cw = -1, ch = -1;
    r->getDomeMasterCrop(cx, cy, cw, ch);
    const Check checks[] = {
        {"render mode", [](const DomeRenderer& d) { return double(d.renderMode()); }, double(RenderMode::DomeMaster)},
        {"mask visible", [](const DomeRenderer& d) { return double(d.overlay().maskVisible()); }, 0},
        {"screen visible", [](const DomeRenderer& d) { return double(d.overlay().screenVisible()); }, 1},
        {"world visible", [](const DomeRenderer& d) { return double(d.overlay().worldVisible()); }, 1},
        {"horizon visible", [](const DomeRenderer& d) { return double(d.overlay().horizonVisible()); }, 1},
        {"safe area visible", [](const DomeRenderer& d) { return double(d.overlay().safeAreaVisible()); }, 1},
        {"azimuth divisions", [](const DomeRenderer& d) { return double(d.overlay().azimuthResolution()); }, 36},
        {"elevation divisions", [](const DomeRenderer& d) { return double(d.overlay().elevationResolution()); }, 9},
        {"screen red", [](const DomeRenderer& d) { return double(d.overlay().screenColor()[0]); }, 1},
        {"screen blue", [](const DomeRenderer& d) { return double(d.overlay().screenColor()[2]); }, 1},
        {"screen alpha", [](const DomeRenderer& d) { return double(d.overlay().screenColor()[3]); }, 1},
        {"world red", [](const DomeRenderer& d) { return double(d.overlay().worldColor()[0]); }, 1},
        {"world green", [](const DomeRenderer& d) { return double(d.overlay().worldColor()[1]); }, 0},
        {"world alpha", [](const DomeRenderer& d) { return double(d.overlay().worldColor()[3]); }, 128.0 / 255},
        {"safe area width", [](const DomeRenderer& d) { return double(d.overlay().safeAreaWidth()); }, 60},
        {"safe area height", [](const DomeRenderer& d) { return double(d.overlay().safeAreaHeight()); }, 60},
        {"safe area elevation", [](const DomeRenderer& d) { return double(d.overlay().safeAreaElevation()); }, 45},
        {"safe area blue", [](const DomeRenderer& d) { return double(d.overlay().safeAreaColor()[2]); }, 0},
        {"mask width", [](const DomeRenderer& d) { return double(d.overlay().maskWidth()); }, 2},
        {"background alpha", [](const DomeRenderer& d) { return double(d.backgroundAlpha()); }, 1},
        {"overlay background alpha", [](const DomeRenderer& d) { return double(d.overlay().backgroundColor()[3]); }, 1},
        {"slide duration", [](const DomeRenderer& d) { return double(d.slideDuration()); }, 30},
        {"transition", [](const DomeRenderer& d) { return double(d.transitionEnabled()); }, 0},
        {"transition duration", [](const DomeRenderer& d) { return d.transitionDuration(); }, 3},
        {"show info", [](const DomeRenderer& d) { return double(d.showInfo()); }, 1},
        {"mesh resolution", [](const DomeRenderer& d) { return double(d.sky().resolution()); }, 256},
        {"image width", [](const DomeRenderer& d) { return double(d.imageOption().width); }, 512},
        {"movie bit rate", [](const DomeRenderer& d) { return double(d.movieOption().bitRate); }, 4000000},
        {"movie frame rate den", [](const DomeRenderer& d) { return double(d.movieOption().frameRateDen); }, 30},
        {"viewpoint 5 zoom", [](const DomeRenderer& d) { return double(d.viewpoint(4).zoom); }, 60},
    };
    // The tolerance lets float values such as 128/255 match their double form; the streamed name
    // tells which row failed.
    for (const Check& c : checks)
        EXPECT_NEAR(c.get(*r), c.expected, 1e-6) << c.what;
    // From starting values of 1 each, a sum of 0 shows the colour getter wrote the black default.
    EXPECT_EQ(br + bg + bb, 0.0f);
    EXPECT_EQ(cx, 0.0f);
    EXPECT_EQ(cw, 1.0f);
    EXPECT_EQ(ch, 1.0f);
    EXPECT_EQ(r->decoderType(), "FFMpeg");
    EXPECT_EQ(r->dataDirectory(), "");
    EXPECT_TRUE(r->movieOption().showOption);
}

// Sets a value for most settings, saves, loads into a second renderer and compares. Colour
// channels and colour alphas are expected to come back truncated to a multiple of 1/255.
TEST_F(ViewerSettingsTest, SaveThenLoadKeepsEveryValueColoursTo1Over255) {
    auto a = loaded();
    DomeOverlay& o = a->overlay();
    a->setViewOffsetAzimuth(-33.5f);
    a->setViewOffsetElevation(12.25f);
    o.setScreenVisible(false);
    o.setHorizonVisible(false);
    o.setAzimuthResolution(24);
    o.setElevationResolution(6);
    o.setTiltAngle(-17.5f);
    o.setScreenColor(0.5f, 0.25f, 1.0f);
    o.setScreenAlpha(0.5f);
    o.setWorldColor(0.0f, 0.5f, 0.0f);
    o.setWorldAlpha(0.2f);
    o.setSafeAreaWidth(40);
    o.setSafeAreaElevation(-10);
    o.setSafeAreaAlpha(1.0f);
    o.setMaskVisible(true);
    o.setMaskWidth(7);
    o.setMaskAzimuth(-20);
    a->setDomeMasterCrop(0.125f, 0.25f, 0.5f, 0.625f);
    a->setBackgroundAlpha(0.5f);
    a->setBackgroundColor(0.5f, 0.0f, 0.75f);
    a->setShowInfo(false);
    a->setDecoderType("DirectShow");
    a->setDataDirectory("/data/dome shows/");
    a->setRenderMode(RenderMode::CubeFace);
    a->setCubeFace(CubeFace::Top);
    a->setTransitionEnabled(true);
    a->setTransitionDuration(1.5);
    a->setSlideDuration(12);
    a->setViewpoint(2, Viewpoint{0.25f, -0.5f, 0.125f, 30.0f, -45.0f, 90.0f});
    // The checks below read the saved files, so a failed save stops the test here.
    ASSERT_TRUE(ViewerSettings::save(*a, folder()));

    // A second renderer, so every value below has passed through the files.
    auto b = loaded();
    const DomeOverlay& p = b->overlay();
    EXPECT_FLOAT_EQ(b->viewOffsetAzimuth(), -33.5f);
    EXPECT_FLOAT_EQ(b->viewOffsetElevation(), 12.25f);
    EXPECT_FALSE(p.screenVisible());
    EXPECT_TRUE(p.worldVisible());
    EXPECT_FALSE(p.horizonVisible());
    EXPECT_EQ(p.azimuthResolution(), 24);
    EXPECT_EQ(p.elevationResolution(), 6);
    EXPECT_FLOAT_EQ(p.tiltAngle(), -17.5f);
    // 0.5 is stored as 127 and reads back as 127/255.
    EXPECT_FLOAT_EQ(p.screenColor()[0], 127 / 255.0f);
    // 0.25 × 255 = 63.75, truncated to 63.
    EXPECT_FLOAT_EQ(p.screenColor()[1], 63 / 255.0f);
    EXPECT_FLOAT_EQ(p.screenColor()[2], 1.0f);
    EXPECT_FLOAT_EQ(p.screenColor()[3], 127 / 255.0f);
    EXPECT_FLOAT_EQ(p.worldColor()[1], 127 / 255.0f);
    // A world alpha of 0.2 gives 0.2 × 255 = 51.
    EXPECT_FLOAT_EQ(p.worldColor()[3], 51 / 255.0f);
    EXPECT_FLOAT_EQ(p.safeAreaWidth(), 40.0f);
    EXPECT_FLOAT_EQ(p.safeAreaElevation(), -10.0f);
    EXPECT_FLOAT_EQ(p.safeAreaColor()[3], 1.0f);
    EXPECT_TRUE(p.maskVisible());
    EXPECT_EQ(p.maskWidth(), 7.0f);
    EXPECT_EQ(p.maskAzimuth(), -20.0f);
    float x, y, w, h;
    b->getDomeMasterCrop(x, y, w, h);
    EXPECT_FLOAT_EQ(x, 0.125f);
    EXPECT_FLOAT_EQ(y, 0.25f);
    EXPECT_FLOAT_EQ(w, 0.5f);
    EXPECT_FLOAT_EQ(h, 0.625f);
    float r, g, bl;
    b->getBackgroundColor(r, g, bl);
    // Red 0.5 gives 127; blue 0.75 × 255 = 191.25 gives 191.
    EXPECT_FLOAT_EQ(r, 127 / 255.0f);
    EXPECT_FLOAT_EQ(bl, 191 / 255.0f);
    // "bgAlpha" is written × 255 without truncation: 127.5 reads back as 0.5.
    EXPECT_FLOAT_EQ(b->backgroundAlpha(), 0.5f);
    // Loading the background alpha is expected to set the overlay's background alpha to the same
    // value.
    EXPECT_FLOAT_EQ(p.backgroundColor()[3], 0.5f);
    EXPECT_FALSE(b->showInfo());
    EXPECT_EQ(b->decoderType(), "DirectShow");
    EXPECT_EQ(b->dataDirectory(), "/data/dome shows/");
    EXPECT_EQ(b->renderMode(), RenderMode::CubeFace);
    EXPECT_EQ(b->cubeFace(), CubeFace::Top);
    EXPECT_TRUE(b->transitionEnabled());
    EXPECT_DOUBLE_EQ(b->transitionDuration(), 1.5);
    EXPECT_EQ(b->slideDuration(), 12);
    const Viewpoint& v = b->viewpoint(2);
    EXPECT_FLOAT_EQ(v.x, 0.25f);
    EXPECT_FLOAT_EQ(v.y, -0.5f);
    EXPECT_FLOAT_EQ(v.angleY, -45.0f);
    EXPECT_FLOAT_EQ(v.zoom, 90.0f);

    // The file holds the documented forms.
    QSettings ini(QString::fromStdString(iniPath()), QSettings::IniFormat);
    // The channels 127, 63 and 255 written as two hex digits each.
    EXPECT_EQ(ini.value("Screen/color").toString(), "#7f3fff");
    EXPECT_EQ(ini.value("Screen/alpha").toString(), "127");
    EXPECT_EQ(ini.value("bgAlpha").toDouble(), 127.5);
    // The render mode and cube face are stored together as one "view" text.
    EXPECT_EQ(ini.value("view").toString(), "CubeTop");
    // Viewpoints live in a file of their own, and their sections count from one: viewpoint 2 is
    // written as "Viewpoint3".
    QSettings views(QString::fromStdString(ViewerSettings::viewpointsFilePath(folder())), QSettings::IniFormat);
    EXPECT_EQ(views.value("Viewpoint3/zoom").toDouble(), 90.0);
}

// Each view text must load as its mode and face, and viewText must give back the same text. Texts
// that differ only in case or spacing, and the empty text, are not recognised.
TEST_F(ViewerSettingsTest, ViewTextsNameModeAndFace) {
    struct Case {
        const char* text;
        RenderMode mode;
        CubeFace face;
    };
    // Front is only a filler for the modes that are not CubeFace. The face is checked only for
    // CubeFace, and viewText is expected to ignore it for the others.
    const Case cases[] = {
        {"Camera", RenderMode::Camera, CubeFace::Front},         {"Sliced", RenderMode::Sliced, CubeFace::Front},
        {"CubeFront", RenderMode::CubeFace, CubeFace::Front},    {"CubeBack", RenderMode::CubeFace, CubeFace::Back},
        {"CubeLeft", RenderMode::CubeFace, CubeFace::Left},      {"CubeRight", RenderMode::CubeFace, CubeFace::Right},
        {"CubeTop", RenderMode::CubeFace, CubeFace::Top},        {"CubeBottom", RenderMode::CubeFace, CubeFace::Bottom},
        {"DomeMaster", RenderMode::DomeMaster, CubeFace::Front}, {"Panorama", RenderMode::Panorama, CubeFace::Front},
    };
    for (const Case& c : cases) {
        // Each text in a folder of its own: the settings reader keeps files it has read and
        // may take two files of one length written in the same instant for the same.
        const std::string caseFolder = folder() + c.text + "/";
        std::filesystem::create_directory(caseFolder);
        writeFile(ViewerSettings::settingsFilePath(caseFolder), std::string("[General]\nview=") + c.text + "\n");
        auto r = std::make_unique<DomeRenderer>();
        ViewerSettings::load(*r, caseFolder);
        EXPECT_EQ(r->renderMode(), c.mode) << c.text;
        if (c.mode == RenderMode::CubeFace) {
            EXPECT_EQ(r->cubeFace(), c.face) << c.text;
        }
        // viewText is the inverse of the load, so saving a mode writes the text the loader
        // accepts.
        EXPECT_EQ(ViewerSettings::viewText(c.mode, c.face), c.text);
    }
    // An unknown text leaves the mode as it was.
    for (const char* text : {"cubeleft", "Dome Master", ""}) {
        // The folders are named by text length: "cubeleft" gives unknown8, "Dome Master" unknown11
        // and "" unknown0, so each text gets its own folder.
        const std::string caseFolder = folder() + "unknown" + std::to_string(std::strlen(text)) + "/";
        std::filesystem::create_directory(caseFolder);
        writeFile(ViewerSettings::settingsFilePath(caseFolder), std::string("[General]\nview=") + text + "\n");
        auto r = std::make_unique<DomeRenderer>();
        // Panorama differs from the DomeMaster default, so a load that reset the mode would be
        // caught.
        r->setRenderMode(RenderMode::Panorama);
        ViewerSettings::load(*r, caseFolder);
        EXPECT_EQ(r->renderMode(), RenderMode::Panorama) << '"' << text << '"';
    }
}

// Keys such as mesh resolution and the image and movie options are only carried over from the
// file. A save writes back what the file held, not what was changed in memory.
TEST_F(ViewerSettingsTest, KeysLoadedOnlyKeepWhatTheFileHolds) {
    // Only some keys of each section are present, so the save can be checked for keys that were
    // never there.
    writeFile(iniPath(), "[General]\ndomeMasterResolution=64\n\n[ImageOption]\nwidth=1920\nwithAlpha=true\n\n"
                         "[MovieOption]\nencoder=libx264\nbitRate=8000000\nshowOption=false\n");
    auto r = loaded();
    EXPECT_EQ(r->sky().resolution(), 64);
    EXPECT_EQ(r->imageOption().width, 1920);
    EXPECT_TRUE(r->imageOption().withAlpha);
    EXPECT_EQ(r->movieOption().encoder, "libx264");
    EXPECT_EQ(r->movieOption().bitRate, 8000000);
    EXPECT_FALSE(r->movieOption().showOption);

    // Values changed in memory are not written back; the file's stay.
    r->setMeshResolution(128);
    r->imageOption().width = 100;
    r->movieOption().encoder = "other";
    ASSERT_TRUE(ViewerSettings::save(*r, folder()));
    QSettings ini(QString::fromStdString(iniPath()), QSettings::IniFormat);
    EXPECT_EQ(ini.value("domeMasterResolution").toInt(), 64);
    EXPECT_EQ(ini.value("ImageOption/width").toInt(), 1920);
    EXPECT_EQ(ini.value("MovieOption/encoder").toString(), "libx264");
    EXPECT_FALSE(ini.contains("ImageOption/height")); // never written when missing
    // Settings that are not of the loaded-only kind are written even when the file lacked them; 30
    // is the default slide duration.
    EXPECT_EQ(ini.value("SlideShow/duration").toInt(), 30);
}

// Each out-of-range, non-numeric or NaN value must load as the nearest end of its control's range
// or as the default. A case with 0 for a count goes to the lowest allowed count.
TEST_F(ViewerSettingsTest, DamagedValuesLoadClampedToTheControlsRanges) {
    struct Case {
        const char* file;
        const char* what;
        std::function<double(const DomeRenderer&)> get;
        double expected;
    };
    const Case cases[] = {
        {"[Screen]\nazimuthResolution=0\n", "azimuth divisions 0",
         [](const DomeRenderer& d) { return double(d.overlay().azimuthResolution()); }, 4},
        {"[Screen]\nazimuthResolution=100000\n", "azimuth divisions 100000",
         [](const DomeRenderer& d) { return double(d.overlay().azimuthResolution()); }, 360},
        {"[Screen]\nelevationResolution=99999999999999\n", "elevation divisions past int",
         [](const DomeRenderer& d) { return double(d.overlay().elevationResolution()); }, 90},
        {"[Screen]\nelevationResolution=-5\n", "elevation divisions negative",
         [](const DomeRenderer& d) { return double(d.overlay().elevationResolution()); }, 1},
        {"[Screen]\ntiltAngle=nan\n", "tilt NaN", [](const DomeRenderer& d) { return double(d.overlay().tiltAngle()); },
         0},
        {"[Screen]\ntiltAngle=-1e5\n", "tilt far below",
         [](const DomeRenderer& d) { return double(d.overlay().tiltAngle()); }, -90},
        {"[Screen]\nalpha=900\n", "alpha 900",
         [](const DomeRenderer& d) { return double(d.overlay().screenColor()[3]); }, 1},
        {"[Screen]\nworldAlpha=-3\n", "alpha negative",
         [](const DomeRenderer& d) { return double(d.overlay().worldColor()[3]); }, 0},
        {"[Screen]\nalpha=lots\n", "alpha not a number",
         [](const DomeRenderer& d) { return double(d.overlay().screenColor()[3]); }, 0},
        {"[Mask]\nwidth=0\n", "mask width 0", [](const DomeRenderer& d) { return double(d.overlay().maskWidth()); }, 1},
        {"[Mask]\nazimuth=-400\n", "mask azimuth",
         [](const DomeRenderer& d) { return double(d.overlay().maskAzimuth()); }, -180},
        {"[SafeArea]\nwidth=1e300\n", "safe area width",
         [](const DomeRenderer& d) { return double(d.overlay().safeAreaWidth()); }, 90},
        {"[View]\nviewOffsetAzimuth=720\n", "view offset",
         [](const DomeRenderer& d) { return double(d.viewOffsetAzimuth()); }, 180},
        {"[General]\nbgAlpha=1000\n", "background alpha",
         [](const DomeRenderer& d) { return double(d.backgroundAlpha()); }, 1},
        {"[General]\ndomeMasterResolution=100000\n", "mesh resolution",
         [](const DomeRenderer& d) { return double(d.sky().resolution()); }, 1024},
        {"[SlideShow]\nduration=0\n", "slide duration 0",
         [](const DomeRenderer& d) { return double(d.slideDuration()); }, 5},
        {"[Transition]\nduration=nan\n", "transition NaN", [](const DomeRenderer& d) { return d.transitionDuration(); },
         3},
        {"[DomeMasterCrop]\nwidth=0\n", "empty crop is no crop",
         [](const DomeRenderer& d) {
             float x, y, w, h;
             d.getDomeMasterCrop(x, y, w, h);
             return double(w * h);
         },
         1},
        {"[Viewpoint1]\nzoom=0\n", "zoom (viewpoint file)",
         [](const DomeRenderer& d) { return double(d.viewpoint(0).zoom); }, 5},
    };
    const std::string views = ViewerSettings::viewpointsFilePath(folder());
    for (const Case& c : cases) {
        // A prefix test (a match at position 0): viewpoint sections belong in the viewpoints file,
        // all others in the settings file.
        const bool viewpoint = std::string(c.file).rfind("[Viewpoint", 0) == 0;
        // Both files are removed, so each case loads one damaged value over the defaults and
        // nothing left from the case before.
        std::remove(iniPath().c_str());
        std::remove(views.c_str());
        writeFile(viewpoint ? views : iniPath(), c.file);
        auto r = loaded();
        // Damaged values must still yield the range limits exactly, within float precision.
        EXPECT_NEAR(c.get(*r), c.expected, 1e-6) << c.what;
    }

    // Garbage: a 10 MB line, a line without "=", a binary variant and stray bytes.
    std::string garbage = "[Screen]\nazimuthResolution=" + std::string(10 * 1024 * 1024, '7') + "\n";
    garbage += "no equals sign here\n[Mask\nvisible=@Variant(\\0\\0\\0\\x7f\\xff\\xff\\xff)\n";
    // The length 7 is needed because the text starts with a NUL byte, which would end a plain C
    // string at once. "#12" is a colour text too short for three channels.
    garbage += std::string("\0\x01\xff[]=\n", 7) + "[SafeArea]\ncolor=#12\n";
    writeFile(iniPath(), garbage);
    // Loading this file must finish and give usable values rather than fail.
    auto r = loaded();
    // The number overflows, which Qt's conversion turns into 0: the least division count.
    EXPECT_EQ(r->overlay().azimuthResolution(), 4);
    // Whatever the short colour text is read as, the channel must stay within the colour range.
    EXPECT_LE(r->overlay().safeAreaColor()[0], 1.0f);
}

// A save that cannot write the new file whole must report failure and leave the old file byte for
// byte as it was. One that can write must replace it.
TEST_F(ViewerSettingsTest, AFailedSaveLeavesThePreviousFileWhole) {
    const std::string before = "[General]\nview=Camera\ndomeMasterResolution=32\n";
    writeFile(iniPath(), before);
    auto r = loaded();
    r->setRenderMode(RenderMode::Panorama);

    // The file system refuses files larger than 64 bytes: the new file cannot be written
    // whole, so it must not replace the old one.
    rlimit old{};
    // The current limits are kept so they can be put back right after the save.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default a write past the file-size limit raises SIGXFSZ, which ends the process. Ignored,
    // the write fails with an error instead, which the save can see.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered, so it can be raised back to the kept value.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The limit and the signal are restored before any check, so a failing expectation never
    // leaves them in force for the rest of the run.
    const bool saved = ViewerSettings::save(*r, folder());
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    // The old file must be unchanged, not truncated or partly rewritten.
    EXPECT_EQ(readAll(iniPath()), before);

    // A folder that cannot be written (only where permissions apply: not for root).
    if (geteuid() != 0) {
        // Read and search only: no file can be created in the folder or renamed into it.
        ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
        EXPECT_FALSE(ViewerSettings::save(*r, folder()));
        // Write permission is restored before the checks go on, so the final save can write.
        chmod(dir.path().c_str(), 0755);
        EXPECT_EQ(readAll(iniPath()), before);
    }
    // And a save that can write replaces the file.
    ASSERT_TRUE(ViewerSettings::save(*r, folder()));
    auto again = loaded();
    EXPECT_EQ(again->renderMode(), RenderMode::Panorama);
}

} // namespace
