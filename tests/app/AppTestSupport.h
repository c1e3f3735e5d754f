#pragma once
// Shared helpers of the application tests: picture files written into a temporary folder,
// and synthetic input events sent to real widgets.
#include <QApplication>
#include <QColor>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

class QWidget;

namespace apptest {

// A fresh temporary folder whose whole path is lower case (sequence names are matched
// lower-cased on disk), removed with its contents when the object goes.
class LowerCaseDir {
public:
    LowerCaseDir();
    ~LowerCaseDir();
    LowerCaseDir(const LowerCaseDir&) = delete;
    LowerCaseDir& operator=(const LowerCaseDir&) = delete;
    QString filePath(const QString& name) const;
    const QString& path() const { return path_; }

private:
    QString path_;
};

// Writes a width x height image into the folder (format by suffix), filled with colour.
QString writeImage(const QString& folder, const QString& name, QColor colour, int width = 16, int height = 16);

// Writes a width x height PNG (or any format the suffix names) filled with colour.
QString writeImage(const QTemporaryDir& dir, const QString& name, QColor colour, int width = 32, int height = 32);

// Sends one mouse event (press, move or release) at pos with the given buttons held.
void sendMouse(QWidget* widget, int type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Sends a drag-enter and a drop of these URLs at the widget's centre.
void sendDrop(QWidget* widget, const QStringList& urls);

// Runs act (which opens a modal dialog and returns once it is closed) while answering the
// first modal dialog that shows with answer; a test failure when none showed.
void withModal(const std::function<void()>& act, const std::function<void(QWidget*)>& answer);

// Calls answer with the modal dialog of type T once it shows, and again each second while
// that dialog stays up: an answer given while the dialog is still on its way up (before its
// event loop runs) would otherwise be lost on a busy machine. Gives up after two minutes.
template <typename T>
void whenModal(std::function<void(T*)> answer) {
    auto* timer = new QTimer;
    auto ticks = std::make_shared<int>(0);
    auto answeredAt = std::make_shared<int>(-1);
    auto answered = std::make_shared<QPointer<T>>();
    QObject::connect(timer, &QTimer::timeout, [timer, ticks, answeredAt, answered, answer] {
        ++*ticks;
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        const bool gone = *answeredAt >= 0 && (answered->isNull() || dialog != answered->data());
        if (gone || *ticks > 4800) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        if (dialog && dialog->isVisible() && (*answeredAt < 0 || *ticks - *answeredAt >= 40)) {
            *answeredAt = *ticks;
            *answered = dialog;
            answer(dialog);
        }
    });
    timer->start(25);
}

// Counts the pixels in the rectangle whose red, green and blue are all at least `min`.
int countBrightPixels(const class QImage& image, const class QRect& rect, int min = 200);

} // namespace apptest
