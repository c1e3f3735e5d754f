/*
 * Edits a slide list held in a QSlideListWidget and shows the renderer's slide duration. Buttons
 * and keyboard shortcuts add files at the current row or delete the selected items. Duration edits
 * go straight to the renderer. OK makes sure an item is current, then emits slideListUpdated so
 * the receiver can read slideList() and currentRow(). A double click emits fileSelected with the
 * current item's text and leaves the list as it is.
 */
#include "app/QSlideListDialog.h"

#include "view/DomeRenderer.h"
#include "ui_QSlideListDialog.h"

#include <QFileDialog>
#include <QKeySequence>
#include <QShortcut>
#include <QSignalBlocker>

QSlideListDialog::QSlideListDialog(DomeRenderer* renderer, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::QSlideListDialog>()), renderer_(renderer) {
    ui_->setupUi(this);
    connect(ui_->listWidget, &QTreeWidget::itemDoubleClicked, this, &QSlideListDialog::listDoubleClicked);
    // The shortcut objects are children of the dialog.
    auto* add = new QShortcut(QKeySequence(QStringLiteral("Ctrl+O")), this);
    // Ctrl+O runs the same slot as the Add button, so both open the file dialog and insert at the
    // same place.
    connect(add, &QShortcut::activated, this, &QSlideListDialog::on_addButton_clicked);
    auto* remove = new QShortcut(QKeySequence(QStringLiteral("Del")), this);
    // Del runs the Delete button's slot, which acts on every selected item.
    connect(remove, &QShortcut::activated, this, &QSlideListDialog::on_deleteButton_clicked);
}

QSlideListDialog::~QSlideListDialog() = default;

void QSlideListDialog::setSlideList(const QStringList& paths) {
    ui_->listWidget->clear();
    ui_->listWidget->appendPaths(paths);
    // With no renderer the duration box keeps whatever value it had.
    if (renderer_) {
        // Showing the renderer's value is no change of it.
        const QSignalBlocker block(ui_->slideDurationSpinBox);
        ui_->slideDurationSpinBox->setValue(renderer_->slideDuration());
    }
}

QStringList QSlideListDialog::slideList() const {
    return ui_->listWidget->paths();
}

int QSlideListDialog::currentRow() const {
    const QModelIndex current = ui_->listWidget->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void QSlideListDialog::on_addButton_clicked() {
    // The file dialog starts in the renderer's data directory, converted from the local 8-bit
    // encoding. With no renderer the start is empty and the dialog picks its own folder.
    const QString start = renderer_ ? QString::fromLocal8Bit(renderer_->dataDirectory().c_str()) : QString();
    const QStringList paths =
        QFileDialog::getOpenFileNames(this, tr("Choose files to open"), start, tr("All files (*.*)"));
    if (paths.isEmpty())
        return;
    const int row = currentRow();
    // New paths go in before the current item, or at the end when none is current. Example: with
    // items A, B, C and B current, adding X and Y gives A, X, Y, B, C.
    ui_->listWidget->insertPaths(row >= 0 ? row : ui_->listWidget->topLevelItemCount(), paths);
}

void QSlideListDialog::on_deleteButton_clicked() {
    // The tree owns its items; deleting one takes it out of the tree.
    const QList<QTreeWidgetItem*> selected = ui_->listWidget->selectedItems();
    for (QTreeWidgetItem* item : selected)
        delete item;
}

void QSlideListDialog::on_slideDurationSpinBox_valueChanged(int seconds) {
    // setSlideList blocks this box's signals, so only edits made by the user reach the renderer.
    if (renderer_)
        renderer_->setSlideDuration(seconds);
}

void QSlideListDialog::on_okButton_clicked() {
    QSlideListWidget* list = ui_->listWidget;
    // With items but none current, the first becomes current, so currentRow() is 0 rather than -1
    // and the main window's slideListUpdatedSlot loads a file. An empty list stays at -1.
    if (!list->currentIndex().isValid() && list->topLevelItemCount() > 0)
        list->setCurrentItem(list->topLevelItem(0));
    emit slideListUpdated();
    accept();
}

void QSlideListDialog::on_cancelButton_clicked() {
    reject();
}

void QSlideListDialog::listDoubleClicked() {
    if (QTreeWidgetItem* item = ui_->listWidget->currentItem())
        emit fileSelected(item->text(0));
}
