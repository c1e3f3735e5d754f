// A load that fails from the main window tells the user why: the status bar appears with the
// file's name and the reason, the title goes back to the bare program name, and the next good
// load clears the message.
#include "tests/app/AppTestSupport.h"
#include "app/QVarnelMainWindow.h"
#include "view/DomeRenderer.h"
#include "view/QVarnelWidget.h"
#include "tests/app/MainWindowSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class MainWindowLoadFailure : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(apptest::openMainWindow(window)); }
    void TearDown() override { window.reset(); }

    apptest::LowerCaseDir dir;
    std::unique_ptr<QVarnelMainWindow> window;
};

TEST_F(MainWindowLoadFailure, StatusBarShowsTheReason) {
    const QString good = apptest::writeImage(dir.path(), QStringLiteral("good.png"), Qt::red, 64, 64);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.png")));
    QFile text(dir.filePath(QStringLiteral("note.png")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("a note, not a picture\n");
    text.close();

    struct Case {
        QString path;
        const char* reason;
    };
    const Case cases[] = {
        {dir.filePath(QStringLiteral("missing.png")), "file not found"},
        {dir.filePath(QStringLiteral("folder.png")), "file cannot be read"},
        {dir.filePath(QStringLiteral("note.png")), "not a picture or damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        ASSERT_TRUE(window->loadDomeMaster(good));
        EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty())
            << window->statusBar()->currentMessage().toStdString();

        EXPECT_FALSE(window->loadDomeMaster(c.path));
        const QString message = window->statusBar()->currentMessage();
        EXPECT_TRUE(message.contains(QFileInfo(c.path).fileName())) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromLatin1(c.reason))) << message.toStdString();
        EXPECT_EQ(message.toStdString().find(window->renderer().loadStatus().message()) != std::string::npos, true)
            << message.toStdString();
        // A message in a hidden bar tells nobody anything.
        EXPECT_TRUE(window->statusBar()->isVisible());
        EXPECT_EQ(window->windowTitle(), QStringLiteral("VarnelViewer"));
    }
    // Once a load succeeds the message and the bar go again.
    ASSERT_TRUE(window->loadDomeMaster(good));
    EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty());
    EXPECT_FALSE(window->statusBar()->isVisible());
}

} // namespace
