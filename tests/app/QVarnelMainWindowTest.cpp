// The main window on a real X window: its form, loading by layout (menus, drops, names),
// the play controls with the time slider, view and overlay actions, full screen and the
// about box.
#include "tests/app/AppTestSupport.h"
#include "view/DomeRenderer.h"
#include "animation/Player.h"
#include "app/QVarnelMainWindow.h"
#include "view/QVarnelWidget.h"
#include "ui_QVarnelMainWindow.h"
#include "tests/app/MainWindowSupport.h"

#include <QApplication>
#include <QFileDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using apptest::withModal;

namespace {

// Each test gets a fresh main window from apptest::openMainWindow and a temporary folder for the
// pictures it writes. A failed ASSERT in SetUp skips the test body.
class QVarnelMainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(apptest::openMainWindow(window));
    }
    // The window is destroyed here, before the fixture's members, while the temporary folder still
    // exists.
    void TearDown() override { window.reset(); }

    Ui::QVarnelMainWindow& ui() { return window->form(); }
    DomeRenderer& renderer() { return window->renderer(); }

    // QTemporaryDir removes the folder and everything written into it when the fixture is
    // destroyed.
    QTemporaryDir dir;
    std::unique_ptr<QVarnelMainWindow> window;
};

// Checks the text, shortcut, checkability and enabled state of each action at start-up, then the
// menu bar, the play controls and the tick timer.
TEST_F(QVarnelMainWindowTest, FormHoldsTheMenusActionsAndControls) {
    // One row per action: the expected text, shortcut, and whether it starts checkable and
    // enabled.
    struct Entry {
        QAction* action;
        const char* text;
        const char* shortcut;
        bool checkable;
        bool enabled;
    };
    // Four entries start disabled: the scene, image and movie saves, and the Panorama view. Rows
    // with an empty shortcut check that the action has no shortcut at all.
    const Entry entries[] = {
        {ui().actionFileOpen, "&Open Files...", "Ctrl+O", false, true},
        {ui().actionFileOpenCubeMap, "Open &Cube Map Files...", "Ctrl+C", false, true},
        {ui().actionFileOpenDomeMaster, "Open &Dome Master...", "Ctrl+D", false, true},
        {ui().actionFileOpenPanorama, "Open &Panorama...", "Ctrl+P", false, true},
        {ui().actionFileOpenEquirect, "Open &Equirectangular...", "Ctrl+E", false, true},
        {ui().actionFileOpenSceneFile, "Open &Lightwave3D Scene...", "Ctrl+L", false, false},
        {ui().actionFileSaveImage, "Save As Image...", "Ctrl+S", false, false},
        {ui().actionFileSaveMovie, "Save As Movie...", "Ctrl+Shift+S", false, false},
        {ui().actionFileExit, "E&xit", "", false, true},
        {ui().actionViewCamera, "&Camera", "C", false, true},
        {ui().actionViewSliced, "S&liced", "L", false, true},
        {ui().actionViewDomeMaster, "&Dome Master", "D", false, true},
        {ui().actionViewPanorama, "&Panorama", "P", false, false},
        {ui().actionViewResetCamera, "&Reset Camera", "R", false, true},
        {ui().actionViewScreen, "&Screen", "S", true, true},
        {ui().actionViewWorld, "&World", "W", true, true},
        {ui().actionViewHorizon, "&Horizon", "H", true, true},
        {ui().actionViewSafeArea, "Safe&Area", "A", true, true},
        {ui().actionViewMask, "&Mask", "M", true, true},
        {ui().actionViewTransition, "&Fade Transition", "", true, true},
        {ui().actionViewInformation, "&Information", "I", true, true},
        {ui().actionViewPlayControler, "Play Controler", "V", true, true},
        {ui().actionViewFullScreen, "&Full Screen", "Alt+Return", false, true},
        {ui().actionViewCubeFront, "Front", "", false, true},
        {ui().actionViewCubeBottom, "Bottom", "", false, true},
        {ui().actionPlayStart, "&Start", "Home", false, true},
        {ui().actionPlayPlayPause, "&Play/Pause", "Space", true, true},
        {ui().actionSlidesPrev, "&Previous Slide", "PgUp", false, true},
        {ui().actionSlidesNext, "&Next Slide", "PgDown", false, true},
        {ui().actionSlidesEdit, "&Edit Slide List", "", false, true},
        {ui().actionToolsOption, "&Option", "", false, true},
        {ui().actionToolsCrop, "Dome Master &Crop", "", false, true},
        {ui().actionHelpAbout, "&About VarnelViewer...", "", false, true},
    };
    for (const Entry& e : entries) {
        // Tracing by object name makes a failure report which action's row did not match.
        SCOPED_TRACE(e.action->objectName().toStdString());
        EXPECT_EQ(e.action->text(), QString::fromUtf8(e.text));
        // An empty string builds an empty QKeySequence, so rows with "" pass only when the action
        // has no shortcut.
        EXPECT_EQ(e.action->shortcut(), QKeySequence(QString::fromUtf8(e.shortcut)));
        EXPECT_EQ(e.action->isCheckable(), e.checkable);
        EXPECT_EQ(e.action->isEnabled(), e.enabled);
    }
    QStringList menus;
    for (QAction* a : window->menuBar()->actions())
        menus << a->text();
    // The order of the menu bar's top-level menus is checked too, not just their presence.
    EXPECT_EQ(menus, (QStringList{"&File", "&View", "&Play", "&Slides", "&Tools", "&Help"}));
    EXPECT_EQ(ui().menuCubeMap->menuAction()->text(), QStringLiteral("Cube Map"));
    // The Cube Map submenu is reached through the View menu, as its menu action.
    EXPECT_TRUE(ui().menuView->actions().contains(ui().menuCubeMap->menuAction()));

    EXPECT_EQ(window->windowTitle(), QStringLiteral("VarnelViewer"));
    // The tool bar and status bar start hidden, while the play control frame is shown.
    EXPECT_FALSE(ui().mainToolBar->isVisible());
    EXPECT_FALSE(ui().statusBar->isVisible());
    EXPECT_TRUE(ui().playControlFrame->isVisible());
    EXPECT_TRUE(ui().startButton->text().isEmpty());
    EXPECT_FALSE(ui().playButton->icon().isNull());
    EXPECT_FALSE(ui().loopCheckBox->icon().isNull());
    EXPECT_TRUE(ui().loopCheckBox->isChecked());
    EXPECT_TRUE(ui().playButton->isCheckable());
    // The slider covers 0..5000 for the whole duration. A single step of 50 is 1% of that range,
    // and a page of 500 is 10%.
    EXPECT_EQ(ui().timeSlider->maximum(), 5000);
    EXPECT_EQ(ui().timeSlider->singleStep(), 50);
    EXPECT_EQ(ui().timeSlider->pageStep(), 500);
    EXPECT_TRUE(ui().timeSlider->hasTracking());
    // This 100 ms timer drives window->timeout(), which copies the play head into the slider.
    EXPECT_EQ(window->tickTimer().interval(), 100);
    EXPECT_TRUE(window->tickTimer().isActive());
    // The overlay entries start as the renderer stands.
    EXPECT_EQ(ui().actionViewScreen->isChecked(), renderer().overlay().screenVisible());
    EXPECT_EQ(ui().actionViewMask->isChecked(), renderer().overlay().maskVisible());
    EXPECT_EQ(ui().actionViewInformation->isChecked(), renderer().showInfo());
    EXPECT_EQ(ui().actionViewTransition->isChecked(), renderer().transitionEnabled());
}

// Loads files through loadFile alone and checks the source kind chosen from the keyword after "@".
// The kind is matched without regard to case, and a name with no keyword loads as a dome master.
TEST_F(QVarnelMainWindowTest, LoadFileChoosesTheLayoutByName) {
    for (const char* face : {"front", "back", "left", "right", "top", "bottom"})
        apptest::writeImage(dir, QStringLiteral("sky@%1.png").arg(face), Qt::green);
    struct Case {
        QString name;
        wexaMedia::SourceKind kind;
    };
    const Case cases[] = {
        {QStringLiteral("sky@front.png"), wexaMedia::SourceKind::CubicImage},
        {QStringLiteral("show@DMST.png"), wexaMedia::SourceKind::DomeMasterImage},
        {QStringLiteral("city@pano.png"), wexaMedia::SourceKind::PanoramaImage},
        // Cube faces are tested first here (unlike the face kind of a name).
        {QStringLiteral("x@pano@front.png"), wexaMedia::SourceKind::CubicImage},
        {QStringLiteral("x@dmst@pano.png"), wexaMedia::SourceKind::DomeMasterImage},
        {QStringLiteral("trip@EQUI.png"), wexaMedia::SourceKind::EquirectImage},
        // The equirect keyword is looked for after the panorama's, and after the faces.
        {QStringLiteral("x@pano@equi.png"), wexaMedia::SourceKind::PanoramaImage},
        {QStringLiteral("x@dmst@equi.png"), wexaMedia::SourceKind::DomeMasterImage},
        {QStringLiteral("plain.png"), wexaMedia::SourceKind::DomeMasterImage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // The sky@ names reuse the faces written above; every other name gets a fresh red picture.
        const QString path =
            c.name.startsWith("sky@") ? dir.filePath(c.name) : apptest::writeImage(dir, c.name, Qt::red);
        window->loadFile(path);
        EXPECT_EQ(renderer().sourceKind(), c.kind);
        // The title is the renderer's file name followed by " - VarnelViewer", decoded from the
        // local 8-bit encoding.
        EXPECT_EQ(window->windowTitle(),
                  QString::fromLocal8Bit(renderer().fileName().c_str()) + QStringLiteral(" - VarnelViewer"));
        EXPECT_FALSE(renderer().fileName().empty());
        // The data directory is the picture's folder with a trailing slash.
        EXPECT_EQ(renderer().dataDirectory(), dir.path().toStdString() + "/");
    }
}

// A failed load after a good one drops the old source: the title goes back to bare, the source
// kind goes to None, and no override cursor is left set.
TEST_F(QVarnelMainWindowTest, AFailedLoadLeavesTheBareTitle) {
    ASSERT_TRUE(window->loadDomeMaster(apptest::writeImage(dir, "a.png", Qt::red)));
    EXPECT_NE(window->windowTitle(), QStringLiteral("VarnelViewer"));
    EXPECT_FALSE(window->loadDomeMaster(dir.filePath("missing.png")));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("VarnelViewer"));
    EXPECT_EQ(renderer().sourceKind(), wexaMedia::SourceKind::None);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// With every overlay and the info text hidden, the centre pixel comes from the picture alone. The
// loose thresholds allow for filtering.
TEST_F(QVarnelMainWindowTest, LoadedPictureIsDrawn) {
    renderer().overlay().setScreenVisible(false);
    renderer().overlay().setWorldVisible(false);
    renderer().overlay().setHorizonVisible(false);
    renderer().overlay().setSafeAreaVisible(false);
    renderer().overlay().setMaskVisible(false);
    renderer().setShowInfo(false);
    // The slot is called directly to put the view in dome master mode before the load.
    window->on_actionViewDomeMaster_triggered();
    ASSERT_TRUE(window->loadDomeMaster(apptest::writeImage(dir, "green.png", QColor(0, 255, 0), 64, 64)));
    const QImage frame = window->view()->grabFramebuffer();
    const QColor centre = frame.pixelColor(frame.width() / 2, frame.height() / 2);
    EXPECT_GT(centre.green(), 200);
    EXPECT_LT(centre.red(), 60);
}

// A full-sphere picture: red above the horizon (rows 0..15), blue below it (rows 16..31).
QString writeSkyAndGround(const QString& folder, const QString& name) {
    // The picture is filled blue first, and then its top 16 rows are painted red.
    QImage image(64, 32, QImage::Format_RGB888);
    image.fill(QColor(0, 0, 255));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixelColor(x, y, QColor(255, 0, 0));
    const QString path = folder + QStringLiteral("/") + name;
    // EXPECT rather than ASSERT, so a failed save is reported while the path is still returned.
    EXPECT_TRUE(image.save(path));
    return path;
}

TEST_F(QVarnelMainWindowTest, AnEquirectOpensFromTheMenuAndShowsOnlyTheSkyOnTheDome) {
    // The entry stands with the other single-layout entries of the File menu.
    const QList<QAction*> file = ui().menuFile->actions();
    ASSERT_TRUE(file.contains(ui().actionFileOpenEquirect));
    // The equirect entry must sit directly after the panorama entry.
    EXPECT_EQ(file.indexOf(ui().actionFileOpenEquirect), file.indexOf(ui().actionFileOpenPanorama) + 1);

    renderer().overlay().setScreenVisible(false);
    renderer().overlay().setWorldVisible(false);
    renderer().overlay().setHorizonVisible(false);
    renderer().overlay().setSafeAreaVisible(false);
    renderer().overlay().setMaskVisible(false);
    renderer().setShowInfo(false);
    window->on_actionViewDomeMaster_triggered();
    // Another picture is loaded first, so the menu open replaces an existing source.
    window->loadFiles({apptest::writeImage(dir, "a.png", Qt::green)});
    const QString path = writeSkyAndGround(dir.path(), "trip.png");
    // withModal fires the action and hands the file dialog it opens to the second lambda, which
    // picks the file and accepts.
    withModal([&] { ui().actionFileOpenEquirect->trigger(); },
              [&](QWidget* modal) {
                  auto* dialog = qobject_cast<QFileDialog*>(modal);
                  ASSERT_NE(dialog, nullptr);
                  dialog->selectFile(path);
                  static_cast<QDialog*>(dialog)->accept();
              });
    EXPECT_EQ(renderer().sourceKind(), wexaMedia::SourceKind::EquirectImage);
    EXPECT_NE(window->windowTitle().indexOf("trip.png"), -1);
    EXPECT_TRUE(window->slideList().isEmpty());

    // The whole dome is the upper half of the picture: the disc is red from the zenith to the
    // rim, and no blue (below the horizon) reaches it. Taken as a horizon band, its bottom
    // rows would fill the rim.
    const QImage frame = window->view()->grabFramebuffer().convertToFormat(QImage::Format_RGB888);
    // The disc is taken to be a circle whose diameter is the smaller side of the frame, centred in
    // it.
    const int side = std::min(frame.width(), frame.height());
    const QPoint centre(frame.width() / 2, frame.height() / 2);
    int red = 0, blue = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            // This is the distance from the pixel centre, hence the +0.5, as a fraction of the
            // disc radius. A pixel side/2 to the right of the centre gives r ≈ 1.
            const double r = std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y()) / (side / 2.0);
            // The outer 5% of the radius is skipped, so rim pixels do not decide the counts.
            if (r > 0.95)
                continue;
            const QColor c = frame.pixelColor(x, y);
            // Each comparison adds 1 when true. A pixel is red only when it is strongly red and
            // weakly blue.
            red += c.red() > 200 && c.blue() < 60;
            blue += c.blue() > 100;
        }
    EXPECT_EQ(blue, 0);
    // This threshold is 90% of the area of the counted disc, π(0.95·side/2)². For example, side
    // 400 gives about 0.9 × 3.14159 × 0.9025 × 40000 ≈ 102070 pixels.
    EXPECT_GT(red, static_cast<int>(0.9 * 3.14159 * 0.95 * 0.95 * side * side / 4));
}

// A drop of the first frame loads the whole numbered sequence in the layout named by "@equi".
TEST_F(QVarnelMainWindowTest, ADroppedEquirectSequencePlaysInItsLayout) {
    apptest::LowerCaseDir folder;
    for (int i = 1; i <= 3; ++i)
        apptest::writeImage(folder.path(), QStringLiteral("trip@equi#%1.png").arg(i, 4, 10, QLatin1Char('0')),
                            QColor(40 * i, 0, 0), 32, 16);
    const QString first = folder.filePath("trip@equi#0001.png");
    apptest::sendDrop(window->view(), {QUrl::fromLocalFile(first).toString()});
    EXPECT_EQ(renderer().sourceKind(), wexaMedia::SourceKind::EquirectImage);
    // A sequence has a play head: three frames at 30 a second.
    EXPECT_NEAR(renderer().duration(), 0.1, 1e-6);
    // The information text names the source kind, so the drop must reach the equirect layout.
    EXPECT_NE(renderer().informationText().find("Source: Equirectangular Image File"), std::string::npos);
}

// Two dropped files become the slide list, with index 0 loaded and titled. One dropped file later
// loads without replacing that list.
TEST_F(QVarnelMainWindowTest, DroppedFilesLoadAndBecomeTheSlideList) {
    const QString a = apptest::writeImage(dir, "a.png", Qt::red);
    const QString b = apptest::writeImage(dir, "b.png", Qt::blue);
    apptest::sendDrop(window->view(), {QUrl::fromLocalFile(a).toString(), QUrl::fromLocalFile(b).toString()});
    EXPECT_EQ(window->slideList(), (QStringList{a, b}));
    EXPECT_EQ(window->slideIndex(), 0);
    EXPECT_EQ(window->windowTitle(), QString::fromLocal8Bit(renderer().fileName().c_str()) + " - VarnelViewer");
    EXPECT_NE(window->windowTitle().indexOf("a.png"), -1);

    // One dropped file loads without touching the list.
    apptest::sendDrop(window->view(), {QUrl::fromLocalFile(b).toString()});
    EXPECT_NE(window->windowTitle().indexOf("b.png"), -1);
    // The list still holds both files, so a single drop neither adds nor rebuilds it.
    EXPECT_EQ(window->slideList().size(), 2);
}

// Opening from the menu is checked in both ways: a cancel keeps the slide list, and an accepted
// single file empties it.
TEST_F(QVarnelMainWindowTest, OpeningOneFileFromTheMenuEmptiesTheSlideList) {
    const QString a = apptest::writeImage(dir, "a.png", Qt::red);
    const QString b = apptest::writeImage(dir, "b.png", Qt::blue);
    window->loadFiles({a, b});
    ASSERT_EQ(window->slideList().size(), 2);

    // A cancelled dialog changes nothing.
    withModal([&] { window->on_actionFileOpenDomeMaster_triggered(); },
              [](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    EXPECT_EQ(window->slideList().size(), 2);

    withModal([&] { window->on_actionFileOpenDomeMaster_triggered(); },
              [&](QWidget* modal) {
                  auto* dialog = qobject_cast<QFileDialog*>(modal);
                  ASSERT_NE(dialog, nullptr);
                  // The dialog's title is checked before the file is chosen.
                  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Choose a file to open"));
                  dialog->selectFile(b);
                  static_cast<QDialog*>(dialog)->accept(); // public in QDialog
              });
    // Only the accepted single open clears the list; the load itself is checked next.
    EXPECT_TRUE(window->slideList().isEmpty());
    EXPECT_EQ(renderer().sourceKind(), wexaMedia::SourceKind::DomeMasterImage);
    EXPECT_NE(window->windowTitle().indexOf("b.png"), -1);
}

// Each view action sets the render mode, and each overlay action mirrors its check state into the
// renderer. The play controller toggle and the camera reset are checked last.
TEST_F(QVarnelMainWindowTest, ViewAndOverlayActionsSetTheRenderer) {
    const std::pair<QAction*, CubeFace> faces[] = {
        {ui().actionViewCubeFront, CubeFace::Front}, {ui().actionViewCubeBack, CubeFace::Back},
        {ui().actionViewCubeLeft, CubeFace::Left},   {ui().actionViewCubeRight, CubeFace::Right},
        {ui().actionViewCubeTop, CubeFace::Top},     {ui().actionViewCubeBottom, CubeFace::Bottom},
    };
    // Each cube face action switches to CubeFace mode and selects that face.
    for (const auto& [action, face] : faces) {
        action->trigger();
        EXPECT_EQ(renderer().renderMode(), RenderMode::CubeFace);
        EXPECT_EQ(renderer().cubeFace(), face);
    }
    ui().actionViewDomeMaster->trigger();
    EXPECT_EQ(renderer().renderMode(), RenderMode::DomeMaster);
    ui().actionViewCamera->trigger();
    EXPECT_EQ(renderer().renderMode(), RenderMode::Camera);

    const DomeOverlay& o = renderer().overlay();
    // Each pair holds a checkable action and a getter for the renderer state it should drive.
    const std::pair<QAction*, std::function<bool()>> toggles[] = {
        {ui().actionViewScreen, [&] { return o.screenVisible(); }},
        {ui().actionViewWorld, [&] { return o.worldVisible(); }},
        {ui().actionViewHorizon, [&] { return o.horizonVisible(); }},
        {ui().actionViewSafeArea, [&] { return o.safeAreaVisible(); }},
        {ui().actionViewMask, [&] { return o.maskVisible(); }},
        {ui().actionViewTransition, [&] { return renderer().transitionEnabled(); }},
        {ui().actionViewInformation, [&] { return renderer().showInfo(); }},
    };
    for (const auto& [action, state] : toggles) {
        SCOPED_TRACE(action->objectName().toStdString());
        // The action is triggered twice, so both checked and unchecked are compared and the state
        // ends where it started.
        action->trigger();
        EXPECT_EQ(state(), action->isChecked());
        action->trigger();
        EXPECT_EQ(state(), action->isChecked());
    }

    // This action hides and shows the play control frame.
    ui().actionViewPlayControler->trigger();
    EXPECT_FALSE(ui().playControlFrame->isVisible());
    ui().actionViewPlayControler->trigger();
    EXPECT_TRUE(ui().playControlFrame->isVisible());

    window->view()->renderer().setCameraAngles(10, 20, 30);
    // The reset puts both angles back to 0 and the zoom to 60.
    ui().actionViewResetCamera->trigger();
    float ax, ay, zoom;
    renderer().getCameraAngles(ax, ay, zoom);
    EXPECT_EQ(std::make_tuple(ax, ay, zoom), std::make_tuple(0.0f, 0.0f, 60.0f));
}

TEST_F(QVarnelMainWindowTest, FullScreenEntryAndAltReturn) {
    // The entry is not checkable: choosing it passes false and the window stays normal.
    ui().actionViewFullScreen->trigger();
    EXPECT_FALSE(window->isFullScreen());
    EXPECT_TRUE(window->menuBar()->isVisible());

    // The slot is called with true directly, because triggering the unchecked action only ever
    // passes false.
    window->on_actionViewFullScreen_triggered(true);
    EXPECT_TRUE(window->isFullScreen());
    EXPECT_FALSE(window->menuBar()->isVisible());
    // Alt+Return in the view returns to the normal window.
    QTest::keyClick(window->view(), Qt::Key_Return, Qt::AltModifier);
    EXPECT_FALSE(window->isFullScreen());
    EXPECT_TRUE(window->menuBar()->isVisible());
}

TEST_F(QVarnelMainWindowTest, SliderFollowsThePlayerWithAHoldOffAfterASeek) {
    // Without a player the slider stays at 0.
    ui().timeSlider->setValue(700);
    // timeout() is called directly, instead of waiting for the 100 ms tick, so each step is
    // deterministic.
    window->timeout();
    EXPECT_EQ(ui().timeSlider->value(), 0);

    apptest::LowerCaseDir seq;
    // 31 frames, seq#0000 to seq#0030, give a sequence with a player and a non-zero duration.
    for (int i = 0; i < 31; ++i)
        apptest::writeImage(seq.path(), QStringLiteral("seq#%1.png").arg(i, 4, 10, QLatin1Char('0')),
                            QColor(8 * i, 0, 0));
    ASSERT_TRUE(window->loadDomeMaster(seq.filePath("seq#0000.png")));
    wexaAnimation::Player* player = renderer().sky().player();
    ASSERT_NE(player, nullptr);
    const double duration = renderer().duration();
    ASSERT_GT(duration, 0.0);
    EXPECT_FALSE(renderer().isPlaying());

    // 2500 is half of the 5000 range, so releasing the slider seeks to half the duration.
    ui().timeSlider->setValue(2500);
    // Pressing stops the tick timer so the slider is not overwritten during a drag. Releasing
    // restarts it and sets a hold-off of two ticks.
    window->on_timeSlider_sliderPressed();
    EXPECT_FALSE(window->tickTimer().isActive());
    window->on_timeSlider_sliderReleased();
    EXPECT_TRUE(window->tickTimer().isActive());
    EXPECT_EQ(window->sliderHoldOff(), 2);
    // Seeked to half the duration, then stepped one frame because nothing plays.
    const double frame = 1.0 / player->getFrameRate();
    // The tolerance is just over one frame, enough to cover the single step after the seek.
    EXPECT_NEAR(renderer().currentTime(), duration / 2 + frame, frame * 1.01);

    {
        // Blocking signals moves the slider to 10 without a seek, so only timeout() can move it
        // back.
        const QSignalBlocker block(ui().timeSlider);
        ui().timeSlider->setValue(10);
    }
    // The two held-off ticks leave the slider alone.
    window->timeout();
    window->timeout();
    EXPECT_EQ(ui().timeSlider->value(), 10);
    window->timeout();
    // The third tick writes the play head again as currentTime / duration × 5000, truncated to an
    // int.
    EXPECT_EQ(ui().timeSlider->value(), static_cast<int>(renderer().currentTime() / duration * 5000));
}

// The menu action, play button, loop box and start button each act on the sequence's player, and
// the action and button keep the same check state.
TEST_F(QVarnelMainWindowTest, PlayControlsDriveThePlayer) {
    apptest::LowerCaseDir seq;
    for (int i = 0; i < 10; ++i)
        apptest::writeImage(seq.path(), QStringLiteral("clip#%1.png").arg(i), QColor(20 * i, 0, 0));
    ASSERT_TRUE(window->loadDomeMaster(seq.filePath("clip#0.png")));
    wexaAnimation::Player* player = renderer().sky().player();
    ASSERT_NE(player, nullptr);
    // The player starts looping, matching the loop box, which starts checked.
    EXPECT_EQ(player->getLoop(), true);

    ui().actionPlayPlayPause->trigger();
    EXPECT_TRUE(ui().playButton->isChecked());
    EXPECT_TRUE(player->isPlaying());
    ui().playButton->click();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(ui().actionPlayPlayPause->isChecked());

    ui().loopCheckBox->setChecked(false);
    EXPECT_FALSE(player->getLoop());

    // The play head is moved off zero first, so the start button's return to 0 can be seen.
    player->setTime(0.2);
    ui().startButton->click();
    EXPECT_DOUBLE_EQ(renderer().currentTime(), 0.0);
}

// The transition is switched on before the load, so the load starts a fade while the player stays
// paused.
TEST_F(QVarnelMainWindowTest, PlayControlsIgnoreTheFadeAfterALoad) {
    apptest::LowerCaseDir seq;
    for (int i = 0; i < 10; ++i)
        apptest::writeImage(seq.path(), QStringLiteral("fade#%1.png").arg(i), QColor(20 * i, 0, 0));
    ui().actionViewTransition->trigger();
    ASSERT_TRUE(renderer().transitionEnabled());
    ASSERT_TRUE(window->loadDomeMaster(seq.filePath("fade#0.png")));
    ASSERT_TRUE(renderer().isPlaying()); // the fade keeps the view redrawing...
    wexaAnimation::Player* player = renderer().sky().player();
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(player->isPlaying());
    // ...but the controls show the paused play head, and a click during the fade plays.
    EXPECT_FALSE(ui().playButton->isChecked());
    EXPECT_FALSE(ui().actionPlayPlayPause->isChecked());
    // One click starts the player even during the fade, and a second click pauses it.
    ui().playButton->click();
    EXPECT_TRUE(player->isPlaying());
    ui().playButton->click();
    EXPECT_FALSE(player->isPlaying());
}

// Here the real event loop runs, not direct timeout() calls: the view advances the play head and
// the tick timer carries it to the slider.
TEST_F(QVarnelMainWindowTest, PlayingMovesTheSliderInTheEventLoop) {
    apptest::LowerCaseDir seq;
    // 60 frames, run#00 to run#59, padded to two digits.
    for (int i = 0; i < 60; ++i)
        apptest::writeImage(seq.path(), QStringLiteral("run#%1.png").arg(i, 2, 10, QLatin1Char('0')),
                            QColor(4 * i, 0, 0));
    ASSERT_TRUE(window->loadDomeMaster(seq.filePath("run#00.png")));
    ui().playButton->click();
    ASSERT_TRUE(renderer().isPlaying());
    // The view tick advances the play head; the 100 ms tick moves the slider after it. A
    // loaded machine may take longer than the frames' own pace: wait for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return renderer().currentTime() > 0.1 && ui().timeSlider->value() > 0; }, 10000));
    EXPECT_GT(renderer().currentTime(), 0.1);
    EXPECT_GT(ui().timeSlider->value(), 0);
    // However far the play head has moved, the slider stays within its 5000 maximum.
    EXPECT_LE(ui().timeSlider->value(), 5000);
}

// The about box is checked for its window title and the opening paragraph of its text.
TEST_F(QVarnelMainWindowTest, AboutBoxNamesTheProgramAndVersion) {
    withModal([&] { ui().actionHelpAbout->trigger(); },
              [](QWidget* modal) {
                  auto* box = qobject_cast<QMessageBox*>(modal);
                  ASSERT_NE(box, nullptr);
                  EXPECT_EQ(box->windowTitle(), QStringLiteral("About VarnelViewer"));
                  EXPECT_TRUE(box->text().startsWith(
                      QStringLiteral("<p><b>VarnelViewer ver.1.1.1 (build Feb 18 2009)</b></p>")));
                  // Accepting closes the modal box, so the action that opened it can return.
                  box->accept();
              });
}

TEST_F(QVarnelMainWindowTest, ExitClosesTheWindow) {
    // Exit closes the main window, which leaves it no longer visible.
    ui().actionFileExit->trigger();
    EXPECT_FALSE(window->isVisible());
}

} // namespace
