// VarnelViewer: start-up. Creates the application, installs the translators for the system
// locale, builds the main window, applies the command line and runs the event loop (or
// quits at once with "-exit").
#include "animation/Script.h"
#include "app/CommandLine.h"
#include "util/EnvironmentConfig.h"
#include "app/QVarnelMainWindow.h"
#include "view/QVarnelWidget.h"
#include "app/Translators.h"
#include "media/FFMpegLog.h"
#include "ui_QVarnelMainWindow.h"

#include <QApplication>
#include <QLocale>

#include <memory>

int main(int argc, char* argv[]) {
    // Fixed-function GL needs a compatibility context; the default must be set before the
    // application object exists.
    QVarnelWidget::setDefaultSurfaceFormat();
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // The viewer says in its own messages why a movie cannot be played or saved; FFmpeg's
    // own lines on standard error only for errors.
    wexaMedia::limitFFmpegLogToErrors();

    Translators translators(QLocale::system().name());
    // Reads (and writes back, complete) the installation's global.ini.
    EnvironmentConfig::instance();
    // The script engine with the script API; from now on the animation tick steps the timeline.
    Script::instance();

    auto window = std::make_unique<QVarnelMainWindow>();
    if (CommandLine::hasOption(arguments, QStringLiteral("-f"))) {
        // Full screen without menu bar and without the play-control panel.
        window->on_actionViewFullScreen_triggered(true);
        window->form().actionViewPlayControler->setChecked(false);
        window->on_actionViewPlayControler_triggered(false);
    } else {
        window->show();
    }

    CommandLine::apply(*window, arguments);

    if (CommandLine::hasOption(arguments, QStringLiteral("-exit"))) {
        window.reset();
        return 1;
    }

    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
    const int result = app.exec();
    window.reset();
    return result;
}
