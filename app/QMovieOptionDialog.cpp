#include "app/QMovieOptionDialog.h"

#include "media/FFMpegFormatLists.h"
#include "ui_QMovieOptionDialog.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

namespace {

// The frame-rate list as frame durations num / den seconds.
struct FrameRate {
    int num;
    int den;
};
constexpr FrameRate FrameRates[] = {{1, 10}, {1, 15}, {1001, 24000}, {1001, 30000}, {1, 30}};

const QString AutoItem = QStringLiteral("Auto");

// The index of the item whose text is name; 0 (the first item) when there is none.
int itemIndex(const QComboBox* box, const QString& name) {
    const int found = name.isEmpty() ? -1 : box->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    return found >= 0 ? found : 0;
}

// The item's text, or empty for "Auto" (the first item).
std::string nameOf(const QComboBox* box) {
    return box->currentIndex() > 0 ? box->currentText().toStdString() : std::string();
}

} // namespace

QMovieOptionDialog::QMovieOptionDialog(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::QMovieOptionDialog>()) {
    ui_->setupUi(this);

    // FFmpeg's lists come sorted by name in byte order; "Auto" lets the encoder choose.
    ui_->formatComboBox->addItem(AutoItem);
    formatDescriptions_.append(QString());
    for (const wexaMedia::OutputFormatName& format : wexaMedia::outputFormatNames()) {
        ui_->formatComboBox->addItem(QString::fromStdString(format.shortName));
        formatDescriptions_.append(QString::fromStdString(format.longName));
    }
    ui_->videoCodecComboBox->addItem(AutoItem);
    for (const std::string& codec : wexaMedia::encoderNames(true))
        ui_->videoCodecComboBox->addItem(QString::fromStdString(codec));

    ui_->videoCodecEdit->setEnabled(!ui_->showOptionCheckBox->isChecked());
}

QMovieOptionDialog::~QMovieOptionDialog() = default;

void QMovieOptionDialog::showEncoderPage(int index) {
    if (index < FFMpegPage || index > ImageSequencePage)
        return;
    const int shownBefore = ui_->stackedWidget->currentIndex();
    ui_->stackedWidget->setCurrentIndex(index);
    if (index == VfapiPage) {
        // Choosing VFAPI again keeps the state remembered when it was first chosen.
        if (shownBefore != VfapiPage)
            alphaBeforeVfapi_ = ui_->alphaCheckBox->isChecked();
        ui_->alphaCheckBox->setChecked(false);
        ui_->alphaCheckBox->setEnabled(false);
    } else {
        if (shownBefore == VfapiPage)
            ui_->alphaCheckBox->setChecked(alphaBeforeVfapi_);
        ui_->alphaCheckBox->setEnabled(true);
    }
}

void QMovieOptionDialog::on_encoderTypeComboBox_activated(int index) {
    showEncoderPage(index);
}

void QMovieOptionDialog::on_formatComboBox_activated(int index) {
    ui_->formatDescLabel->setText(index > 0 && index < formatDescriptions_.size() ? formatDescriptions_.at(index)
                                                                                  : QString());
}

void QMovieOptionDialog::on_videoCodecComboBox_activated(int index) {
    ui_->videoCodecDescLabel->setText(index > 0 ? QString::fromStdString(wexaMedia::encoderLongName(
                                                      ui_->videoCodecComboBox->itemText(index).toStdString()))
                                                : QString());
}

void QMovieOptionDialog::on_showOptionCheckBox_toggled(bool checked) {
    // The encoder's own option dialog names the codec while "Show Option" is on.
    ui_->videoCodecEdit->setEnabled(!checked);
}

void QMovieOptionDialog::on_okButton_clicked() {
    accept();
}

void QMovieOptionDialog::on_cancelButton_clicked() {
    reject();
}

void QMovieOptionDialog::setOption(const MovieOption& option) {
    ui_->widthSpinBox->setValue(option.width);
    ui_->heightSpinBox->setValue(option.height);
    // The alpha state is set on a page that allows it, then the chosen page applies its rule.
    showEncoderPage(FFMpegPage);
    ui_->alphaCheckBox->setChecked(option.withAlpha);
    const int encoder = itemIndex(ui_->encoderTypeComboBox, QString::fromStdString(option.encoder));
    ui_->encoderTypeComboBox->setCurrentIndex(encoder);
    showEncoderPage(encoder);

    ui_->formatComboBox->setCurrentIndex(itemIndex(ui_->formatComboBox, QString::fromStdString(option.format)));
    on_formatComboBox_activated(ui_->formatComboBox->currentIndex());
    ui_->videoCodecComboBox->setCurrentIndex(
        itemIndex(ui_->videoCodecComboBox, QString::fromStdString(option.videoCodec)));
    on_videoCodecComboBox_activated(ui_->videoCodecComboBox->currentIndex());
    ui_->videoCodecEdit->setText(QString::fromStdString(option.videoCodec));

    // The nearest listed rate (frames a second = den / num).
    std::size_t nearest = std::size(FrameRates) - 1;
    if (option.frameRateNum > 0 && option.frameRateDen > 0) {
        const double rate = static_cast<double>(option.frameRateDen) / option.frameRateNum;
        double best = HUGE_VAL;
        for (std::size_t i = 0; i < std::size(FrameRates); ++i) {
            const double distance = std::abs(static_cast<double>(FrameRates[i].den) / FrameRates[i].num - rate);
            if (distance < best) {
                best = distance;
                nearest = i;
            }
        }
    }
    ui_->frameRateComboBox->setCurrentIndex(static_cast<int>(nearest));
    ui_->bitRateSpinBox->setValue(option.bitRate);
    ui_->showOptionCheckBox->setChecked(option.showOption);
    ui_->videoCodecEdit->setEnabled(!option.showOption);
}

MovieOption QMovieOptionDialog::option() const {
    MovieOption option;
    option.width = ui_->widthSpinBox->value();
    option.height = ui_->heightSpinBox->value();
    option.withAlpha = ui_->alphaCheckBox->isChecked();
    option.encoder = ui_->encoderTypeComboBox->currentText().toStdString();
    option.format = nameOf(ui_->formatComboBox);
    // The FFmpeg page names the codec from its list, the Video For Windows page by text.
    option.videoCodec = ui_->encoderTypeComboBox->currentIndex() == VideoForWindowsPage
                            ? ui_->videoCodecEdit->text().toStdString()
                            : nameOf(ui_->videoCodecComboBox);
    const FrameRate& rate = FrameRates[std::max(0, ui_->frameRateComboBox->currentIndex())];
    option.frameRateNum = rate.num;
    option.frameRateDen = rate.den;
    option.bitRate = ui_->bitRateSpinBox->value();
    option.showOption = ui_->showOptionCheckBox->isChecked();
    return option;
}
