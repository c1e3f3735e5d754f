/*
 * Wraps the designer form around the crop widget and passes the picture and region calls on to it.
 * The File and Selection actions emit cropRegionChanged, close the window or clear the region. The
 * zoom actions send the crop widget a wheel event at the current mouse position, so menu zoom
 * takes the same path as the wheel.
 */
#include "app/QDomeMasterCropWindow.h"

#include "ui_QDomeMasterCropWindow.h"

#include <QApplication>
#include <QCursor>
#include <QWheelEvent>

QDomeMasterCropWindow::QDomeMasterCropWindow(QWidget* parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::QDomeMasterCropWindow>()) {
    ui_->setupUi(this);
}

// Defined here, where Ui::QDomeMasterCropWindow is complete, so that the unique_ptr can delete it.
QDomeMasterCropWindow::~QDomeMasterCropWindow() = default;

QDomeMasterCropWidget* QDomeMasterCropWindow::cropWidget() const {
    return ui_->cropWidget;
}

bool QDomeMasterCropWindow::loadImage(const QString& fileName) {
    return ui_->cropWidget->loadImage(fileName);
}

void QDomeMasterCropWindow::setCropRegion(float x, float y, float width, float height) {
    ui_->cropWidget->setCropRegion(x, y, width, height);
}

void QDomeMasterCropWindow::getCropRegion(float& x, float& y, float& width, float& height) const {
    ui_->cropWidget->getCropRegion(x, y, width, height);
}

void QDomeMasterCropWindow::clearRegion() {
    ui_->cropWidget->clearRegion();
}

void QDomeMasterCropWindow::on_actionFileApply_triggered() {
    emit cropRegionChanged();
}

void QDomeMasterCropWindow::on_actionFileClose_triggered() {
    close();
}

void QDomeMasterCropWindow::on_actionSelectionClear_triggered() {
    clearRegion();
}

void QDomeMasterCropWindow::sendWheelStep(int delta) {
    QWidget* widget = ui_->cropWidget;
    const QPointF global = QCursor::pos();
    // The cursor is mapped into the widget, so the zoom centres on the point under the mouse even
    // when the action comes from a menu or shortcut. A delta of 1 zooms as far as a full wheel
    // notch, because the widget uses only its sign.
    const QPointF local = widget->mapFromGlobal(global);
    QWheelEvent event(local, global, QPoint(), QPoint(0, delta), QApplication::mouseButtons(),
                      QApplication::keyboardModifiers(), Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

void QDomeMasterCropWindow::on_actionViewZoomIn_triggered() {
    sendWheelStep(1);
}

void QDomeMasterCropWindow::on_actionViewZoomOut_triggered() {
    sendWheelStep(-1);
}

void QDomeMasterCropWindow::on_actionViewZoomReset_triggered() {
    ui_->cropWidget->resetZoom();
}
