/*
 * Runs the Save As Movie export. saveViewAsMovie reads the options from the option dialog and
 * stores them in the renderer and the settings file, then asks for a path. It builds a second
 * renderer from the view's state and steps that renderer's player frame by frame, rendering each
 * frame off-screen. Each picture goes to a writer that feeds either the encoder or numbered image
 * files. PartialOutput owns the encoder and the list of written files, and removes them on any
 * return before complete() is called. The export renderer and the off-screen render are created
 * and released only while the view's GL context is current.
 */
#include "app/MovieExport.h"

#include "view/QVarnelWidget.h" // first: the GL loader before Qt's GL headers
#include "animation/Player.h"
#include "app/QMovieOptionDialog.h"
#include "app/convert/OutputNames.h"
#include "media/MovieEncoder.h"
#include "util/Settings.h"
#include "view/OffscreenFrameWriter.h"
#include "view/OffscreenImageFile.h"
#include "view/OffscreenRender.h"
#include "view/ViewerSettings.h"
#include "ui_QMovieOptionDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QStandardItemModel>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

QString tr(const char* text) {
    return QApplication::translate("MovieExport", text);
}

// Sources of these four kinds are advanced with nextFrame until playback stops; any other kind is
// addressed by frame index, from 0 up to the frame count.
bool isMovieKind(wexaMedia::SourceKind kind) {
    using wexaMedia::SourceKind;
    return kind == SourceKind::CubicMovie || kind == SourceKind::DomeMasterMovie || kind == SourceKind::PanoramaMovie ||
           kind == SourceKind::EquirectMovie;
}

// The movie options as the settings file keeps them (its other keys stay).
void storeMovieOption(const MovieOption& option) {
    // Every value is stored as text: numbers through std::to_string and flags as "true" or
    // "false"; sync is called once, after the group is closed.
    wexaUtil::Settings s(ViewerSettings::settingsFilePath(ViewerSettings::defaultFolder()));
    s.beginGroup("MovieOption");
    s.setValue("width", std::to_string(option.width));
    s.setValue("height", std::to_string(option.height));
    s.setValue("withAlpha", option.withAlpha ? "true" : "false");
    s.setValue("encoder", option.encoder);
    s.setValue("format", option.format);
    s.setValue("videoCodec", option.videoCodec);
    s.setValue("frameRateDen", std::to_string(option.frameRateDen));
    s.setValue("frameRateNum", std::to_string(option.frameRateNum));
    s.setValue("bitRate", std::to_string(option.bitRate));
    s.setValue("showOption", option.showOption ? "true" : "false");
    s.endGroup();
    s.sync();
}

// The encoders of another platform stay in the list, disabled, saying why.
void disableForeignEncoders(QMovieOptionDialog& dialog) {
    // Only a QStandardItemModel lets single entries be disabled; with any other model the list is
    // left as it is.
    auto* model = qobject_cast<QStandardItemModel*>(dialog.form().encoderTypeComboBox->model());
    if (!model)
        return;
    for (int page : {QMovieOptionDialog::VideoForWindowsPage, QMovieOptionDialog::VfapiPage}) {
        if (QStandardItem* item = model->item(page)) {
            item->setEnabled(false);
            item->setToolTip(tr("Not available on this platform"));
        }
    }
    // If the restored option selected a disabled page, FFmpeg is selected instead. The activated
    // handler is called by hand because setCurrentIndex does not emit activated, which Qt sends
    // only for user picks.
    const int current = dialog.form().encoderTypeComboBox->currentIndex();
    if (current == QMovieOptionDialog::VideoForWindowsPage || current == QMovieOptionDialog::VfapiPage) {
        dialog.form().encoderTypeComboBox->setCurrentIndex(QMovieOptionDialog::FFMpegPage);
        dialog.on_encoderTypeComboBox_activated(QMovieOptionDialog::FFMpegPage);
    }
}

// A second renderer in the view's GL context that shows the view's source as the view shows
// it, with movies opened on the frame-stepping decoder: the export visits every frame in
// order while the view plays on undisturbed.
std::unique_ptr<DomeRenderer> exportRenderer(const DomeRenderer& view, std::string& error) {
    // The decoder type and the other settings are copied in before load below, so load opens the
    // source with them already in place.
    auto r = std::make_unique<DomeRenderer>();
    r->setDecoderType("FFMpegStep");
    r->setTransitionEnabled(false);
    r->setRenderMode(view.renderMode());
    r->setCubeFace(view.cubeFace());
    r->setCamera(view.camera());
    float red = 0, green = 0, blue = 0;
    view.getBackgroundColor(red, green, blue);
    r->setBackgroundAlpha(view.backgroundAlpha());
    r->setBackgroundColor(red, green, blue);
    r->overlay().setTiltAngle(view.overlay().tiltAngle());
    r->setViewOffsetAzimuth(view.viewOffsetAzimuth());
    r->setViewOffsetElevation(view.viewOffsetElevation());
    float x = 0, y = 0, w = 1, h = 1;
    view.getDomeMasterCrop(x, y, w, h);
    r->setDomeMasterCrop(x, y, w, h);
    r->setPerPixelSky(view.sky().perPixel());
    r->setMeshResolution(view.sky().resolution());
    // On failure the load status message goes into error. A renderer that loads but has no player
    // is returned with error untouched, and the caller reports an empty error as a source without
    // frames.
    if (!r->load(view.sky().layout(), view.sky().requestedFileName())) {
        error = r->loadStatus().message();
        return nullptr;
    }
    // With looping off, a movie's player stops at its last frame, and that is what ends the export
    // loop for movies.
    r->setLoop(false);
    return r;
}

// Files or the movie written so far, removed unless the export completes.
class PartialOutput {
public:
    // Runs on every return from saveViewAsMovie once output exists. Unless complete() was called,
    // it aborts the encoder and deletes each listed file. files is filled only after the frame
    // loop, so an earlier return deletes no files.
    ~PartialOutput() {
        if (complete_)
            return;
        encoder.abort();
        for (const std::string& file : files)
            std::remove(file.c_str());
    }
    void complete() { complete_ = true; }

    wexaMedia::MovieEncoder encoder;
    std::vector<std::string> files;

private:
    bool complete_ = false;
};

} // namespace

// The export builds its own renderer and checks for a player there again, so this is only a first
// test on the view.
bool viewHasFrames(const QVarnelWidget& view) {
    return view.renderer().sky().player() != nullptr;
}

bool saveViewAsMovie(QWidget* parent, QMovieOptionDialog& optionDialog, QVarnelWidget& view) {
    DomeRenderer& renderer = view.renderer();
    const QString caption = tr("Save As Movie");
    optionDialog.setOption(renderer.movieOption());
    disableForeignEncoders(optionDialog);
    // Cancelling the option dialog returns before anything is stored.
    if (optionDialog.exec() != QDialog::Accepted)
        return false;
    // The accepted options are kept in the renderer and the settings file even if the file dialog
    // is cancelled afterwards.
    const MovieOption option = optionDialog.option();
    renderer.movieOption() = option;
    storeMovieOption(option);
    // Only the exact encoder name "Image Sequence" writes numbered pictures; any other name opens
    // the movie encoder.
    const bool sequenceOutput = option.encoder == "Image Sequence";

    QString path =
        QFileDialog::getSaveFileName(parent, caption, QString::fromLocal8Bit(renderer.dataDirectory().c_str()),
                                     sequenceOutput ? tr("Image sequences (*.png *.jpg *.tif *.exr);;All files (*.*)")
                                                    : tr("Movies (*.mp4 *.mkv *.mov *.avi);;All files (*.*)"));
    if (path.isEmpty())
        return false;
    // A name without a suffix gets one that matches the output kind: "out" becomes "out.png" for a
    // sequence and "out.mp4" for a movie.
    if (QFileInfo(path).suffix().isEmpty())
        path += sequenceOutput ? QStringLiteral(".png") : QStringLiteral(".mp4");
    // A sequence is numbered the way the viewer reads sequences.
    if (sequenceOutput && !QFileInfo(path).fileName().contains(QLatin1Char('#'))) {
        // After the suffix step the file name always has a dot, so the frame number goes before
        // the last one: "shot.png" becomes "shot#0001.png". A name that already has a # anywhere
        // is kept as given.
        const int dot = path.lastIndexOf(QLatin1Char('.'));
        path.insert(dot, QStringLiteral("#0001"));
    }
    const std::string file = path.toLocal8Bit().toStdString();
    auto fail = [&](const QString& why) {
        QMessageBox::warning(parent, caption, tr("Cannot save %1: %2").arg(path, why));
        return false;
    };
    if (sequenceOutput && !isWritableImageName(file))
        return fail(tr("no image format is known for this name; use .png, .jpg, .tif or .exr"));

    // The export renderer's GL objects are created in the view's context, so it must be current
    // before exportRenderer runs.
    view.makeCurrent();
    std::string why;
    std::unique_ptr<DomeRenderer> source = exportRenderer(renderer, why);
    wexaAnimation::Player* player = source ? source->sky().player() : nullptr;
    if (!player) {
        const QString reason = why.empty() ? tr("the source has no frames") : QString::fromLocal8Bit(why.c_str());
        source.reset(); // its GL objects go while the view's context is current
        view.doneCurrent();
        return fail(reason);
    }
    const bool movie = isMovieKind(source->sourceKind());
    // total is kept at 1 or more, so a source that reports no frames still renders frame 0 and the
    // progress range is never empty.
    const int total = std::max(player->getFrameLength(), 1);
    // Sequences are paused and then positioned with setFrame; movies keep playing and are advanced
    // by nextFrame in the loop.
    if (!movie)
        player->pause();

    PartialOutput output;
    if (!sequenceOutput) {
        wexaMedia::MovieEncoderSettings settings;
        settings.container = option.format;
        settings.codec = option.videoCodec;
        settings.bitRate = option.bitRate;
        settings.withAlpha = option.withAlpha;
        // The rate is frameRateDen over frameRateNum, with the divisor held at 1 or more: 30000
        // and 1001 give about 29.97 frames per second.
        const double rate = static_cast<double>(option.frameRateDen) / std::max(option.frameRateNum, 1);
        if (!output.encoder.open(file, option.width, option.height, rate, settings)) {
            // The renderer is released while the context is still current; output's destructor
            // then aborts the encoder, and its file list is still empty.
            source.reset();
            view.doneCurrent();
            QMessageBox::warning(parent, caption, QString::fromLocal8Bit(output.encoder.error().c_str()));
            return false;
        }
    }

    // A minimum duration of 0 shows the dialog at once; the maximum may grow in the loop when a
    // movie has more frames than total.
    QProgressDialog progress(tr("Saving %1...").arg(QFileInfo(path).fileName()), tr("Cancel"), 0, total, parent);
    progress.setWindowTitle(caption);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.setValue(0);
    const wexaConvert::OutputNames names(file);
    OffscreenRender offscreen;
    OffscreenPicture picture;
    // Pictures are compressed and written while the next frame is drawn.
    OffscreenFrameWriter writer(sequenceOutput ? nullptr : &output.encoder, 95);
    QString failure;
    bool cancelled = false;
    // A render failure breaks at once, while a write failure sets failure and ends the loop at the
    // next condition check, after the progress update.
    for (int frame = 0; failure.isEmpty(); ++frame) {
        view.makeCurrent(); // the view may have drawn while the progress dialog took events
        if (movie) {
            // For movies the frame count comes from the decoder: the player is advanced first, and
            // the loop stops once it is no longer playing.
            player->nextFrame();
            if (!player->isPlaying())
                break;
        } else {
            if (frame >= total)
                break;
            player->setFrame(frame);
        }
        source->update();
        if (!offscreen.render(*source, option.width, option.height, option.withAlpha, picture)) {
            failure = QString::fromLocal8Bit(offscreen.error().c_str());
            break;
        }
        // Sequence pictures are named from the zero-based frame index; movie frames pass an empty
        // name and go to the encoder.
        if (!writer.write(picture, sequenceOutput ? names.name(frame) : std::string()))
            failure = QString::fromLocal8Bit(writer.error().c_str());
        // When a movie runs past total, the maximum follows frame + 1 so the value never exceeds
        // the range.
        progress.setMaximum(std::max(total, frame + 1));
        progress.setValue(frame + 1);
        if (progress.wasCanceled()) {
            cancelled = true;
            break;
        }
    }
    // finish runs on every path, cancel included, so pending writes end before the written files
    // are collected. Its error is kept only if nothing failed earlier.
    if (!writer.finish() && failure.isEmpty())
        failure = QString::fromLocal8Bit(writer.error().c_str());
    // Handing the file list to output is what lets a cancel or a failure below remove the written
    // files.
    output.files = writer.filesWritten();
    view.makeCurrent();
    // Its GL objects go while the view's context is current.
    offscreen = OffscreenRender();
    source.reset();
    view.doneCurrent();
    progress.reset();

    // Returning here destroys output without complete(), which aborts the encoder and removes the
    // listed files.
    if (cancelled) {
        QMessageBox::information(parent, caption,
                                 tr("Saving %1 was cancelled; what was written of it has been removed.").arg(path));
        return false;
    }
    // The encoder is finished only when every frame went through, and a failure here still leaves
    // the output to be removed.
    if (failure.isEmpty() && !sequenceOutput && !output.encoder.finish())
        failure = QString::fromLocal8Bit(output.encoder.error().c_str());
    if (!failure.isEmpty()) {
        QMessageBox::warning(parent, caption, tr("%1\nWhat was written of %2 has been removed.").arg(failure, path));
        return false;
    }
    // After complete() the destructor of output keeps the written files.
    output.complete();
    return true;
}
