#include "app/CommandLine.h"

#include "view/DomeRenderer.h"
#include "app/QVarnelMainWindow.h"
#include "view/QVarnelWidget.h"

#include <QFileInfo>
#include <QHash>

#include <functional>

namespace CommandLine {

bool hasOption(const QStringList& arguments, const QString& option) {
    return arguments.contains(option, Qt::CaseSensitive);
}

void apply(QVarnelMainWindow& window, const QStringList& arguments) {
    using Valued = std::function<void(const QString&)>;
    using Plain = std::function<void()>;
    const QHash<QString, Valued> valued = {
        {QStringLiteral("-inputCubeMap"), [&](const QString& v) { window.loadCubeMap(v); }},
        {QStringLiteral("-inputDomeMaster"), [&](const QString& v) { window.loadDomeMaster(v); }},
        {QStringLiteral("-inputPanorama"), [&](const QString& v) { window.loadPanorama(v); }},
        {QStringLiteral("-inputEquirect"), [&](const QString& v) { window.loadEquirect(v); }},
        {QStringLiteral("-encoder"),
         [&](const QString& v) { window.renderer().movieOption().encoder = v.toLocal8Bit().toStdString(); }},
    };
    const QHash<QString, Plain> plain = {
        {QStringLiteral("-viewCamera"),
         [&] {
             window.renderer().setRenderMode(RenderMode::Camera);
             window.view()->update();
         }},
        // A projector host is started with this by its launcher.
        {QStringLiteral("-viewSliced"), [&] { window.on_actionViewSliced_triggered(); }},
        {QStringLiteral("-viewCubeFront"), [&] { window.on_actionViewCubeFront_triggered(); }},
        {QStringLiteral("-viewCubeBack"), [&] { window.on_actionViewCubeBack_triggered(); }},
        {QStringLiteral("-viewCubeLeft"), [&] { window.on_actionViewCubeLeft_triggered(); }},
        {QStringLiteral("-viewCubeRight"), [&] { window.on_actionViewCubeRight_triggered(); }},
        {QStringLiteral("-viewCubeTop"), [&] { window.on_actionViewCubeTop_triggered(); }},
        {QStringLiteral("-viewCubeBottom"), [&] { window.on_actionViewCubeBottom_triggered(); }},
        {QStringLiteral("-viewDomeMaster"), [&] { window.on_actionViewDomeMaster_triggered(); }},
        {QStringLiteral("-viewPanorama"), [&] { window.on_actionViewPanorama_triggered(); }},
    };

    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments.at(i);
        if (const auto v = valued.constFind(arg); v != valued.constEnd()) {
            if (i + 1 < arguments.size()) {
                (*v)(arguments.at(i + 1));
                ++i;
            }
        } else if (const auto p = plain.constFind(arg); p != plain.constEnd()) {
            (*p)();
        } else if (i > 0 && !arg.startsWith(QLatin1Char('-')) && QFileInfo(arg).isFile()) {
            // A file given on its own (as a desktop opens a file with the viewer) loads as a
            // dropped file does: in the layout its name's keywords give.
            window.loadFile(arg);
        }
        // "-f" and "-exit" are handled by the program around this walk; anything else is
        // ignored.
    }
}

} // namespace CommandLine
