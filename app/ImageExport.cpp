/*
 * Writes a picture of the view to a file, either directly through writeViewImage or through
 * saveViewAsImage. saveViewAsImage runs the option dialog, stores the accepted options in the
 * renderer and the settings file, asks for a path, then calls writeViewImage under a wait cursor
 * and shows a warning on failure. writeViewImage checks the name, draws off-screen in the view's
 * GL context and then writes the pixels.
 */
#include "app/ImageExport.h"

#include "view/QVarnelWidget.h" // first: the GL loader before Qt's GL headers
#include "app/QImageOptionDialog.h"
#include "app/WaitCursor.h"
#include "util/Settings.h"
#include "view/OffscreenImageFile.h"
#include "view/OffscreenRender.h"
#include "view/ViewerSettings.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {

// The image options as the settings file keeps them (the settings file's other keys stay).
void storeImageOption(const ImageOption& option) {
    // Only the three image keys in the "ImageOption" group are set; the flag is stored as the text
    // "true" or "false".
    wexaUtil::Settings s(ViewerSettings::settingsFilePath(ViewerSettings::defaultFolder()));
    s.beginGroup("ImageOption");
    s.setValue("width", std::to_string(option.width));
    s.setValue("height", std::to_string(option.height));
    s.setValue("withAlpha", option.withAlpha ? "true" : "false");
    s.endGroup();
    s.sync();
}

} // namespace

bool writeViewImage(QVarnelWidget& view, const QString& path, QString& error) {
    // The view has no usable GL context until it is shown, so drawing is refused before then.
    if (!view.isValid()) {
        error = QApplication::translate("ImageExport", "the view is not shown yet");
        return false;
    }
    DomeRenderer& renderer = view.renderer();
    const ImageOption option = renderer.imageOption();
    const std::string file = path.toLocal8Bit().toStdString();
    // The name is checked before any GL work, so an unknown suffix fails without drawing anything.
    if (!isWritableImageName(file)) {
        error = QApplication::translate("ImageExport", "no image format is known for this name; use .png, .jpg, "
                                                       ".tif or .exr");
        return false;
    }
    OffscreenPicture picture;
    // The context must be current before OffscreenRender is built, and the inner block destroys it
    // before doneCurrent. Its error text is copied inside the block because the object is gone
    // after it.
    view.makeCurrent();
    bool drawn = false;
    {
        OffscreenRender offscreen; // its GL objects go while the view's context is current
        drawn = offscreen.render(renderer, option.width, option.height, option.withAlpha, picture);
        if (!drawn)
            error = QString::fromLocal8Bit(offscreen.error().c_str());
    }
    view.doneCurrent();
    if (!drawn)
        return false;
    std::string why;
    if (!writeOffscreenPicture(file, picture, 95, why)) {
        error = QString::fromLocal8Bit(why.c_str());
        return false;
    }
    return true;
}

bool saveViewAsImage(QWidget* parent, QImageOptionDialog& optionDialog, QVarnelWidget& view) {
    DomeRenderer& renderer = view.renderer();
    optionDialog.setOption(renderer.imageOption());
    if (optionDialog.exec() != QDialog::Accepted)
        return false;
    // The accepted options are kept and stored before the file dialog, so they stay chosen even if
    // the save is then cancelled.
    renderer.imageOption() = optionDialog.option();
    storeImageOption(renderer.imageOption());

    const QString caption = QApplication::translate("ImageExport", "Save As Image");
    QString path = QFileDialog::getSaveFileName(
        parent, caption, QString::fromLocal8Bit(renderer.dataDirectory().c_str()),
        QApplication::translate("ImageExport", "Images (*.png *.jpg *.jpeg *.tif *.tiff *.exr);;All files (*.*)"));
    if (path.isEmpty())
        return false;
    // A bare name such as "dome" becomes "dome.png", which the later name check accepts.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".png");

    QString error;
    bool written = false;
    {
        // The wait cursor is scoped so that it is restored before any warning box opens.
        const WaitCursor wait;
        written = writeViewImage(view, path, error);
    }
    if (!written)
        QMessageBox::warning(parent, caption,
                             QApplication::translate("ImageExport", "Cannot save %1: %2").arg(path, error));
    return written;
}
