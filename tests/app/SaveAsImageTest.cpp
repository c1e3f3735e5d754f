// Save As Image in the main window on a real X window: the image option dialog and the file
// dialog are answered as a user would, the picture written is read back, the options are kept
// in the settings file, and a file that cannot be written gives a message box.
#include "app/QImageOptionDialog.h"
#include "app/QVarnelMainWindow.h"
#include "tests/app/AppTestSupport.h"
#include "ui_QImageOptionDialog.h"
#include "ui_QVarnelMainWindow.h"
#include "view/DomeRenderer.h"
#include "view/QVarnelWidget.h"
#include "view/ViewerSettings.h"
#include "tests/app/MainWindowSupport.h"

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QMessageBox>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <QPointer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class SaveAsImageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(apptest::openMainWindow(window)); }
    void TearDown() override { window.reset(); }

    // Answers the option dialog with the size and alpha, then the file dialog with path.
    void answerDialogs(int width, int height, bool alpha, const QString& path) {
        apptest::whenModal<QImageOptionDialog>([=](QImageOptionDialog* dialog) {
            dialog->form().widthSpinBox->setValue(width);
            dialog->form().heightSpinBox->setValue(height);
            dialog->form().alphaCheckBox->setChecked(alpha);
            QTest::mouseClick(dialog->form().okButton, Qt::LeftButton);
            apptest::whenModal<QFileDialog>([path](QFileDialog* files) {
                files->selectFile(path);
                static_cast<QDialog*>(files)->accept();
            });
        });
    }

    apptest::LowerCaseDir dir;
    std::unique_ptr<QVarnelMainWindow> window;
};

TEST_F(SaveAsImageTest, TheViewIsWrittenAtTheChosenSizeAndTheOptionsAreKept) {
    EXPECT_FALSE(window->form().actionFileSaveImage->isEnabled()) << "nothing to save before a load";
    window->loadFile(apptest::writeImage(dir.path(), QStringLiteral("sky.png"), QColor(200, 40, 30), 64, 64));
    ASSERT_TRUE(window->form().actionFileSaveImage->isEnabled());
    window->renderer().setRenderMode(RenderMode::DomeMaster);
    window->renderer().overlay().setHorizonVisible(true);

    const QString path = dir.filePath(QStringLiteral("saved.png"));
    answerDialogs(320, 256, true, path);
    window->form().actionFileSaveImage->trigger();

    QImage saved(path);
    ASSERT_FALSE(saved.isNull()) << "nothing written";
    EXPECT_EQ(saved.width(), 320);
    EXPECT_EQ(saved.height(), 256);
    EXPECT_TRUE(saved.hasAlphaChannel());
    // The disc fills the centred 256 x 256 square; outside it the picture is transparent, and
    // the horizon line (an overlay) is not drawn into it.
    const QColor centre = saved.pixelColor(160, 128);
    EXPECT_NEAR(centre.red(), 200, 8);
    EXPECT_NEAR(centre.green(), 40, 8);
    EXPECT_EQ(centre.alpha(), 255);
    EXPECT_EQ(saved.pixelColor(5, 5).alpha(), 0);
    EXPECT_EQ(saved.pixelColor(60, 10).alpha(), 0);
    EXPECT_NEAR(saved.pixelColor(160, 250).red(), 200, 8);

    // The options stay with the renderer and in the settings file; the view's overlays stay on.
    EXPECT_EQ(window->renderer().imageOption().width, 320);
    EXPECT_TRUE(window->renderer().imageOption().withAlpha);
    EXPECT_TRUE(window->renderer().overlay().horizonVisible());
    QSettings settings(
        QString::fromLocal8Bit(ViewerSettings::settingsFilePath(ViewerSettings::defaultFolder()).c_str()),
        QSettings::IniFormat);
    EXPECT_EQ(settings.value(QStringLiteral("ImageOption/width")).toInt(), 320);
    EXPECT_EQ(settings.value(QStringLiteral("ImageOption/height")).toInt(), 256);
    EXPECT_TRUE(settings.value(QStringLiteral("ImageOption/withAlpha")).toBool());

    // Without alpha and as a JPEG: opaque everywhere.
    const QString jpeg = dir.filePath(QStringLiteral("saved.jpg"));
    answerDialogs(256, 256, false, jpeg);
    window->form().actionFileSaveImage->trigger();
    QImage opaque(jpeg);
    ASSERT_FALSE(opaque.isNull());
    EXPECT_EQ(opaque.size(), QSize(256, 256));
    EXPECT_EQ(opaque.pixelColor(2, 2), QColor(0, 0, 0));
}

TEST_F(SaveAsImageTest, AFileThatCannotBeWrittenGivesAMessage) {
    window->loadFile(apptest::writeImage(dir.path(), QStringLiteral("sky.png"), QColor(30, 200, 30), 64, 64));
    // Nobody, not even the superuser, writes pictures into /proc.
    const QString path = QStringLiteral("/proc/varnel-saved.png");
    answerDialogs(256, 256, false, path);
    QString message;
    apptest::whenModal<QMessageBox>([&message](QMessageBox* box) {
        message = box->text();
        box->accept();
    });
    window->form().actionFileSaveImage->trigger();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot save /proc/varnel-saved.png"))) << message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));

    // Cancelling the options writes nothing and asks no more.
    apptest::whenModal<QImageOptionDialog>([](QImageOptionDialog* dialog) { dialog->reject(); });
    window->form().actionFileSaveImage->trigger();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
