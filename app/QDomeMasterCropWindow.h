#pragma once
// The dome-master crop tool's window: the crop widget with its File, Selection and View
// menus. "Apply Crop Region" announces the marked region (cropRegionChanged) for the main
// window to hand to the dome renderer. Shown and hidden for the main window's whole life.
#include "app/QDomeMasterCropWidget.h"

#include <QMainWindow>

#include <memory>

namespace Ui {
class QDomeMasterCropWindow;
}

class QDomeMasterCropWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit QDomeMasterCropWindow(QWidget* parent = nullptr);
    ~QDomeMasterCropWindow() override;

    // Forwarded to the crop widget.
    bool loadImage(const QString& fileName);
    void setCropRegion(float x, float y, float width, float height);
    void getCropRegion(float& x, float& y, float& width, float& height) const;
    void clearRegion();

    QDomeMasterCropWidget* cropWidget() const;
    Ui::QDomeMasterCropWindow& form() const { return *ui_; }

signals:
    void cropRegionChanged();

public slots:
    void on_actionFileApply_triggered();
    void on_actionFileClose_triggered();
    void on_actionSelectionClear_triggered();
    void on_actionViewZoomIn_triggered();
    void on_actionViewZoomOut_triggered();
    void on_actionViewZoomReset_triggered();

private:
    // A vertical wheel step of delta at the mouse position, sent to the crop widget.
    void sendWheelStep(int delta);

    std::unique_ptr<Ui::QDomeMasterCropWindow> ui_;
};
