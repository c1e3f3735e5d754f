#pragma once
// Save As Image: the image option dialog, then a file dialog; the view's current source in
// its current render mode is drawn off-screen at the chosen size and written in the format of
// the file's suffix. The options chosen are kept in the renderer and in the settings file's
// "ImageOption" group; a picture that cannot be drawn or written is reported in a message box.
#include <QString>

class QImageOptionDialog;
class QVarnelWidget;
class QWidget;

// Runs the dialogs over parent; true when a picture was written.
bool saveViewAsImage(QWidget* parent, QImageOptionDialog& optionDialog, QVarnelWidget& view);

// Draws the view's current frame at the renderer's image options and writes it to path.
// False with the reason in error.
bool writeViewImage(QVarnelWidget& view, const QString& path, QString& error);
