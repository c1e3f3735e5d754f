/*
 * Helpers shared by the application tests, all acting on real widgets within the running
 * QApplication. withModal answers a modal dialog by polling for it with a timer while the caller's
 * own code runs the dialog's event loop. LowerCaseDir makes a numbered folder under /tmp and
 * removes it again. The writeImage overloads save images filled with one colour. sendMouse and
 * sendDrop deliver synthetic events synchronously through QApplication::sendEvent, and
 * countBrightPixels counts near-white pixels in a region of a grabbed image.
 */
#include "tests/app/AppTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

namespace apptest {

void withModal(const std::function<void()>& act, const std::function<void(QWidget*)>& answer) {
    bool answered = false;
    QTimer poll;
    // The timer fires only while an event loop runs, which here is the modal dialog's loop inside
    // act.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (answered)
            return;
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // The flag is set and the timer stopped before answer runs, so a tick that arrives
            // while answer is still working cannot answer a second time.
            answered = true;
            poll.stop();
            answer(modal);
        }
    });
    poll.start(10);
    act();
    poll.stop();
    EXPECT_TRUE(answered) << "no modal dialog showed";
}

LowerCaseDir::LowerCaseDir() {
    static int counter = 0;
    // The pid and the counter keep folders apart between processes and between objects of one
    // process: pid 4321 gives /tmp/varnel-app-test-4321-1, then -2. The literal path stays lower
    // case.
    path_ = QStringLiteral("/tmp/varnel-app-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    // Clears whatever a previous process with the same pid left behind.
    QDir(path_).removeRecursively();
    QDir().mkpath(path_);
}

LowerCaseDir::~LowerCaseDir() {
    QDir(path_).removeRecursively();
}

QString LowerCaseDir::filePath(const QString& name) const {
    return path_ + QLatin1Char('/') + name;
}

QString writeImage(const QString& folder, const QString& name, QColor colour, int width, int height) {
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(colour);
    const QString path = folder + QLatin1Char('/') + name;
    image.save(path);
    return path;
}

QString writeImage(const QTemporaryDir& dir, const QString& name, QColor colour, int width, int height) {
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(colour);
    const QString path = dir.filePath(name);
    image.save(path);
    return path;
}

void sendMouse(QWidget* widget, int type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers) {
    // The global position is mapped from the widget, so handlers that read either coordinate see
    // the same point.
    QMouseEvent event(static_cast<QEvent::Type>(type), QPointF(pos), widget->mapToGlobal(QPointF(pos)), button, buttons,
                      modifiers);
    QApplication::sendEvent(widget, &event);
}

void sendDrop(QWidget* widget, const QStringList& urls) {
    QMimeData data;
    QList<QUrl> list;
    for (const QString& u : urls)
        list << QUrl(u);
    data.setUrls(list);
    // For a widget of 240 by 200 the drop lands at (120, 100).
    const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
    // The drag-enter goes first, as in a real drag, and only then the drop at the same point.
    QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &drop);
}

int countBrightPixels(const QImage& image, const QRect& rect, int min) {
    int n = 0;
    // Clipping to the image keeps pixelColor inside its bounds; a rectangle wholly outside gives
    // an empty area and a count of 0. QRect's right and bottom are inclusive, hence the <= in the
    // loops.
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // All three channels must reach min, so with the default 200 a pure red pixel (255, 0,
            // 0) does not count.
            if (c.red() >= min && c.green() >= min && c.blue() >= min)
                ++n;
        }
    return n;
}

} // namespace apptest
