// Movies in the main window on a real X window: movies of every layout open from drops, the
// File menu and the command line, the title and the information text name them, and the play
// controls and the time slider follow the movie's play head. Movies are made by the ffmpeg
// command in the test.
#include "animation/Player.h"
#include "app/CommandLine.h"
#include "app/QVarnelMainWindow.h"
#include "tests/app/AppTestSupport.h"
#include "ui_QVarnelMainWindow.h"
#include "view/DomeRenderer.h"
#include "view/QVarnelWidget.h"
#include "tests/app/MainWindowSupport.h"

#include <QApplication>
#include <QFileDialog>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// A movie of solid pictures, width x height at 25 frames a second.
bool makeMovie(const QString& path, double seconds, int width = 64, int height = 64) {
    const QString command =
        QStringLiteral("ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "
                       "\"color=c=0x2080C0:s=%1x%2:r=25:d=%3\" -c:v libx264 -pix_fmt yuv420p \"%4\"")
            .arg(width)
            .arg(height)
            .arg(seconds)
            .arg(path);
    return std::system(command.toLocal8Bit().constData()) == 0;
}

// Waits, handling events, until condition holds or timeoutMs passed; whether it holds.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 20000) {
    return QTest::qWaitFor(condition, timeoutMs);
}

class MovieWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(apptest::openMainWindow(window)); }
    void TearDown() override { window.reset(); }

    Ui::QVarnelMainWindow& ui() { return window->form(); }
    DomeRenderer& renderer() { return window->renderer(); }
    QString movie(const QString& name, double seconds = 2.0) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(makeMovie(path, seconds)) << name.toStdString();
        return path;
    }
    std::string sourceLine() {
        const std::string text = renderer().informationText();
        const std::size_t at = text.find("Source: ");
        return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
    }

    apptest::LowerCaseDir dir;
    std::unique_ptr<QVarnelMainWindow> window;
};

TEST_F(MovieWindowTest, MoviesOfEveryLayoutOpenFromDropsMenusAndTheCommandLine) {
    // The frame-stepping decoder: the opening under test does not depend on real time.
    renderer().setDecoderType("FFMpegStep");
    const QString domeMaster = movie("show@dmst.mp4");
    const QString panorama = movie("show@pano.mp4");
    const QString plain = movie("plain.mp4");
    const QString equirect = movie("trip@equi.mp4");
    const QString front = movie("sky@front.mp4");
    const QString back = movie("sky@back.mp4");

    struct Case {
        const char* how;
        std::function<void()> open;
        wexaMedia::SourceKind kind;
        const char* source;
        QString shown; // the file the title names
    };
    const auto drop = [&](const QString& path) {
        return [this, path] { apptest::sendDrop(window->view(), {QUrl::fromLocalFile(path).toString()}); };
    };
    const auto menu = [&](void (QVarnelMainWindow::*action)(), const QString& path) {
        return [this, action, path] {
            // Answers the file dialog once it is up (polled: a busy machine may take a while).
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&poll, path] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (!dialog)
                    return;
                poll.stop();
                dialog->selectFile(path);
                static_cast<QDialog*>(dialog)->accept();
            });
            poll.start(10);
            (window.get()->*action)();
        };
    };
    const auto commandLine = [&](const char* option, const QString& path) {
        return [this, option, path] {
            CommandLine::apply(*window, {QStringLiteral("VarnelViewer"), QString::fromLatin1(option), path});
        };
    };
    const Case cases[] = {
        {"drop dome master", drop(domeMaster), wexaMedia::SourceKind::DomeMasterMovie, "Dome Master Movie File",
         domeMaster},
        {"drop panorama", drop(panorama), wexaMedia::SourceKind::PanoramaMovie, "Panorama Movie File", panorama},
        {"drop cube face", drop(front), wexaMedia::SourceKind::CubicMovie, "Cubic Movie Files",
         dir.filePath("sky@face.mp4")},
        {"drop equirect", drop(equirect), wexaMedia::SourceKind::EquirectMovie, "Equirectangular Movie File", equirect},
        {"drop plain", drop(plain), wexaMedia::SourceKind::DomeMasterMovie, "Dome Master Movie File", plain},
        {"menu cube map", menu(&QVarnelMainWindow::on_actionFileOpenCubeMap_triggered, back),
         wexaMedia::SourceKind::CubicMovie, "Cubic Movie Files", dir.filePath("sky@face.mp4")},
        {"menu panorama", menu(&QVarnelMainWindow::on_actionFileOpenPanorama_triggered, plain),
         wexaMedia::SourceKind::PanoramaMovie, "Panorama Movie File", plain},
        {"menu equirect", menu(&QVarnelMainWindow::on_actionFileOpenEquirect_triggered, plain),
         wexaMedia::SourceKind::EquirectMovie, "Equirectangular Movie File", plain},
        {"command line dome master", commandLine("-inputDomeMaster", panorama), wexaMedia::SourceKind::DomeMasterMovie,
         "Dome Master Movie File", panorama},
        {"command line cube map", commandLine("-inputCubeMap", front), wexaMedia::SourceKind::CubicMovie,
         "Cubic Movie Files", dir.filePath("sky@face.mp4")},
        {"command line panorama", commandLine("-inputPanorama", domeMaster), wexaMedia::SourceKind::PanoramaMovie,
         "Panorama Movie File", domeMaster},
        {"command line equirect", commandLine("-inputEquirect", panorama), wexaMedia::SourceKind::EquirectMovie,
         "Equirectangular Movie File", panorama},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        c.open();
        EXPECT_EQ(renderer().sourceKind(), c.kind);
        EXPECT_EQ(QString::fromLocal8Bit(renderer().fileName().c_str()), c.shown);
        EXPECT_EQ(window->windowTitle(), c.shown + QStringLiteral(" - VarnelViewer"));
        EXPECT_EQ(sourceLine(), std::string("Source: ") + c.source);
        EXPECT_TRUE(renderer().isPlayerPlaying()); // the step decoder plays until its end
        EXPECT_DOUBLE_EQ(renderer().duration(), 2.0);
    }
}

TEST_F(MovieWindowTest, TheSliderFollowsTheMovieAndSeeksIt) {
    renderer().setDecoderType("FFMpegStep");
    const QString path = movie("show@dmst.mp4", 4.0);
    window->loadFile(path);
    ASSERT_EQ(renderer().sourceKind(), wexaMedia::SourceKind::DomeMasterMovie);
    QSlider* slider = ui().timeSlider;

    // The window's tick moves the slider to the play head: 1 s of 4 s is a quarter.
    renderer().seek(1.0);
    EXPECT_TRUE(waitFor([&] { return slider->value() == 1250; })) << slider->value();

    // Releasing the slider seeks the movie there.
    slider->setValue(2500);
    window->on_timeSlider_sliderReleased();
    EXPECT_NEAR(renderer().currentTime(), 2.0, 0.05);
    EXPECT_TRUE(waitFor([&] { return slider->value() == 2500; })) << slider->value();
}

TEST_F(MovieWindowTest, ADroppedMoviePlaysAndThePlayControlsPauseAndResumeIt) {
    // The viewer's own decoder, with its threads and clock.
    ASSERT_EQ(renderer().decoderType(), "FFMpeg");
    const QString path = movie("show@dmst.mp4", 8.0);
    apptest::sendDrop(window->view(), {QUrl::fromLocalFile(path).toString()});
    ASSERT_EQ(renderer().sourceKind(), wexaMedia::SourceKind::DomeMasterMovie);
    EXPECT_NE(window->windowTitle().indexOf("show@dmst.mp4"), -1);
    EXPECT_EQ(sourceLine(), "Source: Dome Master Movie File");

    // A fresh movie plays: the controls say so, and time and slider move.
    EXPECT_TRUE(renderer().isPlayerPlaying());
    EXPECT_TRUE(ui().playButton->isChecked());
    EXPECT_TRUE(waitFor([&] { return renderer().currentTime() > 0.3; })) << renderer().currentTime();
    EXPECT_TRUE(waitFor([&] { return ui().timeSlider->value() > 0; })) << ui().timeSlider->value();

    // Pause from the button: the movie stops where it is.
    ui().playButton->click();
    EXPECT_FALSE(ui().playButton->isChecked());
    EXPECT_TRUE(waitFor([&] { return !renderer().isPlayerPlaying(); }));
    const double paused = renderer().currentTime();
    QTest::qWait(500);
    EXPECT_NEAR(renderer().currentTime(), paused, 0.1);

    // Play from the menu entry: it goes on from there.
    ui().actionPlayPlayPause->trigger();
    EXPECT_TRUE(ui().playButton->isChecked());
    EXPECT_TRUE(waitFor([&] { return renderer().isPlayerPlaying() && renderer().currentTime() > paused + 0.3; }))
        << renderer().currentTime();
}

} // namespace
