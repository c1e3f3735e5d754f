/*
 * Copies an ImageOption record's width, height and alpha flag into two spin boxes and a check box,
 * and reads them back. The OK and Cancel buttons end the dialog with accept or reject.
 */
#include "app/QImageOptionDialog.h"

#include "ui_QImageOptionDialog.h"

QImageOptionDialog::QImageOptionDialog(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::QImageOptionDialog>()) {
    ui_->setupUi(this);
}

QImageOptionDialog::~QImageOptionDialog() = default;

void QImageOptionDialog::setOption(const ImageOption& option) {
    ui_->widthSpinBox->setValue(option.width);
    ui_->heightSpinBox->setValue(option.height);
    ui_->alphaCheckBox->setChecked(option.withAlpha);
}

// Reads the widgets at call time and stores nothing, so after a reject it still returns the edited
// values rather than those last passed to setOption.
ImageOption QImageOptionDialog::option() const {
    ImageOption option;
    option.width = ui_->widthSpinBox->value();
    option.height = ui_->heightSpinBox->value();
    option.withAlpha = ui_->alphaCheckBox->isChecked();
    return option;
}

void QImageOptionDialog::on_okButton_clicked() {
    accept();
}

void QImageOptionDialog::on_cancelButton_clicked() {
    reject();
}
