#pragma once
// The viewer's command line: loading options ("-inputCubeMap", "-inputDomeMaster",
// "-inputPanorama", "-inputEquirect" with a file), view options ("-view..."), "-encoder" with a name, "-f"
// (start full screen) and "-exit" (quit once the rest is applied). Options are matched
// exactly and case-sensitively and act in the order in which they stand. A bare argument that
// names an existing file loads it in the layout its name's keywords give.
#include <QStringList>

class QVarnelMainWindow;

namespace CommandLine {

// Whether any argument equals option exactly.
bool hasOption(const QStringList& arguments, const QString& option);

// Applies the loading, view and encoder options in order (argument 0, the program path,
// included in the walk). An option that takes a value but stands last is ignored.
void apply(QVarnelMainWindow& window, const QStringList& arguments);

} // namespace CommandLine
