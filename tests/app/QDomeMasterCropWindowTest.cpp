// The crop tool's window on a real X window, and the main window's use of it: Tools/Crop
// shows the current dome master, and an applied region crops the picture in the GL view.
#include "tests/app/AppTestSupport.h"
#include "app/QDomeMasterCropWindow.h"
#include "app/QVarnelMainWindow.h"
#include "view/DomeRenderer.h"
#include "view/QVarnelWidget.h"
#include "ui_QDomeMasterCropWindow.h"
#include "ui_QVarnelMainWindow.h"
#include "tests/app/MainWindowSupport.h"

#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

TEST(QDomeMasterCropWindowTest, FormHoldsTheMenusActionsAndShortcuts) {
    QDomeMasterCropWindow window;
    Ui::QDomeMasterCropWindow& ui = window.form();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Dome Master Crop"));
    EXPECT_EQ(window.size(), QSize(375, 306));
    EXPECT_EQ(window.centralWidget(), window.cropWidget());
    EXPECT_TRUE(window.cropWidget()->hasMouseTracking());
    EXPECT_NE(window.findChild<QStatusBar*>(), nullptr);

    QStringList menus;
    for (QAction* action : window.menuBar()->actions())
        menus << action->text();
    EXPECT_EQ(menus, (QStringList{"&File", "&Selection", "&View"}));

    struct Entry {
        QMenu* menu;
        QAction* action;
        const char* text;
        const char* shortcut;
    };
    const Entry entries[] = {
        {ui.menuFile, ui.actionFileApply, "&Apply Crop Region", ""},
        {ui.menuFile, ui.actionFileClose, "&Close", "Ctrl+Q"},
        {ui.menuSelection, ui.actionSelectionClear, "&Clear Selection", "Del"},
        {ui.menuView, ui.actionViewZoomIn, "Zoom &In", "PgUp"},
        {ui.menuView, ui.actionViewZoomOut, "Zoom &Out", "PgDown"},
        {ui.menuView, ui.actionViewZoomReset, "Zoom &Reset", "Home"},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.text);
        EXPECT_EQ(e.action->text(), QString::fromUtf8(e.text));
        EXPECT_EQ(e.action->shortcut(), QKeySequence(QString::fromUtf8(e.shortcut)));
        EXPECT_TRUE(e.menu->actions().contains(e.action));
    }
    // Close comes after a separator.
    const QList<QAction*> file = ui.menuFile->actions();
    ASSERT_EQ(file.size(), 3);
    EXPECT_TRUE(file.at(1)->isSeparator());
}

TEST(QDomeMasterCropWindowTest, ActionsZoomClearApplyAndClose) {
    QDomeMasterCropWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QDomeMasterCropWidget* widget = window.cropWidget();
    Ui::QDomeMasterCropWindow& ui = window.form();

    ui.actionViewZoomIn->trigger();
    EXPECT_FLOAT_EQ(widget->zoom(), 1.25f);
    ui.actionViewZoomIn->trigger();
    ui.actionViewZoomOut->trigger();
    EXPECT_FLOAT_EQ(widget->zoom(), 1.25f);
    ui.actionViewZoomReset->trigger();
    EXPECT_EQ(widget->zoom(), 1.0f);
    EXPECT_EQ(widget->pan(), QPointF(0, 0));

    // Apply with no region hands on the whole picture.
    QSignalSpy applied(&window, &QDomeMasterCropWindow::cropRegionChanged);
    ui.actionFileApply->trigger();
    EXPECT_EQ(applied.count(), 1);
    float x, y, w, h;
    window.getCropRegion(x, y, w, h);
    EXPECT_EQ(QRectF(x, y, w, h), QRectF(0, 0, 1, 1));

    window.setCropRegion(0.1f, 0.2f, 0.3f, 0.4f);
    window.getCropRegion(x, y, w, h);
    EXPECT_EQ(QRectF(x, y, w, h), QRectF(0.1f, 0.2f, 0.3f, 0.4f));
    ui.actionSelectionClear->trigger();
    EXPECT_EQ(widget->regionState(), QDomeMasterCropWidget::NoRegion);
    window.getCropRegion(x, y, w, h);
    EXPECT_EQ(QRectF(x, y, w, h), QRectF(0, 0, 1, 1));

    ui.actionFileClose->trigger();
    EXPECT_FALSE(window.isVisible());
}

// The main window with its crop tool.
class MainWindowCropTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(apptest::openMainWindow(window));
    }
    void TearDown() override { window.reset(); }

    DomeRenderer& renderer() { return window->renderer(); }
    QDomeMasterCropWindow& crop() { return window->cropWindow(); }

    // A 256 x 256 dome master in four quadrants: red, green (top), blue, white (bottom).
    QString writeQuadrants() {
        QImage image(256, 256, QImage::Format_RGB888);
        QPainter painter(&image);
        painter.fillRect(0, 0, 128, 128, QColor(255, 0, 0));
        painter.fillRect(128, 0, 128, 128, QColor(0, 255, 0));
        painter.fillRect(0, 128, 128, 128, QColor(0, 0, 255));
        painter.fillRect(128, 128, 128, 128, QColor(255, 255, 255));
        painter.end();
        const QString path = dir.filePath("quadrants.png");
        image.save(path);
        return path;
    }

    // The view's colours at four points around its centre, one in each quadrant of the disc.
    std::set<QRgb> quadrantColours() {
        const QImage frame = window->view()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        const int cx = frame.width() / 2;
        const int cy = frame.height() / 2;
        const int d = std::min(frame.width(), frame.height()) / 6;
        std::set<QRgb> colours;
        for (const QPoint p :
             {QPoint(cx - d, cy - d), QPoint(cx + d, cy - d), QPoint(cx - d, cy + d), QPoint(cx + d, cy + d)}) {
            const QColor c = frame.pixelColor(p);
            // Snap to full channels: the quadrants are pure colours.
            colours.insert(qRgb(c.red() > 127 ? 255 : 0, c.green() > 127 ? 255 : 0, c.blue() > 127 ? 255 : 0));
        }
        return colours;
    }

    QTemporaryDir dir;
    std::unique_ptr<QVarnelMainWindow> window;
};

TEST_F(MainWindowCropTest, ToolsCropShowsTheCurrentDomeMasterPicture) {
    QAction* tools = window->form().actionToolsCrop;
    EXPECT_TRUE(tools->isEnabled());
    EXPECT_FALSE(crop().isVisible());

    const QString dome = apptest::writeImage(dir, "dome.png", Qt::red, 64, 64);
    ASSERT_TRUE(window->loadDomeMaster(dome));
    tools->trigger();
    EXPECT_TRUE(crop().isVisible());
    EXPECT_EQ(crop().cropWidget()->fileName(), dome);
    EXPECT_EQ(crop().cropWidget()->image().size(), QSize(64, 64));

    // While it is open it follows what the view opens; other layouts are not cropped.
    ASSERT_TRUE(window->loadPanorama(apptest::writeImage(dir, "pano.png", Qt::green, 64, 32)));
    EXPECT_TRUE(crop().cropWidget()->fileName().isEmpty());
    const QString other = apptest::writeImage(dir, "other.png", Qt::blue, 32, 32);
    ASSERT_TRUE(window->loadDomeMaster(other));
    EXPECT_EQ(crop().cropWidget()->fileName(), other);

    // Closed and opened again over a panorama: the black picture, not the stale dome master.
    crop().close();
    ASSERT_TRUE(window->loadPanorama(dir.filePath("pano.png")));
    tools->trigger();
    EXPECT_TRUE(crop().cropWidget()->fileName().isEmpty());

    // Closing the main window closes the tool with it.
    window->close();
    EXPECT_FALSE(crop().isVisible());
}

TEST_F(MainWindowCropTest, AnAppliedRegionCropsThePictureInTheView) {
    DomeOverlay& overlay = renderer().overlay();
    overlay.setScreenVisible(false);
    overlay.setWorldVisible(false);
    overlay.setHorizonVisible(false);
    overlay.setSafeAreaVisible(false);
    overlay.setMaskVisible(false);
    renderer().setShowInfo(false);
    renderer().setBackgroundColor(0, 0, 0);
    window->form().actionViewDomeMaster->trigger();
    ASSERT_TRUE(window->loadDomeMaster(writeQuadrants()));
    const std::set<QRgb> all{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
    EXPECT_EQ(quadrantColours(), all);

    // Mark the lower-right quadrant with the mouse and apply it.
    window->form().actionToolsCrop->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&crop()));
    QDomeMasterCropWidget* widget = crop().cropWidget();
    const QPoint from = widget->imageToWidget(QPointF(0.5, 0.5)).toPoint();
    const QPoint to = widget->imageToWidget(QPointF(1.0, 1.0)).toPoint();
    apptest::sendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    apptest::sendMouse(widget, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    apptest::sendMouse(widget, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    crop().form().actionFileApply->trigger();

    float x, y, w, h;
    renderer().getDomeMasterCrop(x, y, w, h);
    const double pixel = 1.0 / widget->displaySize().width();
    EXPECT_NEAR(x, 0.5, pixel);
    EXPECT_NEAR(y, 0.5, pixel);
    EXPECT_NEAR(w, 0.5, 2 * pixel);
    EXPECT_NEAR(h, 0.5, 2 * pixel);
    // The whole disc now shows the white quadrant.
    EXPECT_EQ(quadrantColours(), (std::set<QRgb>{qRgb(255, 255, 255)}));

    // Clearing the selection and applying shows the whole picture again.
    crop().form().actionSelectionClear->trigger();
    crop().form().actionFileApply->trigger();
    renderer().getDomeMasterCrop(x, y, w, h);
    EXPECT_EQ(QRectF(x, y, w, h), QRectF(0, 0, 1, 1));
    EXPECT_EQ(quadrantColours(), all);
}

} // namespace
