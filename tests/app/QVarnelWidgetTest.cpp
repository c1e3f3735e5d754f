// The GL view widget on a real X window: camera drags and keys with their clamps, the
// number-key viewpoints, dropped files, and the text painted over the GL picture.
#include "tests/app/AppTestSupport.h"
#include "view/QVarnelWidget.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// Drag distances are measured against these sizes: a drag across the full width turns the yaw by
// 50 degrees, and one down the full height turns the pitch by 50 (or the zoom, with the right
// button), so the cases below pick points at simple fractions of W and H.
constexpr int W = 200;
constexpr int H = 160;

// Each test gets a fresh widget shown on screen, so its GL context exists and the renderer it owns
// can be driven directly.
class QVarnelWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        widget = std::make_unique<QVarnelWidget>();
        widget->resize(W, H);
        widget->show();
        // Waiting for the window to be exposed lets the GL context be created; without it isValid
        // stays false and nothing can be painted or grabbed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
        ASSERT_TRUE(widget->isValid());
        ASSERT_EQ(widget->width(), W);
        ASSERT_EQ(widget->height(), H);
    }
    void TearDown() override { widget.reset(); }

    // Sends a press, one move and a release with the same modifiers, as a user drags; the move
    // carries no button of its own, only the held one in the buttons mask.
    void drag(Qt::MouseButton button, QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        apptest::sendMouse(widget.get(), QEvent::MouseButtonPress, from, button, button, mods);
        apptest::sendMouse(widget.get(), QEvent::MouseMove, to, Qt::NoButton, button, mods);
        apptest::sendMouse(widget.get(), QEvent::MouseButtonRelease, to, button, Qt::NoButton, mods);
    }

    void angles(float& ax, float& ay, float& zoom) const { widget->renderer().getCameraAngles(ax, ay, zoom); }

    std::unique_ptr<QVarnelWidget> widget;
};

TEST_F(QVarnelWidgetTest, DragsTurnAndZoomFromTheCameraAtThePressWithinTheirClamps) {
    struct Case {
        const char* what;
        float startX, startY, startZoom; // the camera when the button goes down
        Qt::MouseButton button;          // the button pressed
        Qt::MouseButtons held;           // all buttons held during the drag
        Qt::KeyboardModifiers mods;
        QPoint from, to;
        float angleX, angleY, zoom; // the camera after the drag
    };
    const Qt::MouseButtons both = Qt::LeftButton | Qt::RightButton;
    // Worked case: far up goes from y H to y -3H, four heights, which is -200 on a pitch of 90;
    // that gives -110, clamped to -90, and its x moves half the width, so the yaw gains 25.
    // Right-button cases apply the same 50 per height to the zoom, clamped to 5..120.
    const Case cases[] = {
        {"full height down: pitch +50",
         0,
         0,
         60,
         Qt::LeftButton,
         Qt::LeftButton,
         Qt::NoModifier,
         {100, 0},
         {100, H},
         50,
         0,
         60},
        {"pitch would reach 100: stops at 90",
         50,
         0,
         60,
         Qt::LeftButton,
         Qt::LeftButton,
         Qt::NoModifier,
         {100, 0},
         {100, H},
         90,
         0,
         60},
        {"far up: -110 stops at -90, yaw +25",
         90,
         0,
         60,
         Qt::LeftButton,
         Qt::LeftButton,
         Qt::NoModifier,
         {0, H},
         {W / 2, -3 * H},
         -90,
         25,
         60},
        {"from a turned camera: both angles add",
         -20,
         30,
         45,
         Qt::LeftButton,
         Qt::LeftButton,
         Qt::NoModifier,
         {150, 120},
         {50, 40},
         -45,
         5,
         45},
        {"Ctrl: yaw only", 10, 5, 60, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier, {0, 0}, {W, H}, 10, 55, 60},
        {"right up by the full height: zoom -50",
         0,
         0,
         60,
         Qt::RightButton,
         Qt::RightButton,
         Qt::NoModifier,
         {50, H},
         {50, 0},
         0,
         0,
         10},
        {"zoom never below 5", 0, 0, 10, Qt::RightButton, Qt::RightButton, Qt::NoModifier, {50, H}, {50, 0}, 0, 0, 5},
        {"zoom never above 120, angles kept",
         12,
         -7,
         5,
         Qt::RightButton,
         Qt::RightButton,
         Qt::NoModifier,
         {50, 0},
         {50, 4 * H},
         12,
         -7,
         120},
        {"both buttons: nothing changes", 3, 4, 60, Qt::RightButton, both, Qt::NoModifier, {0, 0}, {W, H}, 3, 4, 60},
    };
    // Each case sets the renderer's camera and then drags, so the result shows the drag starts
    // from the camera at the press, not from any value the widget held before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        widget->renderer().setCameraAngles(c.startX, c.startY, c.startZoom);
        // The press carries the pressed button and the full held set; with both buttons held the
        // drag neither turns nor zooms.
        apptest::sendMouse(widget.get(), QEvent::MouseButtonPress, c.from, c.button, c.held, c.mods);
        apptest::sendMouse(widget.get(), QEvent::MouseMove, c.to, Qt::NoButton, c.held, c.mods);
        apptest::sendMouse(widget.get(), QEvent::MouseButtonRelease, c.to, c.button, Qt::NoButton, c.mods);
        float ax, ay, zoom;
        angles(ax, ay, zoom);
        EXPECT_FLOAT_EQ(ax, c.angleX);
        EXPECT_FLOAT_EQ(ay, c.angleY);
        EXPECT_FLOAT_EQ(zoom, c.zoom);
    }
}

// Recalling a stored viewpoint must also refresh the camera a later drag starts from; otherwise
// the drag would add to the angles and zoom left by the drag before the recall.
TEST_F(QVarnelWidgetTest, DragAfterRecallingAViewpointStartsFromTheRecalledView) {
    DomeRenderer& r = widget->renderer();
    r.setCameraAngles(10.0f, 20.0f, 75.0f);
    QTest::keyClick(widget.get(), Qt::Key_1, Qt::ControlModifier); // store in slot 1
    drag(Qt::LeftButton, {0, 0}, {W / 2, H / 2});                  // move the view away: (35, 45)
    drag(Qt::RightButton, {0, 0}, {0, H / 2});                     // and the zoom: 100
    float ax, ay, zoom;
    angles(ax, ay, zoom);
    ASSERT_FLOAT_EQ(ax, 35.0f);
    ASSERT_FLOAT_EQ(ay, 45.0f);
    ASSERT_FLOAT_EQ(zoom, 100.0f);

    // Plain 1 recalls slot 1, putting back the angles and zoom 10, 20 and 75.
    QTest::keyClick(widget.get(), Qt::Key_1); // recall
    angles(ax, ay, zoom);
    ASSERT_FLOAT_EQ(ax, 10.0f);
    ASSERT_FLOAT_EQ(ay, 20.0f);

    // A fifth of the width and height: +10 on both angles, from the recalled view.
    drag(Qt::LeftButton, {0, 0}, {W / 5, H / 5});
    // W/5 is 40 px and H/5 is 32 px, each a fifth of 50 degrees: 10 + 10 and 20 + 10. The zoom
    // stays at the recalled 75, not the 100 from before.
    angles(ax, ay, zoom);
    EXPECT_FLOAT_EQ(ax, 20.0f);
    EXPECT_FLOAT_EQ(ay, 30.0f);
    EXPECT_FLOAT_EQ(zoom, 75.0f);

    QTest::keyClick(widget.get(), Qt::Key_1);
    drag(Qt::RightButton, {0, 0}, {0, H / 5}); // zoom +10 from the recalled 75
    angles(ax, ay, zoom);
    EXPECT_FLOAT_EQ(zoom, 85.0f);
    EXPECT_FLOAT_EQ(ax, 10.0f);
    EXPECT_FLOAT_EQ(ay, 20.0f);
}

// Here the recall comes while the left button is still down; the drag then goes on from the
// recalled view and from the mouse position at the recall.
TEST_F(QVarnelWidgetTest, RecallDuringADragGoesOnFromTheRecalledView) {
    DomeRenderer& r = widget->renderer();
    r.setCameraAngles(-15.0f, 40.0f, 60.0f);
    QTest::keyClick(widget.get(), Qt::Key_4, Qt::ControlModifier);
    r.setCameraAngles(0.0f, 0.0f, 60.0f);

    apptest::sendMouse(widget.get(), QEvent::MouseButtonPress, {0, 0}, Qt::LeftButton, Qt::LeftButton);
    apptest::sendMouse(widget.get(), QEvent::MouseMove, {W / 2, 0}, Qt::NoButton, Qt::LeftButton);
    float ax, ay, zoom;
    angles(ax, ay, zoom);
    ASSERT_FLOAT_EQ(ay, 25.0f);
    // The button is still held when 4 is released.
    QTest::keyClick(widget.get(), Qt::Key_4);
    // From the recall point (100, 0) to (140, 32): 40 px right adds 10 to the recalled yaw 40,
    // giving 50, and 32 px down adds 10 to the recalled pitch -15, giving -5. Counting from the
    // press at (0, 0) would give a yaw of 75 instead.
    apptest::sendMouse(widget.get(), QEvent::MouseMove, {W / 2 + W / 5, H / 5}, Qt::NoButton, Qt::LeftButton);
    apptest::sendMouse(widget.get(), QEvent::MouseButtonRelease, {W / 2 + W / 5, H / 5}, Qt::LeftButton, Qt::NoButton);
    angles(ax, ay, zoom);
    EXPECT_FLOAT_EQ(ax, -5.0f);
    EXPECT_FLOAT_EQ(ay, 50.0f);
}

// Each key is checked from the same starting camera. Plain arrows turn by 1.25 degrees, Up and
// Down on the pitch and Left and Right on the yaw. With Ctrl they move the position by the move
// speed: Up toward negative z, Left toward negative x, and PageUp and PageDown along y. Plain
// PageUp changes nothing, an extra Shift does not stop a Ctrl move, and the zoom never changes.
TEST_F(QVarnelWidgetTest, KeysTurnAndMoveTheCamera) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        float dx, dy, dz, dax, day;
    };
    const float s = 0.1f; // the renderer's move speed
    const Case cases[] = {
        {Qt::Key_Up, Qt::NoModifier, 0, 0, 0, 1.25f, 0},
        {Qt::Key_Down, Qt::NoModifier, 0, 0, 0, -1.25f, 0},
        {Qt::Key_Left, Qt::NoModifier, 0, 0, 0, 0, 1.25f},
        {Qt::Key_Right, Qt::NoModifier, 0, 0, 0, 0, -1.25f},
        {Qt::Key_PageUp, Qt::NoModifier, 0, 0, 0, 0, 0},
        {Qt::Key_Up, Qt::ControlModifier, 0, 0, -s, 0, 0},
        {Qt::Key_Down, Qt::ControlModifier, 0, 0, s, 0, 0},
        {Qt::Key_Left, Qt::ControlModifier, -s, 0, 0, 0, 0},
        {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, s, 0, 0, 0, 0},
        {Qt::Key_PageUp, Qt::ControlModifier, 0, s, 0, 0, 0},
        {Qt::Key_PageDown, Qt::ControlModifier, 0, -s, 0, 0, 0},
    };
    DomeRenderer& r = widget->renderer();
    // The expected moves assume a speed of 0.1; if the renderer's default changes, this fails
    // before every case below does.
    ASSERT_FLOAT_EQ(r.moveSpeed(), s);
    for (const Case& c : cases) {
        SCOPED_TRACE(QTest::toString(QKeySequence(c.key | c.mods)));
        r.setCameraPosition(0.2f, 0.3f, 0.4f);
        r.setCameraAngles(10.0f, 20.0f, 45.0f);
        QTest::keyClick(widget.get(), c.key, c.mods);
        float x, y, z, ax, ay, zoom;
        r.getCameraPosition(x, y, z);
        r.getCameraAngles(ax, ay, zoom);
        EXPECT_FLOAT_EQ(x, 0.2f + c.dx);
        EXPECT_FLOAT_EQ(y, 0.3f + c.dy);
        EXPECT_FLOAT_EQ(z, 0.4f + c.dz);
        EXPECT_FLOAT_EQ(ax, 10.0f + c.dax);
        EXPECT_FLOAT_EQ(ay, 20.0f + c.day);
        EXPECT_FLOAT_EQ(zoom, 45.0f);
    }
}

// Dragging stops the pitch at 90, but the Up key does not: 89.5 + 1.25 gives 90.75.
TEST_F(QVarnelWidgetTest, ArrowKeyTurnsAreNotClamped) {
    DomeRenderer& r = widget->renderer();
    r.setCameraAngles(89.5f, 0.0f, 60.0f);
    QTest::keyClick(widget.get(), Qt::Key_Up);
    float ax, ay, zoom;
    r.getCameraAngles(ax, ay, zoom);
    EXPECT_FLOAT_EQ(ax, 90.75f);
    // The key press refreshed the widget's copies: a drag starts from there.
    EXPECT_FLOAT_EQ(widget->angleX(), 90.75f);
}

// Ctrl with a digit stores the whole camera, position and angles, in the slot one below the digit,
// so Ctrl+2 fills viewpoint(1).
TEST_F(QVarnelWidgetTest, CtrlDigitStoresAndDigitRecallsAViewpoint) {
    DomeRenderer& r = widget->renderer();
    r.setCameraPosition(0.5f, -0.25f, 0.125f);
    r.setCameraAngles(12.0f, -30.0f, 75.0f);
    QTest::keyClick(widget.get(), Qt::Key_2, Qt::ControlModifier);
    const Viewpoint& v = r.viewpoint(1);
    EXPECT_FLOAT_EQ(v.x, 0.5f);
    EXPECT_FLOAT_EQ(v.y, -0.25f);
    EXPECT_FLOAT_EQ(v.z, 0.125f);
    EXPECT_FLOAT_EQ(v.angleX, 12.0f);
    EXPECT_FLOAT_EQ(v.angleY, -30.0f);
    EXPECT_FLOAT_EQ(v.zoom, 75.0f);

    widget->resetCamera();
    QTest::keyClick(widget.get(), Qt::Key_2);
    float x, y, z, ax, ay, zoom;
    r.getCameraPosition(x, y, z);
    r.getCameraAngles(ax, ay, zoom);
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_FLOAT_EQ(y, -0.25f);
    EXPECT_FLOAT_EQ(z, 0.125f);
    EXPECT_FLOAT_EQ(ax, 12.0f);
    EXPECT_FLOAT_EQ(ay, -30.0f);
    EXPECT_FLOAT_EQ(zoom, 75.0f);

    // Ctrl with another modifier recalls instead of storing; slot 5 was never stored, so
    // the camera rests just off the centre.
    QTest::keyClick(widget.get(), Qt::Key_5, Qt::ControlModifier | Qt::ShiftModifier);
    r.getCameraPosition(x, y, z);
    EXPECT_FLOAT_EQ(x, 0.0f);
    EXPECT_FLOAT_EQ(z, 0.000001f);
    // The unstored slot holds z 0, yet the camera gets z 0.000001, the same as after a reset.
    EXPECT_FLOAT_EQ(r.viewpoint(4).z, 0.0f);
}

// Reset must put back both the renderer's camera and the widget's own copies that drags start
// from.
TEST_F(QVarnelWidgetTest, ResetCameraRestoresTheDefaults) {
    drag(Qt::LeftButton, {0, 0}, {W / 2, H / 2});
    widget->renderer().setCameraPosition(1.0f, 2.0f, 3.0f);
    widget->resetCamera();
    float x, y, z, ax, ay, zoom;
    widget->renderer().getCameraPosition(x, y, z);
    widget->renderer().getCameraAngles(ax, ay, zoom);
    EXPECT_EQ(std::make_tuple(x, y, z), std::make_tuple(0.0f, 0.0f, 0.000001f));
    EXPECT_EQ(std::make_tuple(ax, ay, zoom), std::make_tuple(0.0f, 0.0f, 60.0f));
    EXPECT_EQ(std::make_tuple(widget->angleX(), widget->angleY(), widget->zoom()), std::make_tuple(0.0f, 0.0f, 60.0f));
}

// Alt+Return only leaves full screen: when not full screen it emits nothing, and in full screen it
// emits fullScreenToggled(false) once, even with Shift also held.
TEST_F(QVarnelWidgetTest, AltReturnLeavesFullScreenOnly) {
    QSignalSpy spy(widget.get(), &QVarnelWidget::fullScreenToggled);
    QTest::keyClick(widget.get(), Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(spy.count(), 0);

    widget->showFullScreen();
    ASSERT_TRUE(widget->isFullScreen());
    QTest::keyClick(widget.get(), Qt::Key_Return, Qt::AltModifier | Qt::ShiftModifier);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_FALSE(spy.at(0).at(0).toBool());
    QTest::keyClick(widget.get(), Qt::Key_Return);
    EXPECT_EQ(spy.count(), 1);
    // The keypad's Enter is not Return.
    QTest::keyClick(widget.get(), Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier);
    QTest::keyClick(widget.get(), Qt::Key_Enter, Qt::AltModifier);
    EXPECT_EQ(spy.count(), 1);
}

// Digits act on key release, and auto-repeated releases are not skipped: a release marked as
// repeated still stores with Ctrl and recalls without it.
TEST_F(QVarnelWidgetTest, AutoRepeatedDigitReleasesActToo) {
    DomeRenderer& r = widget->renderer();
    r.setCameraPosition(0.5f, 0.25f, -0.5f);
    r.setCameraAngles(5.0f, 15.0f, 40.0f);
    // Held Ctrl+3: the auto-repeated release stores the camera.
    QKeyEvent store(QEvent::KeyRelease, Qt::Key_3, Qt::ControlModifier, QStringLiteral("3"), true);
    QApplication::sendEvent(widget.get(), &store);
    EXPECT_FLOAT_EQ(r.viewpoint(2).x, 0.5f);
    EXPECT_FLOAT_EQ(r.viewpoint(2).angleY, 15.0f);

    widget->resetCamera();
    // Held 3: the auto-repeated release recalls it.
    QKeyEvent recall(QEvent::KeyRelease, Qt::Key_3, Qt::NoModifier, QStringLiteral("3"), true);
    QApplication::sendEvent(widget.get(), &recall);
    float x, y, z, ax, ay, zoom;
    r.getCameraPosition(x, y, z);
    r.getCameraAngles(ax, ay, zoom);
    EXPECT_EQ(std::make_tuple(x, y, z), std::make_tuple(0.5f, 0.25f, -0.5f));
    EXPECT_EQ(std::make_tuple(ax, ay, zoom), std::make_tuple(5.0f, 15.0f, 40.0f));
}

// One local file is reported through fileDropped with its path. Several URLs go through
// filesDropped with only the file: URLs kept, as local paths in their order.
TEST_F(QVarnelWidgetTest, DropsReportLocalFiles) {
    QSignalSpy one(widget.get(), &QVarnelWidget::fileDropped);
    QSignalSpy many(widget.get(), &QVarnelWidget::filesDropped);

    apptest::sendDrop(widget.get(), {QStringLiteral("file:///data/a.png")});
    ASSERT_EQ(one.count(), 1);
    EXPECT_EQ(one.at(0).at(0).toString(), QStringLiteral("/data/a.png"));

    // Three URLs with two of them local: filesDropped gets the two paths, and fileDropped is not
    // emitted again.
    apptest::sendDrop(widget.get(), {QStringLiteral("file:///data/a.png"), QStringLiteral("https://example.com/b.png"),
                                     QStringLiteral("file:///data/c.png")});
    ASSERT_EQ(many.count(), 1);
    EXPECT_EQ(many.at(0).at(0).toStringList(), (QStringList{"/data/a.png", "/data/c.png"}));

    // Nothing local, nothing reported.
    apptest::sendDrop(widget.get(), {QStringLiteral("https://example.com/b.png")});
    apptest::sendDrop(widget.get(), {QStringLiteral("https://example.com/b.png"), QStringLiteral("ftp://x/y.png")});
    EXPECT_EQ(one.count(), 1);
    EXPECT_EQ(many.count(), 1);
}

// Every overlay is hidden and the background is opaque blue, so only painted text can show up as
// bright pixels in the grabbed frame.
TEST_F(QVarnelWidgetTest, TextIsPaintedOverTheGlPicture) {
    DomeRenderer& r = widget->renderer();
    // The direction labels belong to the Camera mode (the viewer starts in DomeMaster).
    r.setRenderMode(RenderMode::Camera);
    DomeOverlay& o = r.overlay();
    o.setScreenVisible(false);
    o.setWorldVisible(false);
    o.setHorizonVisible(false);
    o.setSafeAreaVisible(false);
    o.setMaskVisible(false);
    r.setBackgroundColor(0.0f, 0.0f, 1.0f);
    r.setBackgroundAlpha(1.0f);

    r.setShowInfo(true);
    QImage shown = widget->grabFramebuffer();
    ASSERT_FALSE(shown.isNull());
    // Away from the texts the GL clear colour shows.
    const QColor corner = shown.pixelColor(W - 3, H - 3);
    EXPECT_EQ(corner.blue(), 255);
    EXPECT_EQ(corner.red(), 0);
    // The information lines start at x 16, base line 24 + 12 i.
    const QRect infoArea(14, 10, 150, 60);
    EXPECT_GT(apptest::countBrightPixels(shown, infoArea), 20);
    // The direction label in front of the camera.
    ASSERT_FALSE(r.screenLabels().empty());
    const ScreenLabel& front = r.screenLabels().front();
    EXPECT_EQ(front.text, "Front");
    // The box spans 40 px right of the label's anchor and 12 px above it to 2 px below, where text
    // with its baseline at the anchor falls.
    EXPECT_GT(apptest::countBrightPixels(shown, QRect(int(front.x), int(front.y) - 12, 40, 14)), 5);

    r.setShowInfo(false);
    const QImage hidden = widget->grabFramebuffer();
    EXPECT_EQ(apptest::countBrightPixels(hidden, infoArea), 0);
    // With info off the whole frame has no bright pixel, so the direction labels go as well as the
    // information lines.
    EXPECT_EQ(apptest::countBrightPixels(hidden, hidden.rect()), 0);
}

// The expected information lines are drawn with QPainter onto a black image, in the widget's font
// at the same positions, and compared with the grabbed frame pixel by pixel.
TEST_F(QVarnelWidgetTest, InformationTextLooksAsQPainterDrawsIt) {
    // The GL state the renderer works with (tight pixel rows) must not garble the glyphs.
    DomeRenderer& r = widget->renderer();
    DomeOverlay& o = r.overlay();
    o.setScreenVisible(false);
    o.setWorldVisible(false);
    o.setHorizonVisible(false);
    o.setSafeAreaVisible(false);
    o.setMaskVisible(false);
    r.setBackgroundAlpha(1.0f);
    r.setRenderMode(RenderMode::DomeMaster); // no direction labels
    r.setShowInfo(true);
    const QImage shown = widget->grabFramebuffer().convertToFormat(QImage::Format_RGB32);

    QImage expected(shown.size(), QImage::Format_RGB32);
    expected.fill(Qt::black);
    {
        QPainter painter(&expected);
        painter.setPen(Qt::white);
        painter.setFont(widget->font());
        const QStringList lines = QString::fromStdString(r.informationText()).split('\n');
        for (int i = 0; i < lines.size(); ++i)
            painter.drawText(QPoint(16, 24 + 12 * i), lines.at(i));
    }
    // lit counts pixels bright in either image, and wrong counts those whose grey levels differ by
    // more than half the range. Rows 0 to 69 cover the lines with baselines 24, 36, 48 and 60.
    int lit = 0;
    int wrong = 0;
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < W; ++x) {
            const int a = qGray(shown.pixel(x, y));
            const int b = qGray(expected.pixel(x, y));
            if (a > 128 || b > 128)
                ++lit;
            if (std::abs(a - b) > 128)
                ++wrong;
        }
    ASSERT_GT(lit, 100);
    // Fewer than a tenth of the lit pixels may differ; the check on lit before it makes sure
    // enough text was drawn for the ratio to mean something.
    EXPECT_LT(wrong, lit / 10) << "lit " << lit << " wrong " << wrong;
}

// A widget never shown has no GL context: isValid is false and the tick timer has not started, yet
// resetCamera and destruction must still work.
TEST(QVarnelWidgetLifetime, AWidgetNeverShownIsDestroyedCleanly) {
    auto widget = std::make_unique<QVarnelWidget>();
    EXPECT_FALSE(widget->isValid());
    EXPECT_FALSE(widget->tickTimer().isActive());
    widget->resetCamera();
    widget.reset();
}

// Once shown, the tick timer runs with interval 0, firing on each pass of the event loop; qWait
// keeps the loop running for 20 ms so several ticks happen.
TEST_F(QVarnelWidgetTest, TheViewTickRunsOnceTheContextExists) {
    EXPECT_TRUE(widget->tickTimer().isActive());
    EXPECT_EQ(widget->tickTimer().interval(), 0);
    // A few ticks run without anything playing.
    QTest::qWait(20);
    EXPECT_FALSE(widget->renderer().isPlaying());
}

} // namespace
