#pragma once
// The movie output options: picture size and alpha, the encoder type with a page of
// settings for each (FFmpeg container format, video encoder, frame rate and bit rate; the
// codec text of the "Video For Windows" page; a note for VFAPI), exchanged with the
// settings' MovieOption record. VFAPI output has no alpha channel: choosing it unchecks and
// disables "With Alpha Channel", and leaving it restores the check box as it was.
#include "view/MovieOption.h"

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui {
class QMovieOptionDialog;
}

class QMovieOptionDialog : public QDialog {
    Q_OBJECT

public:
    // Pages of the stacked widget, in the order of the encoder-type list.
    enum EncoderPage { FFMpegPage = 0, VideoForWindowsPage = 1, VfapiPage = 2, ImageSequencePage = 3 };

    explicit QMovieOptionDialog(QWidget* parent = nullptr);
    ~QMovieOptionDialog() override;

    // Shows the record's values: an encoder, format or codec name the lists do not hold
    // shows the first entry ("FFMpeg", "Auto"); a frame duration not in the list shows the
    // nearest rate; sizes and bit rate are clamped to their ranges.
    void setOption(const MovieOption& option);
    // The values shown; "Auto" gives an empty format or codec name.
    MovieOption option() const;

    Ui::QMovieOptionDialog& form() const { return *ui_; }

public slots:
    void on_encoderTypeComboBox_activated(int index);
    void on_formatComboBox_activated(int index);
    void on_videoCodecComboBox_activated(int index);
    void on_showOptionCheckBox_toggled(bool checked);
    void on_okButton_clicked();
    void on_cancelButton_clicked();

private:
    // Shows the encoder page and sets the alpha check box for it.
    void showEncoderPage(int index);

    std::unique_ptr<Ui::QMovieOptionDialog> ui_;
    QStringList formatDescriptions_; // long names, by format list index
    bool alphaBeforeVfapi_ = false;  // "With Alpha Channel" as it was before VFAPI was chosen
};
