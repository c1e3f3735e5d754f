// The crop widget on a real X window: fitting, conversions, the region states driven by
// mouse events, wheel zoom about the mouse, middle-button panning, and what it paints.
#include "tests/app/AppTestSupport.h"
#include "app/QDomeMasterCropWidget.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

constexpr double Eps = 1e-9;

class QDomeMasterCropWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        widget = std::make_unique<QDomeMasterCropWidget>();
        widget->resize(400, 300);
        widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
        ASSERT_EQ(widget->size(), QSize(400, 300));
    }

    void press(QPoint pos, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        apptest::sendMouse(widget.get(), QEvent::MouseButtonPress, pos, button, button, mods);
    }
    void move(QPoint pos, Qt::MouseButtons held = Qt::NoButton, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        apptest::sendMouse(widget.get(), QEvent::MouseMove, pos, Qt::NoButton, held, mods);
    }
    void release(QPoint pos, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        apptest::sendMouse(widget.get(), QEvent::MouseButtonRelease, pos, button, Qt::NoButton, mods);
    }
    void wheel(QPoint pos, int delta) {
        QWheelEvent event(QPointF(pos), widget->mapToGlobal(QPointF(pos)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget.get(), &event);
    }
    // A drag with the left button from a to b (modifiers held throughout).
    void drag(QPoint a, QPoint b, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        press(a, Qt::LeftButton, mods);
        move((a + b) / 2, Qt::LeftButton, mods);
        move(b, Qt::LeftButton, mods);
        release(b, Qt::LeftButton, mods);
    }
    QImage shown() {
        widget->repaint();
        return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // A 2048 x 2048 picture fitted into 400 x 300 shows as 300 x 300 from x = 50: picture
    // point (u, v) lies at widget pixel (50 + 300 u, 300 v).
    static QPoint pixelOf(double u, double v) { return QPoint(int(50 + 300 * u), int(300 * v)); }
    void loadSquare(QColor colour = QColor(0, 0, 255)) {
        ASSERT_TRUE(widget->loadImage(apptest::writeImage(dir, "square.png", colour, 2048, 2048)));
    }

    QTemporaryDir dir;
    std::unique_ptr<QDomeMasterCropWidget> widget;
};

TEST_F(QDomeMasterCropWidgetTest, FitsThePictureToTheHeightOrTheWidth) {
    struct Case {
        int width, height;
        QSize display;
        QPointF topLeft;
    };
    const Case cases[] = {
        {2048, 2048, QSize(300, 300), QPointF(50, 0)}, // taller than the widget's shape: fitted to the height
        {2048, 1024, QSize(400, 200), QPointF(0, 50)}, // wider: fitted to the width
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        ASSERT_TRUE(widget->loadImage(apptest::writeImage(dir, "fit.png", QColor(0, 0, 255), c.width, c.height)));
        EXPECT_EQ(widget->image().size(), QSize(c.width, c.height));
        EXPECT_EQ(widget->displaySize(), c.display);
        EXPECT_EQ(widget->imageToWidget(QPointF(0, 0)), c.topLeft);
        const QPointF bottomRight = widget->imageToWidget(QPointF(1, 1));
        EXPECT_DOUBLE_EQ(bottomRight.x(), c.topLeft.x() + c.display.width());
        EXPECT_DOUBLE_EQ(bottomRight.y(), c.topLeft.y() + c.display.height());
        // The widget's centre is the picture's centre at zoom 1 without pan.
        const QPointF centre = widget->widgetToImage(QPointF(200, 150));
        EXPECT_NEAR(centre.x(), 0.5, Eps);
        EXPECT_NEAR(centre.y(), 0.5, Eps);

        // Painted: black around the picture, the picture inside (away from the cross-hair
        // through the picture's top-left corner).
        const QImage image = shown();
        const int midX = int(c.topLeft.x()) + c.display.width() / 2 + 7;
        const int midY = int(c.topLeft.y()) + c.display.height() / 2 + 7;
        EXPECT_EQ(QColor(image.pixel(midX, midY)), QColor(0, 0, 255));
        if (c.topLeft.x() > 0) {
            EXPECT_EQ(QColor(image.pixel(int(c.topLeft.x()) - 5, midY)), QColor(Qt::black));
            EXPECT_EQ(QColor(image.pixel(int(c.topLeft.x()) + c.display.width() + 5, midY)), QColor(Qt::black));
            EXPECT_EQ(QColor(image.pixel(int(c.topLeft.x()) + c.display.width() - 3, midY)), QColor(0, 0, 255));
        } else {
            EXPECT_EQ(QColor(image.pixel(midX, int(c.topLeft.y()) - 5)), QColor(Qt::black));
            EXPECT_EQ(QColor(image.pixel(midX, int(c.topLeft.y()) + c.display.height() + 5)), QColor(Qt::black));
        }
    }
}

TEST_F(QDomeMasterCropWidgetTest, ConversionsAreInversesAtAnyZoomAndPan) {
    loadSquare();
    wheel(QPoint(123, 77), 120);
    wheel(QPoint(301, 211), 120);
    for (const QPointF p : {QPointF(0, 0), QPointF(0.37, 0.81), QPointF(1, 1), QPointF(-0.2, 1.3)}) {
        const QPointF back = widget->widgetToImage(widget->imageToWidget(p));
        EXPECT_NEAR(back.x(), p.x(), Eps);
        EXPECT_NEAR(back.y(), p.y(), Eps);
    }
}

TEST_F(QDomeMasterCropWidgetTest, DragsMarkTheRegionAndAModifierMakesItSquare) {
    loadSquare();
    struct Case {
        const char* name;
        QPoint from, to;
        Qt::KeyboardModifiers mods;
        QRectF rect;    // as dragged
        QRectF cropped; // as handed on
    };
    const Case cases[] = {
        {"free", pixelOf(0.1, 0.1), pixelOf(0.9, 0.5), Qt::NoModifier, {0.1, 0.1, 0.8, 0.4}, {0.1, 0.1, 0.8, 0.4}},
        {"shift", pixelOf(0.1, 0.1), pixelOf(0.9, 0.5), Qt::ShiftModifier, {0.1, 0.1, 0.8, 0.8}, {0.1, 0.1, 0.8, 0.8}},
        // Dragged up and to the left: the same rectangle is handed on, corners in order.
        {"backwards",
         pixelOf(0.9, 0.5),
         pixelOf(0.1, 0.1),
         Qt::NoModifier,
         {0.9, 0.5, -0.8, -0.4},
         {0.1, 0.1, 0.8, 0.4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        widget->clearRegion();
        drag(c.from, c.to, c.mods);
        EXPECT_EQ(widget->regionState(), QDomeMasterCropWidget::RegionSet);
        const QRectF r = widget->cropRect();
        EXPECT_NEAR(r.x(), c.rect.x(), Eps);
        EXPECT_NEAR(r.y(), c.rect.y(), Eps);
        EXPECT_NEAR(r.width(), c.rect.width(), Eps);
        EXPECT_NEAR(r.height(), c.rect.height(), Eps);
        float x, y, w, h;
        widget->getCropRegion(x, y, w, h);
        EXPECT_NEAR(x, c.cropped.x(), 1e-6);
        EXPECT_NEAR(y, c.cropped.y(), 1e-6);
        EXPECT_NEAR(w, c.cropped.width(), 1e-6);
        EXPECT_NEAR(h, c.cropped.height(), 1e-6);
    }
}

TEST_F(QDomeMasterCropWidgetTest, RegionStatesFollowTheButtons) {
    loadSquare();
    // A click without movement starts a region whose far corner follows the mouse.
    press(pixelOf(0.5, 0.5));
    release(pixelOf(0.5, 0.5));
    EXPECT_EQ(widget->regionState(), QDomeMasterCropWidget::Dragging);
    move(pixelOf(0.7, 0.6));
    EXPECT_NEAR(widget->cropRect().width(), 0.2, Eps);
    EXPECT_NEAR(widget->cropRect().height(), 0.1, Eps);
    // ... until the next left release elsewhere sets it.
    release(pixelOf(0.8, 0.9));
    EXPECT_EQ(widget->regionState(), QDomeMasterCropWidget::RegionSet);
    const QRectF set = widget->cropRect();
    EXPECT_NEAR(set.width(), 0.3, Eps);
    EXPECT_NEAR(set.height(), 0.4, Eps);

    // A set region ignores moves and further left presses.
    move(pixelOf(0.2, 0.2));
    press(pixelOf(0.3, 0.3));
    release(pixelOf(0.35, 0.35));
    EXPECT_EQ(widget->cropRect(), set);
    EXPECT_EQ(widget->regionState(), QDomeMasterCropWidget::RegionSet);

    // Right release: back to following the mouse, then no region.
    move(pixelOf(0.6, 0.7));
    release(pixelOf(0.6, 0.7), Qt::RightButton);
    EXPECT_EQ(widget->regionState(), QDomeMasterCropWidget::Dragging);
    EXPECT_NEAR(widget->cropRect().width(), 0.1, Eps);
    EXPECT_NEAR(widget->cropRect().height(), 0.2, Eps);
    release(pixelOf(0.6, 0.7), Qt::RightButton);
    EXPECT_EQ(widget->regionState(), QDomeMasterCropWidget::NoRegion);
    EXPECT_EQ(widget->cropRect(), QRectF(0, 0, 0, 0));
    // A region without area counts as the whole picture.
    float x, y, w, h;
    widget->getCropRegion(x, y, w, h);
    EXPECT_EQ(QRectF(x, y, w, h), QRectF(0, 0, 1, 1));
}

TEST_F(QDomeMasterCropWidgetTest, WheelZoomsAboutTheMouseAndNeverBelowOne) {
    loadSquare();
    const QPoint mouse(120, 90);
    const QPointF under = widget->widgetToImage(QPointF(mouse));
    const struct {
        int delta;
        float zoom;
    } steps[] = {{120, 1.25f},  {120, 1.5625f}, {120, 1.953125f}, {-120, 1.5625f},
                 {-120, 1.25f}, {-120, 1.0f},   {-120, 1.0f},     {-120, 1.0f}};
    for (const auto& step : steps) {
        wheel(mouse, step.delta);
        EXPECT_NEAR(widget->zoom(), step.zoom, 1e-6);
        EXPECT_GE(widget->zoom(), 1.0f);
        // The picture point under the mouse stays under it.
        const QPointF now = widget->widgetToImage(QPointF(mouse));
        EXPECT_NEAR(now.x(), under.x(), 1e-6);
        EXPECT_NEAR(now.y(), under.y(), 1e-6);
    }
    // A wheel event without movement (touchpad scroll begin and end) is no step.
    wheel(mouse, 0);
    EXPECT_EQ(widget->zoom(), 1.0f);
    // Held zoom keys cannot overflow the zoom.
    for (int i = 0; i < 500; ++i)
        widget->zoomAt(QPointF(mouse), 1);
    EXPECT_TRUE(std::isfinite(widget->zoom()));
    EXPECT_TRUE(std::isfinite(widget->pan().x()));
    widget->resetZoom();
    EXPECT_EQ(widget->zoom(), 1.0f);
    EXPECT_EQ(widget->pan(), QPointF(0, 0));
}

TEST_F(QDomeMasterCropWidgetTest, MiddleDragPansByTheMouseMovement) {
    loadSquare();
    press(QPoint(200, 150), Qt::MiddleButton);
    move(QPoint(215, 140), Qt::MiddleButton);
    move(QPoint(230, 120), Qt::MiddleButton);
    release(QPoint(230, 120), Qt::MiddleButton);
    EXPECT_NEAR(widget->pan().x(), 30.0 / 300, Eps);
    EXPECT_NEAR(widget->pan().y(), -30.0 / 300, Eps);
    EXPECT_EQ(widget->regionState(), QDomeMasterCropWidget::NoRegion);
    // The picture moved with the mouse: its left edge is now at x = 80.
    const QImage image = shown();
    EXPECT_EQ(QColor(image.pixel(75, 200)), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(85, 200)), QColor(0, 0, 255));
}

TEST_F(QDomeMasterCropWidgetTest, TheRegionIsDrawnAsAnEllipseUnlessItIsTheWholePicture) {
    // Over the black picture a region's fill shows red at its centre.
    struct Case {
        QRectF region;
        int state;
        bool ellipse;
    };
    const Case cases[] = {
        {{0, 0, 1, 1}, QDomeMasterCropWidget::NoRegion, false},
        {{0.25, 0.25, 0.5, 0.5}, QDomeMasterCropWidget::RegionSet, true},
        {{0, 0, 1, 0.999}, QDomeMasterCropWidget::RegionSet, true},
    };
    EXPECT_EQ(widget->image().size(), QSize(480, 480));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.region.height());
        widget->setCropRegion(float(c.region.x()), float(c.region.y()), float(c.region.width()),
                              float(c.region.height()));
        EXPECT_EQ(widget->regionState(), c.state);
        const QImage image = shown();
        const QPoint centre = widget->imageToWidget(c.region.center()).toPoint() + QPoint(6, 6);
        const QColor colour(image.pixel(centre));
        if (c.ellipse) {
            EXPECT_GT(colour.red(), 100);
            EXPECT_LT(colour.red(), 160); // half-transparent red over black
        } else {
            EXPECT_EQ(colour, QColor(Qt::black));
        }
        EXPECT_EQ(colour.green(), 0);
    }
}

TEST_F(QDomeMasterCropWidgetTest, APictureThatCannotBeReadShowsBlack) {
    loadSquare();
    for (const QString& name : {dir.filePath("missing.png"), QString(), dir.path()}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(widget->loadImage(name));
        EXPECT_TRUE(widget->fileName().isEmpty());
        EXPECT_EQ(widget->image().size(), QSize(480, 480));
        EXPECT_EQ(QColor(widget->image().pixel(240, 240)), QColor(Qt::black));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        loadSquare();
        EXPECT_EQ(widget->fileName(), dir.filePath("square.png"));
    }
}

} // namespace
