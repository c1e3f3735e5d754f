// The Sliced view in the real main window: the frame drawn through this host's projector
// correction files (distortion map, blend map, camera matrix file) in a temporary program
// folder, read back from the window and compared with the Camera view of the same sky.
#include "tests/app/AppTestSupport.h"
#include "tests/support/DistortionMapPixel.h"
#include "view/DomeRenderer.h"
#include "app/QVarnelMainWindow.h"
#include "view/OffscreenRender.h"
#include "view/QVarnelWidget.h"
#include "view/RenderMode.h"
#include "tovk/tovk.h"
#include "ui_QVarnelMainWindow.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

constexpr int W = 240;
constexpr int H = 160;

QString thisHost() {
    char name[257] = {};
    ::gethostname(name, sizeof name - 1);
    return QString::fromLocal8Bit(name);
}

// A dome master whose colour turns with the azimuth and darkens towards the zenith: smooth
// everywhere and different on the left and the right of every view.
QString writeSky(const QString& folder) {
    const int size = 256;
    QImage image(size, size, QImage::Format_RGB888);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double dx = (x + 0.5) / size - 0.5, dy = (y + 0.5) / size - 0.5;
            const double azimuth = std::atan2(dy, dx);
            const double radius = std::min(1.0, 2.0 * std::hypot(dx, dy));
            const int hue = static_cast<int>((azimuth + M_PI) / (2.0 * M_PI) * 359.0);
            image.setPixelColor(x, y, QColor::fromHsv(hue, 255, static_cast<int>(80 + 175 * radius)));
        }
    }
    const QString path = folder + "/sky.png";
    image.save(path);
    return path;
}

// A distortion map of the window's size that shows each output point the rendered point
// mirrored left to right.
void writeMirrorMap(const QString& path) {
    QImage map(W, H, QImage::Format_RGB888);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            unsigned char rgb[3];
            encodeMapPixel(1.0 - (x + 0.5) / W, (y + 0.5) / H, rgb);
            map.setPixelColor(x, y, QColor(rgb[0], rgb[1], rgb[2]));
        }
    }
    ASSERT_TRUE(map.save(path));
}

void writeGreyMap(const QString& path, int grey) {
    QImage map(16, 16, QImage::Format_RGB888);
    map.fill(QColor(grey, grey, grey));
    ASSERT_TRUE(map.save(path));
}

void writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// How two pictures differ after mapping: the largest channel difference over the picture
// away from its outermost pixels, with the worst fraction of a percent left out (edges of
// the sphere's facets fall on slightly different pixels after the resampling).
int difference(const QImage& actual, const QImage& reference,
               const std::function<QColor(const QImage&, int, int)>& expectedAt, int xFrom = 2, int xTo = W - 2) {
    std::vector<int> diffs;
    for (int y = 2; y < H - 2; ++y) {
        for (int x = xFrom; x < xTo; ++x) {
            const QColor a = actual.pixelColor(x, y);
            const QColor e = expectedAt(reference, x, y);
            diffs.push_back(std::max(
                {std::abs(a.red() - e.red()), std::abs(a.green() - e.green()), std::abs(a.blue() - e.blue())}));
        }
    }
    std::sort(diffs.begin(), diffs.end());
    return diffs[diffs.size() * 995 / 1000];
}

QColor same(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

class SlicedViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(programFolder.isValid());
        ASSERT_TRUE(QDir(programFolder.path()).mkpath("correction"));
        ASSERT_FALSE(host.isEmpty());
        sky = writeSky(programFolder.path());
    }
    void TearDown() override { window.reset(); }

    QString correctionFile(const QString& pattern) const {
        return programFolder.path() + "/correction/" + pattern.arg(host);
    }

    // A main window on the program folder, showing the sky with nothing drawn over it.
    void openWindow() {
        window = std::make_unique<QVarnelMainWindow>();
        DomeRenderer& r = window->renderer();
        r.setProgramFolder(programFolder.path().toLocal8Bit().toStdString());
        r.overlay().setScreenVisible(false);
        r.overlay().setWorldVisible(false);
        r.overlay().setHorizonVisible(false);
        r.overlay().setSafeAreaVisible(false);
        r.overlay().setMaskVisible(false);
        r.setShowInfo(false);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->view()->setFixedSize(W, H);
        QTest::qWait(20);
        ASSERT_TRUE(window->view()->isValid());
        ASSERT_TRUE(window->loadDomeMaster(sky));
    }

    QImage frame() {
        QImage image = window->view()->grabFramebuffer().convertToFormat(QImage::Format_RGB888);
        EXPECT_EQ(image.width(), W);
        EXPECT_EQ(image.height(), H);
        return image;
    }
    QImage cameraFrame() {
        window->form().actionViewCamera->trigger();
        return frame();
    }
    QImage slicedFrame() {
        window->form().actionViewSliced->trigger();
        return frame();
    }

    QTemporaryDir programFolder;
    const QString host = thisHost();
    QString sky;
    std::unique_ptr<QVarnelMainWindow> window;
};

TEST_F(SlicedViewTest, ThisHostsMapsMirrorAndHalveTheCameraPicture) {
    writeMirrorMap(correctionFile("distort_%1.png"));
    writeGreyMap(correctionFile("blend_%1.png"), 128);
    openWindow();
    ASSERT_TRUE(window->form().actionViewSliced->isEnabled());
    const QImage camera = cameraFrame();
    const QImage sliced = slicedFrame();
    ASSERT_TRUE(window->renderer().correction().isReady());
    tovkBindCompositor(0, window->renderer().correction().compositorId());
    EXPECT_EQ(tovkGetEffectMode(), TOVK_EFFECT_DISTORTION);
    EXPECT_EQ(tovkGetBufferType(), TOVK_RTT_PBUFFER_RTT);
    EXPECT_EQ(tovkGetBufferWidth(), 2048);
    EXPECT_EQ(tovkIsEnabled(TOVK_MESH_DISTORTION), 0);
    EXPECT_EQ(tovkIsEnabled(TOVK_ANTIALIAS_DISTORTION), 1);
    const auto mirroredHalf = [](const QImage& image, int x, int y) {
        const QColor c = image.pixelColor(W - 1 - x, y);
        return QColor(c.red() * 128 / 255, c.green() * 128 / 255, c.blue() * 128 / 255);
    };
    EXPECT_LE(difference(sliced, camera, mirroredHalf), 12);
    // Not the camera picture itself: the check above tells the two apart.
    EXPECT_GT(difference(sliced, camera, same), 40);
}

// Save As Image of the Sliced view: drawn off-screen at a size of its own, the picture is
// corrected as on screen.
TEST_F(SlicedViewTest, TheSlicedViewSavedOffScreenIsCorrectedAtItsOwnSize) {
    writeMirrorMap(correctionFile("distort_%1.png"));
    writeGreyMap(correctionFile("blend_%1.png"), 128);
    openWindow();
    slicedFrame();
    const int width = 2 * W, height = 2 * H;
    auto offscreenFrame = [&](RenderMode mode) {
        QVarnelWidget& view = *window->view();
        view.makeCurrent();
        DomeRenderer& r = window->renderer();
        r.setRenderMode(mode);
        OffscreenRender offscreen;
        OffscreenPicture picture;
        EXPECT_TRUE(offscreen.render(r, width, height, false, picture)) << offscreen.error();
        offscreen = OffscreenRender();
        view.doneCurrent();
        QImage image(picture.rgba.data(), picture.width, picture.height, picture.width * 4, QImage::Format_RGBA8888);
        return image.convertToFormat(QImage::Format_RGB888);
    };
    const QImage camera = offscreenFrame(RenderMode::Camera);
    const QImage sliced = offscreenFrame(RenderMode::Sliced);
    ASSERT_EQ(sliced.size(), QSize(width, height));
    // As in the window: the worst half percent of pixels left out (facet edges).
    const auto worst = [&](bool mirrored, int scale) {
        std::vector<int> diffs;
        for (int y = 4; y < height - 4; ++y)
            for (int x = 4; x < width - 4; ++x) {
                const QColor a = sliced.pixelColor(x, y);
                const QColor c = camera.pixelColor(mirrored ? width - 1 - x : x, y);
                diffs.push_back(
                    std::max({std::abs(a.red() - c.red() * scale / 255), std::abs(a.green() - c.green() * scale / 255),
                              std::abs(a.blue() - c.blue() * scale / 255)}));
            }
        std::sort(diffs.begin(), diffs.end());
        return diffs[diffs.size() * 995 / 1000];
    };
    EXPECT_LE(worst(true, 128), 12);
    EXPECT_GT(worst(false, 255), 40);
}

TEST_F(SlicedViewTest, WithoutCorrectionFilesTheSliceIsTheUncorrectedCameraPicture) {
    openWindow();
    const QImage camera = cameraFrame();
    const QImage sliced = slicedFrame();
    tovkBindCompositor(0, window->renderer().correction().compositorId());
    EXPECT_EQ(tovkGetEffectMode(), 0u);
    EXPECT_LE(difference(sliced, camera, same), 1);
}

TEST_F(SlicedViewTest, SelectingSlicedAgainKeepsTheOneCompositor) {
    writeMirrorMap(correctionFile("distort_%1.png"));
    openWindow();
    const QImage first = slicedFrame();
    const unsigned int id = window->renderer().correction().compositorId();
    EXPECT_EQ(tovkIsCompositor(id), 1);
    cameraFrame();
    const QImage again = slicedFrame();
    window->form().actionViewSliced->trigger();
    frame();
    EXPECT_EQ(window->renderer().correction().compositorId(), id);
    EXPECT_EQ(tovkIsCompositor(id + 1), 0) << "a second compositor was made";
    EXPECT_LE(difference(again, first, same), 1);
}

TEST_F(SlicedViewTest, AProjectionMatrixFromTheCameraFileMovesThePictureWithoutAMap) {
    // The camera's own frustum (near 0.01, inside the dome), shifted right by a quarter of
    // its width: the picture moves left by a quarter of the window.
    const double top = 0.01 * std::tan(30.0 * M_PI / 180.0);
    const double right = top * W / H;
    const double shift = 2.0 * right / 4.0;
    const QString lens = QStringLiteral("Lens\nFrustum %1 %2 %3 %4 0.01 100\n")
                             .arg(-right + shift, 0, 'g', 10)
                             .arg(right + shift, 0, 'g', 10)
                             .arg(-top, 0, 'g', 10)
                             .arg(top, 0, 'g', 10);
    writeText(correctionFile("camera_%1.cfg"), lens.toLatin1());
    openWindow();
    const QImage camera = cameraFrame();
    const QImage sliced = slicedFrame();
    tovkBindCompositor(0, window->renderer().correction().compositorId());
    EXPECT_EQ(tovkGetEffectMode(), 0u);
    EXPECT_EQ(tovkIsEnabled(TOVK_PROJECTION_MATRIX), 1);
    EXPECT_EQ(tovkIsEnabled(TOVK_MODELVIEW_MATRIX), 0);
    const auto movedLeft = [](const QImage& image, int x, int y) { return image.pixelColor(x + W / 4, y); };
    EXPECT_LE(difference(sliced, camera, movedLeft, 2, W - W / 4), 3);
    EXPECT_GT(difference(sliced, camera, same), 40);
    // Back in the Camera view the correction's matrices are gone.
    EXPECT_LE(difference(cameraFrame(), camera, same), 0);
}

TEST_F(SlicedViewTest, DamagedCorrectionFilesLeaveThePictureUncorrected) {
    struct Case {
        const char* what;
        QByteArray distortion; // empty: a mirror map
        QByteArray blend;      // empty: a half-grey map
        QByteArray camera;     // written as it stands; empty: no file
        bool mirrored;
        bool halved;
    };
    const Case cases[] = {
        {"a distortion map that is not an image", "not a picture", "", "", false, false},
        {"a blend map that is not an image", "", "not a picture", "", true, false},
        {"a matrix file of garbage", "", "", "offset Offset, lens, 12 34 \x01\x02 -- Lens:", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.distortion.isEmpty())
            writeMirrorMap(correctionFile("distort_%1.png"));
        else
            writeText(correctionFile("distort_%1.png"), c.distortion);
        if (c.blend.isEmpty())
            writeGreyMap(correctionFile("blend_%1.png"), 128);
        else
            writeText(correctionFile("blend_%1.png"), c.blend);
        QFile::remove(correctionFile("camera_%1.cfg"));
        if (!c.camera.isEmpty())
            writeText(correctionFile("camera_%1.cfg"), c.camera);

        openWindow();
        const QImage camera = cameraFrame();
        const QImage sliced = slicedFrame();
        const int scale = c.halved ? 128 : 255;
        const bool mirrored = c.mirrored;
        const auto expected = [scale, mirrored](const QImage& image, int x, int y) {
            const QColor p = image.pixelColor(mirrored ? W - 1 - x : x, y);
            return QColor(p.red() * scale / 255, p.green() * scale / 255, p.blue() * scale / 255);
        };
        EXPECT_LE(difference(sliced, camera, expected), 12);
        window.reset();
    }
}

} // namespace
