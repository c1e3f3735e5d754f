// Runs the application tests inside one QApplication on the X server named by DISPLAY, with
// HOME and the working directory in a fresh temporary folder so that no user's files are
// read or written.
#include "view/QVarnelWidget.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    ::setenv("HOME", home.path().toLocal8Bit().constData(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_DATA_HOME");
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    QDir::setCurrent(home.path());

    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS(); // listing needs no display

    QVarnelWidget::setDefaultSurfaceFormat();
    // The application (and with it the X connection) stays open until the process ends:
    // closing the display unloads Mesa's software driver, and the leak checker at exit
    // would then see the driver's own caches as leaks it cannot attribute.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    const int result = RUN_ALL_TESTS();
    QDir::setCurrent(QDir::tempPath());
    return result;
}
