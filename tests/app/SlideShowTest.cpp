// Slide shows on a real window: the timed show, previous and next (menu, keys) at the ends,
// slide list files opened and saved through the Slides menu, and the slide list editor
// (OK, cancel, double click, duration, files dropped from the file manager).
#include "tests/app/AppTestSupport.h"
#include "app/JoystickPoller.h"
#include "app/QSlideListDialog.h"
#include "app/QSlideListWidget.h"
#include "app/QVarnelMainWindow.h"
#include "util/SlideListFile.h"
#include "view/DomeRenderer.h"
#include "view/QVarnelWidget.h"
#include "ui_QSlideListDialog.h"
#include "ui_QVarnelMainWindow.h"
#include "tests/app/MainWindowSupport.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using apptest::withModal;

namespace {

class SlideShowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(apptest::openMainWindow(window));
        const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
        for (int i = 0; i < 3; ++i)
            slides << apptest::writeImage(dir.path(), QStringLiteral("slide%1.png").arg(i), colours[i]);
    }
    void TearDown() override { window.reset(); }

    Ui::QVarnelMainWindow& ui() { return window->form(); }
    QSlideListDialog& editor() { return window->slideListDialog(); }
    QString shownFile() { return QString::fromLocal8Bit(window->renderer().fileName().c_str()); }

    // Makes the window the application's active one, whose shortcuts keys reach; whether it
    // is. The display's input focus is left alone: windows of other tests on the same display
    // take it at any time.
    static bool activate(QWidget* w) {
        QApplication::setActiveWindow(w);
        return QApplication::activeWindow() == w->window();
    }
    // Answers a file dialog with a file name.
    static std::function<void(QWidget*)> choose(const QString& path) {
        return [path](QWidget* modal) {
            auto* d = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(d, nullptr);
            d->selectFile(path);
            static_cast<QDialog*>(d)->accept(); // QFileDialog hides its accept()
        };
    }

    apptest::LowerCaseDir dir;
    QStringList slides;
    std::unique_ptr<QVarnelMainWindow> window;
};

TEST_F(SlideShowTest, StartShowsEachSlideForItsDurationThenStops) {
    window->loadFiles(slides);
    window->renderer().setSlideDuration(7);
    ui().actionSlidesStart->trigger();
    // The first slide at once, the timer at the slide duration.
    EXPECT_EQ(window->slideIndex(), 0);
    EXPECT_EQ(shownFile(), slides[0]);
    EXPECT_TRUE(window->slideTimer().isActive());
    EXPECT_EQ(window->slideTimer().interval(), 7000);

    // The test shortens the running timer; the order of the slides stays.
    window->slideTimer().setInterval(150);
    QStringList seen{shownFile()};
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (seen.last() != shownFile())
                seen << shownFile();
            return !window->slideTimer().isActive();
        },
        20000));
    EXPECT_EQ(seen, slides);
    EXPECT_EQ(window->slideIndex(), 2);

    // Continue from the middle: the next entry at once, the duration read again.
    window->renderer().setSlideDuration(9);
    ui().actionSlidesPrev->trigger();
    ui().actionSlidesPrev->trigger();
    ASSERT_EQ(window->slideIndex(), 0);
    ui().actionSlidesContinue->trigger();
    EXPECT_EQ(window->slideIndex(), 1);
    EXPECT_EQ(window->slideTimer().interval(), 9000);
    ui().actionSlidesStop->trigger();
    EXPECT_FALSE(window->slideTimer().isActive());
}

TEST_F(SlideShowTest, WithTheFadeOnEachSlideFadesInOverTheOneBefore) {
    DomeRenderer& r = window->renderer();
    DomeOverlay& o = r.overlay();
    o.setScreenVisible(false);
    o.setWorldVisible(false);
    o.setHorizonVisible(false);
    o.setSafeAreaVisible(false);
    o.setMaskVisible(false);
    r.setShowInfo(false);
    r.setRenderMode(RenderMode::DomeMaster);
    ui().actionViewTransition->setChecked(false);
    ui().actionViewTransition->trigger();
    ASSERT_TRUE(r.transitionEnabled());
    r.setTransitionDuration(1.0);
    window->loadFiles(slides);
    const auto centre = [&] {
        const QImage p = window->view()->grabFramebuffer();
        return p.pixelColor(p.width() / 2, p.height() / 2);
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !r.transition().isActive(); }, 10000));
    ASSERT_EQ(centre(), QColor(Qt::red));

    // The next slide (red to green): the red picture is held, then fades out over green.
    ui().actionSlidesStart->trigger();
    window->slideTimer().setInterval(60000); // the test steps the show itself
    ui().actionSlidesNext->trigger();
    ASSERT_EQ(window->slideIndex(), 1);
    EXPECT_TRUE(r.transition().isActive());
    bool mixed = false;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QColor c = centre();
            mixed = mixed || (c.red() > 40 && c.green() > 40);
            return !r.transition().isActive();
        },
        10000));
    EXPECT_TRUE(mixed) << "no picture between the two slides";
    EXPECT_EQ(centre(), QColor(Qt::green));
}

TEST_F(SlideShowTest, PreviousAndNextStopAtTheEnds) {
    window->loadFiles(slides);
    // Keys reach the Slides menu's shortcuts as a user's do: in the active window, sent to
    // the view (which takes Ctrl+PgUp/PgDown for camera moves) holding the focus.
    ASSERT_TRUE(activate(window.get()));
    window->view()->setFocus();
    struct Step {
        std::function<void()> act;
        int index;
    };
    const Step steps[] = {
        {[&] { ui().actionSlidesPrev->trigger(); }, 0}, // first: nothing
        {[&] {
             ASSERT_TRUE(activate(window.get()));
             QTest::keyClick(window->view(), Qt::Key_PageDown);
         },
         1},
        {[&] { ui().actionSlidesNext->trigger(); }, 2},
        {[&] { ui().actionSlidesNext->trigger(); }, 2}, // last: stays
        {[&] {
             ASSERT_TRUE(activate(window.get()));
             QTest::keyClick(window->view(), Qt::Key_PageUp);
         },
         1},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(window->slideIndex(), s.index);
        EXPECT_EQ(shownFile(), slides[s.index]);
    }
    // The slide keys left the camera where it was; with Ctrl they move it up and down instead
    // of stepping the slides.
    const float height = window->renderer().camera().y;
    ASSERT_TRUE(activate(window.get()));
    QTest::keyClick(window->view(), Qt::Key_PageUp, Qt::ControlModifier);
    // The click's last event (Ctrl going up) still carries Ctrl, which the application then
    // takes as held: a release without it lets go, as a keyboard would.
    QTest::keyRelease(window->view(), Qt::Key_Control);
    EXPECT_EQ(QGuiApplication::keyboardModifiers(), Qt::NoModifier);
    EXPECT_EQ(window->slideIndex(), 1);
    EXPECT_FLOAT_EQ(window->renderer().camera().y, height + window->renderer().moveSpeed());
    EXPECT_EQ(height, 0.0f);

    // Next on the last entry stops a running show.
    ui().actionSlidesNext->trigger();
    window->slideTimer().start(60000);
    ui().actionSlidesNext->trigger();
    EXPECT_FALSE(window->slideTimer().isActive());
}

TEST_F(SlideShowTest, SlideListFilesOpenAndSave) {
    // CR LF line ends and blank lines: one entry per non-blank line.
    const QString listPath = dir.filePath("show.txt");
    {
        QFile f(listPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("\r\n" + slides[0] + "\r\n\r\n" + slides[1] + "\n\n" + slides[2]).toLocal8Bit());
    }
    withModal([&] { ui().actionSlidesOpen->trigger(); }, choose(listPath));
    EXPECT_EQ(window->slideList(), slides);
    EXPECT_EQ(window->slideIndex(), 0);
    EXPECT_EQ(shownFile(), slides[0]);

    // Save and open again: the same list in the same order.
    const QString savedPath = dir.filePath("saved.txt");
    withModal([&] { ui().actionSlidesSave->trigger(); }, choose(savedPath));
    QFile saved(savedPath);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), (slides.join('\n') + '\n').toLocal8Bit());
    window->loadFiles({slides[2]});
    withModal([&] { ui().actionSlidesOpen->trigger(); }, choose(savedPath));
    EXPECT_EQ(window->slideList(), slides);

    // A list file that cannot be read (gone between the choice and the reading) leaves an
    // empty list and loads nothing new.
    const QString vanishing = dir.filePath("vanishing.txt");
    ASSERT_TRUE(QFile::copy(savedPath, vanishing));
    window->loadFiles({slides[1]});
    withModal([&] { ui().actionSlidesOpen->trigger(); },
              [&](QWidget* modal) {
                  auto* d = qobject_cast<QFileDialog*>(modal);
                  ASSERT_NE(d, nullptr);
                  QObject::connect(d, &QFileDialog::fileSelected, [&](const QString&) { QFile::remove(vanishing); });
                  choose(vanishing)(modal);
              });
    EXPECT_FALSE(QFile::exists(vanishing));
    EXPECT_TRUE(window->slideList().isEmpty());
    EXPECT_EQ(shownFile(), slides[1]);
    EXPECT_TRUE(window->statusBar()->isVisible());
    EXPECT_TRUE(
        window->statusBar()->currentMessage().startsWith(QStringLiteral("Cannot open the slide list vanishing.txt: ")))
        << window->statusBar()->currentMessage().toStdString();

    // A failed save (into a folder that does not exist) says so in a message box.
    window->loadFiles(slides);
    const QString unwritable = dir.filePath("no-such-folder/list.txt");
    QString message;
    std::function<void()> answerWarning = [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            message = box->text();
            box->accept();
            return;
        }
        QTimer::singleShot(10, answerWarning);
    };
    withModal([&] { ui().actionSlidesSave->trigger(); },
              [&](QWidget* modal) {
                  auto* d = qobject_cast<QFileDialog*>(modal);
                  ASSERT_NE(d, nullptr);
                  d->selectFile(unwritable);
                  // The warning follows once the file dialog is gone.
                  QTimer::singleShot(10, answerWarning);
                  static_cast<QDialog*>(d)->accept(); // QFileDialog hides its accept()
              });
    EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot save the slide list"))) << message.toStdString();
    QString why;
    EXPECT_FALSE(wexaUtil::SlideListFile::write(unwritable, slides, &why));
    EXPECT_FALSE(why.isEmpty());
}

TEST_F(SlideShowTest, EditorEditsTheList) {
    window->loadFiles(slides);
    ui().actionSlidesEdit->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor()));
    Ui::QSlideListDialog& form = editor().form();
    EXPECT_EQ(editor().windowTitle(), QStringLiteral("Slide list"));
    EXPECT_EQ(editor().parent(), nullptr);
    EXPECT_EQ(editor().slideList(), slides);
    EXPECT_EQ(form.slideDurationSpinBox->minimum(), 5);
    EXPECT_EQ(form.slideDurationSpinBox->maximum(), 300);
    EXPECT_EQ(form.slideDurationSpinBox->suffix(), QStringLiteral("s"));
    EXPECT_EQ(form.listWidget->dragDropMode(), QAbstractItemView::InternalMove);
    EXPECT_EQ(form.listWidget->topLevelItem(0)->flags(),
              Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled);
    EXPECT_TRUE(form.okButton->isDefault());

    // The duration is the renderer's at once.
    form.slideDurationSpinBox->setValue(12);
    EXPECT_EQ(window->renderer().slideDuration(), 12);

    // Files dropped from the file manager are appended; a double click shows one entry
    // without touching the window's list.
    const QString extra = apptest::writeImage(dir.path(), QStringLiteral("extra.png"), Qt::white);
    apptest::sendDrop(form.listWidget->viewport(), {QUrl::fromLocalFile(extra).toString()});
    ASSERT_EQ(editor().slideList(), slides + QStringList{extra});
    form.listWidget->setCurrentItem(form.listWidget->topLevelItem(3));
    emit form.listWidget->itemDoubleClicked(form.listWidget->topLevelItem(3), 0);
    EXPECT_EQ(shownFile(), extra);
    EXPECT_EQ(window->slideList(), slides);

    // Delete the selection (the first entry), cancel: the window's list stays.
    form.listWidget->setCurrentItem(form.listWidget->topLevelItem(0));
    form.deleteButton->click();
    EXPECT_EQ(editor().slideList(), (QStringList{slides[1], slides[2], extra}));
    form.cancelButton->click();
    EXPECT_FALSE(editor().isVisible());
    EXPECT_EQ(window->slideList(), slides);

    // OK with no current item loads the first entry.
    ui().actionSlidesEdit->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor()));
    editor().setSlideList({slides[2], slides[0]});
    ASSERT_EQ(editor().currentRow(), -1);
    form.okButton->click();
    EXPECT_FALSE(editor().isVisible());
    EXPECT_EQ(window->slideList(), (QStringList{slides[2], slides[0]}));
    EXPECT_EQ(window->slideIndex(), 0);
    EXPECT_EQ(shownFile(), slides[2]);
}

TEST_F(SlideShowTest, EditorAddsChosenFilesBeforeTheCurrentEntryAndDelDeletes) {
    window->loadFiles(slides);
    ui().actionSlidesEdit->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor()));
    Ui::QSlideListDialog& form = editor().form();
    const QString a = apptest::writeImage(dir.path(), QStringLiteral("added_a.png"), Qt::white);
    const QString b = apptest::writeImage(dir.path(), QStringLiteral("added_b.png"), Qt::white);
    // Answers the file dialog with two names typed in this order.
    const auto chooseTwo = [&](QWidget* modal) {
        auto* d = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(d, nullptr);
        d->setDirectory(dir.path());
        auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QStringLiteral("\"added_b.png\" \"added_a.png\""));
        static_cast<QDialog*>(d)->accept();
    };

    // With the second entry current the files go before it, in the chosen order.
    form.listWidget->setCurrentItem(form.listWidget->topLevelItem(1));
    withModal([&] { form.addButton->click(); }, chooseTwo);
    EXPECT_EQ(editor().slideList(), (QStringList{slides[0], b, a, slides[1], slides[2]}));

    // Without a current entry they go at the end.
    editor().setSlideList(slides);
    ASSERT_EQ(editor().currentRow(), -1);
    withModal([&] { form.addButton->click(); }, chooseTwo);
    EXPECT_EQ(editor().slideList(), (slides + QStringList{b, a}));

    // Del in the editor deletes the selected entries.
    ASSERT_TRUE(activate(&editor()));
    form.listWidget->setFocus();
    form.listWidget->topLevelItem(0)->setSelected(true);
    form.listWidget->topLevelItem(4)->setSelected(true);
    QTest::keyClick(form.listWidget, Qt::Key_Delete);
    EXPECT_EQ(editor().slideList(), (QStringList{slides[1], slides[2], b}));
    EXPECT_EQ(window->slideList(), slides) << "the window's list changes only with OK";
}

// SDL's virtual joystick stands in for a joystick at index 0.
class VirtualStick {
public:
    VirtualStick() {
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 4, 16, 0);
        if (index_ >= 0)
            stick_ = SDL_JoystickOpen(index_);
    }
    ~VirtualStick() {
        if (stick_)
            SDL_JoystickClose(stick_);
        if (index_ >= 0)
            SDL_JoystickDetachVirtual(index_);
    }
    VirtualStick(const VirtualStick&) = delete;
    VirtualStick& operator=(const VirtualStick&) = delete;
    bool ok() const { return stick_ != nullptr && index_ == 0; }
    void setButton(int button, bool down) { SDL_JoystickSetVirtualButton(stick_, button, down ? 1 : 0); }

private:
    int index_ = -1;
    SDL_Joystick* stick_ = nullptr;
};

TEST_F(SlideShowTest, JoystickButtonsOneAndTwoStepTheSlidesOnRelease) {
    JoystickPoller::instance(); // the window's poller, with SDL's joystick layer started
    if (SDL_NumJoysticks() > 0)
        GTEST_SKIP() << "a joystick is attached to this machine: joystick 0 is not ours";
    VirtualStick stick;
    ASSERT_TRUE(stick.ok()) << SDL_GetError();
    window->loadFiles(slides);

    // Held, nothing happens; released, the window's tick steps the show.
    stick.setButton(1, true); // button 2: next
    QTest::qWait(350);
    EXPECT_EQ(window->slideIndex(), 0);
    stick.setButton(1, false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->slideIndex() == 1; }, 5000));
    EXPECT_EQ(shownFile(), slides[1]);

    stick.setButton(0, true); // button 1: previous
    QTest::qWait(250);
    stick.setButton(0, false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->slideIndex() == 0; }, 5000));
    EXPECT_EQ(shownFile(), slides[0]);
}

} // namespace
