// The command line: options applied in order to a real main window, the translation
// suffix, and the VarnelViewer program itself run with "-exit".
#include "tests/app/AppTestSupport.h"
#include "app/CommandLine.h"
#include "view/DomeRenderer.h"
#include "app/QVarnelMainWindow.h"
#include "view/QVarnelWidget.h"
#include "app/Translators.h"

#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QProcess>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Every test gets a new fixture object, so each starts with fresh red and blue images and a fresh
// main window of 240 by 200, and no state carries over from another test.
class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        image = apptest::writeImage(dir, "a.png", Qt::red);
        other = apptest::writeImage(dir, "b.png", Qt::blue);
        window = std::make_unique<QVarnelMainWindow>();
        window->resize(240, 200);
        window->show();
        // The options then act on a window that the display has actually mapped.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // The window is destroyed here, before the temporary folder holding the images it loaded.
    void TearDown() override { window.reset(); }

    // The program name goes first because CommandLine::apply skips the first entry, as the last
    // check of the bare-file test shows.
    void apply(const QStringList& args) { CommandLine::apply(*window, QStringList{"VarnelViewer"} + args); }
    DomeRenderer& renderer() { return window->renderer(); }

    QTemporaryDir dir;
    QString image;
    QString other;
    std::unique_ptr<QVarnelMainWindow> window;
};

TEST_F(CommandLineTest, LoadsThenSwitchesTheView) {
    apply({"-inputDomeMaster", image, "-viewDomeMaster"});
    EXPECT_EQ(renderer().sourceKind(), wexaMedia::SourceKind::DomeMasterImage);
    EXPECT_EQ(renderer().renderMode(), RenderMode::DomeMaster);
    EXPECT_NE(window->windowTitle().indexOf("a.png"), -1);
}

TEST_F(CommandLineTest, OptionsActInOrderAndTheLaterOneWins) {
    struct Case {
        QStringList args;
        RenderMode mode;
        CubeFace face;
        wexaMedia::SourceKind kind;
    };
    const Case cases[] = {
        {{"-viewCubeTop", "-viewCubeLeft"}, RenderMode::CubeFace, CubeFace::Left, wexaMedia::SourceKind::None},
        {{"-viewCubeBack"}, RenderMode::CubeFace, CubeFace::Back, wexaMedia::SourceKind::None},
        {{"-viewCubeRight"}, RenderMode::CubeFace, CubeFace::Right, wexaMedia::SourceKind::None},
        {{"-viewCubeBottom"}, RenderMode::CubeFace, CubeFace::Bottom, wexaMedia::SourceKind::None},
        {{"-viewCubeFront", "-viewPanorama"}, RenderMode::Panorama, CubeFace::Front, wexaMedia::SourceKind::None},
        {{"-viewDomeMaster", "-viewCamera"}, RenderMode::Camera, CubeFace::Front, wexaMedia::SourceKind::None},
        {{"-viewCubeTop", "-viewSliced"}, RenderMode::Sliced, CubeFace::Top, wexaMedia::SourceKind::None},
        // Wrong case and unknown options are skipped.
        {{"-viewDomeMaster", "-viewcamera", "-VIEWCAMERA", "--viewCamera", "-viewsliced", "junk"},
         RenderMode::DomeMaster,
         CubeFace::Front,
         wexaMedia::SourceKind::None},
        // The later load replaces the earlier one.
        {{"-inputDomeMaster", QString(), "-inputPanorama", QString()},
         RenderMode::DomeMaster,
         CubeFace::Front,
         wexaMedia::SourceKind::PanoramaImage},
        {{"-inputDomeMaster", QString(), "-inputEquirect", QString(), "-viewCamera"},
         RenderMode::Camera,
         CubeFace::Front,
         wexaMedia::SourceKind::EquirectImage},
    };
    // Each case is taken by value so that its empty placeholders can be filled in without touching
    // the const array.
    for (Case c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        // An empty entry at index 1 becomes a.png, and any other becomes b.png. For example,
        // {"-inputDomeMaster", "", "-inputPanorama", ""} turns into a.png then b.png, so a title
        // showing b.png proves that the later load won.
        for (int i = 0; i < c.args.size(); ++i)
            if (c.args[i].isEmpty())
                c.args[i] = i == 1 ? image : other;
        // Mode and face are reset before each case so the expected values come from that case's
        // options alone; cases that expect CubeFace::Front rely on this reset.
        renderer().setRenderMode(RenderMode::DomeMaster);
        renderer().setCubeFace(CubeFace::Front);
        apply(c.args);
        EXPECT_EQ(renderer().renderMode(), c.mode);
        EXPECT_EQ(renderer().cubeFace(), c.face);
        // The source is not reset between cases, so None here means that the case does not check
        // it.
        if (c.kind != wexaMedia::SourceKind::None) {
            EXPECT_EQ(renderer().sourceKind(), c.kind);
            EXPECT_NE(window->windowTitle().indexOf("b.png"), -1);
        }
    }
}

// A value option with nothing after it does nothing at all, and the earlier load stays.
TEST_F(CommandLineTest, AValueOptionStandingLastIsIgnored) {
    apply({"-inputDomeMaster", image, "-inputPanorama"});
    EXPECT_EQ(renderer().sourceKind(), wexaMedia::SourceKind::DomeMasterImage);
    apply({"-inputEquirect"});
    EXPECT_EQ(renderer().sourceKind(), wexaMedia::SourceKind::DomeMasterImage);
    apply({"-encoder"});
    // The encoder is still empty because the window is fresh in this test.
    EXPECT_EQ(renderer().movieOption().encoder, std::string());
    // The value is taken whatever it looks like, and skipped over.
    apply({"-encoder", "-viewCamera"});
    EXPECT_EQ(renderer().movieOption().encoder, "-viewCamera");
    // The previous call took -viewCamera as the encoder's value, so the mode never changed;
    // resetting it makes the next check show that -viewCamera acts once x264 has filled the value.
    renderer().setRenderMode(RenderMode::DomeMaster);
    apply({"-encoder", "x264", "-viewCamera"});
    EXPECT_EQ(renderer().movieOption().encoder, "x264");
    EXPECT_EQ(renderer().renderMode(), RenderMode::Camera);
}

// An existing file given on its own is loaded in the layout that keywords in its name select:
// @pano gives a panorama, and a plain name gives a dome master.
TEST_F(CommandLineTest, ABareFileLoadsInTheLayoutOfItsKeywords) {
    const QString panorama = apptest::writeImage(dir, "hall@pano.png", Qt::green);
    struct Case {
        QStringList args;
        wexaMedia::SourceKind kind;
        const char* title; // part of the window title; empty: no file in it
    };
    const Case cases[] = {
        {{image}, wexaMedia::SourceKind::DomeMasterImage, "a.png"},
        {{panorama, "-viewCamera"}, wexaMedia::SourceKind::PanoramaImage, "hall@pano.png"},
        // Names that are no file, and option-like words, stay ignored.
        {{dir.filePath("missing.png")}, wexaMedia::SourceKind::None, ""},
        {{dir.path()}, wexaMedia::SourceKind::None, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        // Loading an empty path clears the source to None, and the title is reset, so each case
        // sees only its own file.
        renderer().load(wexaMedia::SkyLayout::DomeMaster, std::string());
        window->setWindowTitle(QStringLiteral("VarnelViewer"));
        apply(c.args);
        EXPECT_EQ(renderer().sourceKind(), c.kind);
        if (*c.title) {
            EXPECT_NE(window->windowTitle().indexOf(c.title), -1) << window->windowTitle().toStdString();
        }
    }
    // The program path in front is never loaded, even where it names a file.
    renderer().load(wexaMedia::SkyLayout::DomeMaster, std::string());
    // With no program name in front, the image sits at index 0 and is skipped.
    CommandLine::apply(*window, QStringList{image});
    EXPECT_EQ(renderer().sourceKind(), wexaMedia::SourceKind::None);
}

// The failed load leaves the source and the title untouched, and the option after it still
// switches the view.
TEST_F(CommandLineTest, AFailedLoadGoesOnWithTheNextOption) {
    apply({"-inputCubeMap", dir.filePath("missing@front.png"), "-viewCubeTop"});
    EXPECT_EQ(renderer().sourceKind(), wexaMedia::SourceKind::None);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("VarnelViewer"));
    EXPECT_EQ(renderer().renderMode(), RenderMode::CubeFace);
    EXPECT_EQ(renderer().cubeFace(), CubeFace::Top);
}

// As the cases show, the suffix is an underscore plus the lower-cased country part, except that
// ja, whether as country or as the whole name, gives _jp.
TEST(Translators, SuffixFromTheLocaleName) {
    const std::pair<const char*, const char*> cases[] = {
        {"en_US", "_us"}, {"de_DE", "_de"}, {"ja_JP", "_jp"}, {"xx_ja", "_jp"}, {"ja", "_jp"}, {"pt_BR", "_br"},
    };
    for (const auto& [locale, suffix] : cases)
        EXPECT_EQ(Translators::suffix(QString::fromLatin1(locale)), QString::fromLatin1(suffix)) << locale;
    // The catalogue names are a fixed prefix plus the suffix, so fr_FR gives qt_fr and
    // varnelviewer_fr.
    Translators t(QStringLiteral("fr_FR"));
    EXPECT_EQ(t.qtCatalogue(), QStringLiteral("qt_fr"));
    EXPECT_EQ(t.viewerCatalogue(), QStringLiteral("varnelviewer_fr"));
}

TEST(Translators, CataloguesComeFromTheWorkingDirectory) {
#ifndef VARNEL_TEST_CATALOGUE
    GTEST_SKIP() << "no lrelease to build the test catalogue";
#else
    QTemporaryDir folder;
    // The copy is named for the suffix of xx_ZZ, and catalogues are looked up in the working
    // directory, so that directory must change before Translators is constructed.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VARNEL_TEST_CATALOGUE), folder.filePath("varnelviewer_zz.qm")));
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    {
        Translators translators(QStringLiteral("xx_ZZ"));
        // The translation holds only while the Translators object lives.
        EXPECT_EQ(QCoreApplication::translate("QVarnelMainWindow", "&File"), QStringLiteral("&Fichier"));
        // The window's texts go through it.
        QVarnelMainWindow window;
        EXPECT_EQ(window.menuBar()->actions().first()->text(), QStringLiteral("&Fichier"));
    }
    // Once that object has gone, the text falls back to the untranslated source.
    EXPECT_EQ(QCoreApplication::translate("QVarnelMainWindow", "&File"), QStringLiteral("&File"));
    {
        // Another locale finds no catalogue and translates nothing.
        Translators translators(QStringLiteral("en_US"));
        EXPECT_EQ(QCoreApplication::translate("QVarnelMainWindow", "&File"), QStringLiteral("&File"));
    }
    // Restores the working directory that the test process set up for the tests that follow.
    QDir::setCurrent(previous);
#endif
}

// The real program, run in an empty home and working folder.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home.isValid()); }

    // Runs the built program with HOME and the working directory in the temporary folder and the
    // XDG variables removed, so that settings paths resolve under that folder. Standard error is
    // kept in errors, and the exit code is returned, or -1 when the program outlives the timeout
    // (60 s by default) and is killed.
    int run(const QStringList& args, int timeoutMs = 60000) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.remove("XDG_CONFIG_HOME");
        env.remove("XDG_DATA_HOME");
        // The program closes its X connection at exit, which unloads Mesa's software driver
        // before the leak checker runs; the driver's caches would then show as leaks of an
        // unknown module. The in-process tests check the program's own code for leaks.
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":detect_leaks=0");
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(home.path());
        process.start(QStringLiteral(VARNEL_VIEWER_BINARY), args);
        // Waiting after the kill makes sure the process has ended before QProcess goes out of
        // scope.
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "VarnelViewer did not end";
            return -1;
        }
        errors = process.readAllStandardError();
        // A crash gives CrashExit, and its exit code would mean nothing.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << errors.toStdString();
        return process.exitCode();
    }

    QTemporaryDir home;
    QByteArray errors;
};

// With -exit the program applies the options, then ends with exit code 1.
TEST_F(ProgramTest, ExitReturnsOneAndWritesTheEnvironmentFile) {
    const QString image = apptest::writeImage(home, "a@dmst.png", Qt::red);
    EXPECT_EQ(run({"-inputDomeMaster", image, "-viewDomeMaster", "-exit"}), 1) << errors.toStdString();
    // The GL view was ready for the load before the event loop ever ran.
    EXPECT_FALSE(errors.contains("nothing loaded")) << errors.toStdString();

    // The settings file is written under Documents/tamberly in HOME.
    const QString ini = home.filePath("Documents/tamberly/global.ini");
    ASSERT_TRUE(QFile::exists(ini));
    QSettings settings(ini, QSettings::IniFormat);
    // Only the presence of each key in its group is checked, not its value.
    const QStringList fileNameKeys = {"CubeMapFront",  "CubeMapBack",    "CubeMapLeft",       "CubeMapRight",
                                      "CubeMapTop",    "CubeMapBottom",  "DomeMasterKeyword", "PanoramaKeyword",
                                      "SlicedKeyword", "SequencePrefix", "StereoLeftKeyword", "StereoRightKeyword",
                                      "Stereo",        "ServerName",     "ClientNames",       "ClientIPs",
                                      "HostName",      "ScriptExt",      "SoundExt"};
    const QStringList filePathKeys = {"SrcResourceDir", "DstResourceDir", "CorrectionFolder",  "LauncherFolder",
                                      "ResourceFolder", "FontsFolder",    "FavoritesFileName", "QRXFileName"};
    settings.beginGroup("FileName");
    for (const QString& key : fileNameKeys)
        EXPECT_TRUE(settings.contains(key)) << key.toStdString();
    settings.endGroup();
    settings.beginGroup("FilePath");
    for (const QString& key : filePathKeys)
        EXPECT_TRUE(settings.contains(key)) << key.toStdString();
    settings.endGroup();
    // HOME is also the working directory, so this checks that the file was not written into the
    // working directory.
    EXPECT_FALSE(QFile::exists(home.filePath("global.ini")));
}

// Even with these arguments, -exit must still give exit code 1 and a normal exit.
TEST_F(ProgramTest, ExitWithOddArgumentsStillEndsWithOne) {
    // Unknown, wrong-case and value-less trailing options, a missing file, full screen.
    EXPECT_EQ(run({"-f", "-viewcamera", "-inputCubeMap", home.filePath("none@front.png"), "-exit", "-inputPanorama"}),
              1)
        << errors.toStdString();
}

} // namespace
