#pragma once
// The slide list editor: a separate, modeless window that edits the slide show's list of
// files (add, delete, drag to reorder, drop files from the file manager) and the display
// time of one slide. OK hands the list to the main window; a double click shows one entry.
#include <QDialog>
#include <QStringList>

#include <memory>

class DomeRenderer;

namespace Ui {
class QSlideListDialog;
}

class QSlideListDialog : public QDialog {
    Q_OBJECT

public:
    // Created without parent (a window of its own); renderer may be null.
    explicit QSlideListDialog(DomeRenderer* renderer, QWidget* parent = nullptr);
    ~QSlideListDialog() override;

    // One item per path, in order; the duration box shows the renderer's slide duration.
    void setSlideList(const QStringList& paths);
    // The items' texts in order, and the current item's row (-1 when none).
    QStringList slideList() const;
    int currentRow() const;

    Ui::QSlideListDialog& form() const { return *ui_; }

signals:
    void fileSelected(const QString& path);
    void slideListUpdated();

public slots:
    void on_addButton_clicked();
    void on_deleteButton_clicked();
    void on_slideDurationSpinBox_valueChanged(int seconds);
    void on_okButton_clicked();
    void on_cancelButton_clicked();
    void listDoubleClicked();

private:
    std::unique_ptr<Ui::QSlideListDialog> ui_;
    DomeRenderer* renderer_;
};
