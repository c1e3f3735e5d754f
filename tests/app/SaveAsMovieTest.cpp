// Save As Movie in the main window on a real X window: the movie option dialog, the file
// dialog and the progress dialog are answered as a user would; the movie written is read
// back with ffprobe and ffmpeg; a cancelled or failed export leaves no file and says why.
// The source movie is made by the ffmpeg command: one second red, one green, one blue.
#include "app/QMovieOptionDialog.h"
#include "app/QVarnelMainWindow.h"
#include "tests/app/AppTestSupport.h"
#include "ui_QMovieOptionDialog.h"
#include "ui_QVarnelMainWindow.h"
#include "view/DomeRenderer.h"
#include "view/QVarnelWidget.h"
#include "view/ViewerSettings.h"
#include "tests/app/MainWindowSupport.h"
#include "tests/support/ToolRun.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSettings>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// Runs the command through commandOutput and returns what it prints, so the checks below compare
// ffprobe's text directly.
std::string shell(const QString& command) {
    return commandOutput(command.toLocal8Bit().toStdString());
}

class SaveAsMovieTest : public ::testing::Test {
protected:
    // Each test opens the main window and makes its own source movie with ffmpeg: three one-second
    // colour clips of 64 x 64 at 10 frames a second, joined into 30 frames. A failing ffmpeg fails
    // the setup.
    void SetUp() override {
        ASSERT_TRUE(apptest::openMainWindow(window));
        source = dir.filePath(QStringLiteral("show.mp4"));
        const QString make = QStringLiteral("ffmpeg -nostdin -loglevel error -y -filter_complex "
                                            "\"color=c=red:s=64x64:r=10:d=1[a];color=c=lime:s=64x64:r=10:d=1[b];"
                                            "color=c=blue:s=64x64:r=10:d=1[c];[a][b][c]concat=n=3:v=1\" "
                                            "-c:v libx264 -pix_fmt yuv420p \"%1\"")
                                 .arg(source);
        ASSERT_EQ(std::system(make.toLocal8Bit().constData()), 0);
    }
    void TearDown() override { window.reset(); }

    // Answers the option dialog (size, encoder type, 10 frames a second), then the file dialog.
    void answerDialogs(int size, const QString& encoder, const QString& path) {
        apptest::whenModal<QMovieOptionDialog>([=](QMovieOptionDialog* dialog) {
            Ui::QMovieOptionDialog& f = dialog->form();
            f.widthSpinBox->setValue(size);
            f.heightSpinBox->setValue(size);
            f.encoderTypeComboBox->setCurrentIndex(f.encoderTypeComboBox->findText(encoder));
            // Setting the index from code does not emit activated, which Qt sends only for user
            // choices, so the slot is called by hand to let the dialog react to the encoder as it
            // would for a click.
            dialog->on_encoderTypeComboBox_activated(f.encoderTypeComboBox->currentIndex());
            f.frameRateComboBox->setCurrentIndex(f.frameRateComboBox->findText(QStringLiteral("10")));
            QTest::mouseClick(f.okButton, Qt::LeftButton);
            apptest::whenModal<QFileDialog>([path](QFileDialog* files) {
                files->selectFile(path);
                static_cast<QDialog*>(files)->accept();
            });
        });
    }

    apptest::LowerCaseDir dir;
    QString source;
    std::unique_ptr<QVarnelMainWindow> window;
};

// The output must hold all 30 source frames at the chosen size and rate, and each frame must show
// the colour of the matching second.
TEST_F(SaveAsMovieTest, EveryFrameOfTheMovieIsEncodedInOrder) {
    EXPECT_FALSE(window->form().actionFileSaveMovie->isEnabled());
    window->loadFile(source);
    ASSERT_TRUE(window->form().actionFileSaveMovie->isEnabled());
    window->renderer().setRenderMode(RenderMode::DomeMaster);

    const QString path = dir.filePath(QStringLiteral("dome.mp4"));
    answerDialogs(256, QStringLiteral("FFMpeg"), path);
    window->form().actionFileSaveMovie->trigger();

    // 30 frames of 256 x 256 at 10 a second, the container's own codec.
    EXPECT_EQ(shell(QStringLiteral("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                   "stream=codec_name,width,height,nb_read_frames,r_frame_rate -of csv=p=0 \"%1\"")
                        .arg(path)),
              "h264,256,256,10/1,30");
    // Frames 5, 15 and 25 are red, green and blue at the zenith, as the view shows them, and
    // black outside the dome.
    const struct {
        int frame;
        QColor colour;
    } samples[] = {{5, QColor(255, 0, 0)}, {15, QColor(0, 255, 0)}, {25, QColor(0, 0, 255)}};
    // Frame n sits n/10 seconds in, so frames 5, 15 and 25 are the middle of the red, green and
    // blue seconds, away from the colour changes at frames 10 and 20.
    for (const auto& s : samples) {
        const QString still = dir.filePath(QStringLiteral("frame%1.png").arg(s.frame));
        // The select filter keeps only frame number n; the comma inside eq is escaped because
        // commas separate filters in ffmpeg's filter graph.
        shell(QStringLiteral("ffmpeg -nostdin -loglevel error -y -i \"%1\" -vf \"select=eq(n\\,%2)\" -frames:v 1 "
                             "\"%3\"")
                  .arg(path)
                  .arg(s.frame)
                  .arg(still));
        const QImage frame(still);
        ASSERT_FALSE(frame.isNull()) << s.frame;
        const QColor centre = frame.pixelColor(128, 128);
        // The tolerance of 40 leaves room for the lossy h264 and yuv420p conversion.
        EXPECT_NEAR(centre.red(), s.colour.red(), 40) << s.frame;
        EXPECT_NEAR(centre.green(), s.colour.green(), 40) << s.frame;
        EXPECT_NEAR(centre.blue(), s.colour.blue(), 40) << s.frame;
        // The corner lies outside the dome disc, so it must be near black.
        EXPECT_LT(frame.pixelColor(3, 3).value(), 30) << s.frame;
    }

    // The options are kept; the encoders of another platform are listed but disabled.
    QSettings settings(
        QString::fromLocal8Bit(ViewerSettings::settingsFilePath(ViewerSettings::defaultFolder()).c_str()),
        QSettings::IniFormat);
    EXPECT_EQ(settings.value(QStringLiteral("MovieOption/width")).toInt(), 256);
    EXPECT_EQ(settings.value(QStringLiteral("MovieOption/encoder")).toString(), QStringLiteral("FFMpeg"));
    // Choosing 10 in the frame rate box is stored as a frameRateDen of 10.
    EXPECT_EQ(settings.value(QStringLiteral("MovieOption/frameRateDen")).toInt(), 10);
    // The encoder box's model is a QStandardItemModel whose items can be disabled one by one;
    // items 1 and 2 must be disabled, and item 1 must say why in its tooltip.
    auto* model = qobject_cast<QStandardItemModel*>(window->movieOptionDialog().form().encoderTypeComboBox->model());
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->item(1)->isEnabled());
    EXPECT_FALSE(model->item(2)->isEnabled());
    EXPECT_FALSE(model->item(1)->toolTip().isEmpty());
}

// Choosing dm.png as the name for an image sequence writes dm#0001.png to dm#0030.png, numbered
// from 1 with four digits, so sorting by name gives frame order. The last frame comes from the
// blue second.
TEST_F(SaveAsMovieTest, ASequenceIsNumberedTheWayTheViewerReadsIt) {
    window->loadFile(source);
    window->renderer().setRenderMode(RenderMode::DomeMaster);
    answerDialogs(256, QStringLiteral("Image Sequence"), dir.filePath(QStringLiteral("dm.png")));
    window->form().actionFileSaveMovie->trigger();
    const QStringList files = QDir(dir.path()).entryList({QStringLiteral("dm#*.png")}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 30);
    EXPECT_EQ(files.first(), QStringLiteral("dm#0001.png"));
    EXPECT_EQ(files.last(), QStringLiteral("dm#0030.png"));
    EXPECT_GT(QImage(dir.filePath(QStringLiteral("dm#0030.png"))).pixelColor(128, 128).blue(), 200);
}

TEST_F(SaveAsMovieTest, CancelHalfWayOrAFailureLeavesNoFileAndSaysWhy) {
    window->loadFile(source);
    const QString path = dir.filePath(QStringLiteral("cancelled.mp4"));
    answerDialogs(256, QStringLiteral("FFMpeg"), path);
    // When the progress dialog opens, a timer parented to it checks every 5 ms and cancels once at
    // least 10 frames are done; the parent deletes the timer with the dialog.
    apptest::whenModal<QProgressDialog>([](QProgressDialog* progress) {
        auto* timer = new QTimer(progress);
        QObject::connect(timer, &QTimer::timeout, [progress, timer] {
            if (progress->value() >= 10) {
                timer->stop();
                progress->cancel();
            }
        });
        timer->start(5);
    });
    QString message;
    auto answerMessage = [&message] {
        apptest::whenModal<QMessageBox>([&message](QMessageBox* box) {
            message = box->text();
            box->accept();
        });
    };
    // The message box answer is queued before the trigger, since the action returns only after the
    // export and its message are over.
    answerMessage();
    window->form().actionFileSaveMovie->trigger();
    EXPECT_TRUE(message.contains(QStringLiteral("cancelled"))) << message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));
    // No file containing the name is left, so any partial output was removed as well as the target
    // path.
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*cancelled*")}).isEmpty());

    // A folder nobody writes into.
    message.clear();
    // Writing under /proc fails, and the message must name the path that could not be written.
    answerDialogs(256, QStringLiteral("FFMpeg"), QStringLiteral("/proc/varnel-movie.mp4"));
    answerMessage();
    window->form().actionFileSaveMovie->trigger();
    EXPECT_TRUE(message.contains(QStringLiteral("/proc/varnel-movie.mp4"))) << message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/varnel-movie.mp4")));
}

} // namespace
