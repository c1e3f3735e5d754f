#pragma once
// The still-image output options: picture width and height and whether to keep the alpha
// channel, exchanged with the settings' ImageOption record.
#include "view/ImageOption.h"

#include <QDialog>

#include <memory>

namespace Ui {
class QImageOptionDialog;
}

class QImageOptionDialog : public QDialog {
    Q_OBJECT

public:
    explicit QImageOptionDialog(QWidget* parent = nullptr);
    ~QImageOptionDialog() override;

    // Shows the record's values (sizes clamped to the spin boxes' ranges).
    void setOption(const ImageOption& option);
    ImageOption option() const;

    Ui::QImageOptionDialog& form() const { return *ui_; }

public slots:
    void on_okButton_clicked();
    void on_cancelButton_clicked();

private:
    std::unique_ptr<Ui::QImageOptionDialog> ui_;
};
