#pragma once
// The modeless option dialog: overlays, view offset, background, information display,
// decoder and camera settings of the dome view, and the LightWave scene's viewing camera and
// stereo settings, written straight into the renderer and repainted live on the GL view.
// Every change is also passed to the command trace as a one-line command ("domeazimres 36",
// "bgcolor 0.000000 0.000000 1.000000", ...).
#include <QDialog>
#include <QString>

#include <memory>

class DomeRenderer;
class QColor;
class QWidget;

namespace Ui {
class QVarnelOptionDialog;
}

class QVarnelOptionDialog : public QDialog {
    Q_OBJECT

public:
    explicit QVarnelOptionDialog(QWidget* parent = nullptr);
    ~QVarnelOptionDialog() override;

    // The renderer the controls write into and the view repainted after each change; either
    // may be null (then the slots change nothing / nothing is repainted).
    void setTargets(DomeRenderer* renderer, QWidget* glWidget);
    // Sets every control from the renderer's current values (no repaint meanwhile).
    void refresh();

    // The last command passed to the command trace (empty before the first).
    const QString& lastCommand() const { return lastCommand_; }
    Ui::QVarnelOptionDialog& form() const { return *ui_; }

public slots:
    void on_viewOffsetAzimSpinBox_valueChanged(double value);
    void on_viewOffsetElevSpinBox_valueChanged(double value);
    void on_domeAzimResSpinBox_valueChanged(int value);
    void on_domeElevResSpinBox_valueChanged(int value);
    void on_domeTiltAngleSpinBox_valueChanged(double value);
    void on_domeColorButton_clicked();
    void on_domeAlphaSpinBox_valueChanged(double value);
    void on_worldColorButton_clicked();
    void on_worldAlphaSpinBox_valueChanged(double value);
    void on_safeAreaAzimSpinBox_valueChanged(double value);
    void on_safeAreaElevSpinBox_valueChanged(double value);
    void on_safeAreaWidthSpinBox_valueChanged(double value);
    void on_safeAreaHeightSpinBox_valueChanged(double value);
    void on_safeAreaColorButton_clicked();
    void on_safeAreaAlphaSpinBox_valueChanged(double value);
    void on_maskAzimSpinBox_valueChanged(int value);
    void on_maskElevSpinBox_valueChanged(int value);
    void on_maskWidthSpinBox_valueChanged(int value);
    void on_maskHeightSpinBox_valueChanged(int value);
    void on_maskOnScreenCheckBox_toggled(bool checked);
    void on_bgColorButton_clicked();
    void on_bgAlphaSpinBox_valueChanged(double value);
    void on_infoCheckBox_toggled(bool checked);
    void on_movieDecoderComboBox_activated(int index);
    void on_activeCameraComboBox_activated(int index);
    void on_nearClipEdit_editingFinished();
    void on_farClipEdit_editingFinished();
    void on_moveSpeedEdit_editingFinished();
    void on_stereoGroupBox_toggled(bool checked);
    void on_stereoSeparationSpinBox_valueChanged(double value);
    void on_stereoVergenceSpinBox_valueChanged(double value);
    void on_closeButton_clicked();

private:
    // printf-style command text of one change; kept as lastCommand().
    void trace(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void repaintView();
    // The Scene tab from the renderer's LightWave scene: its cameras, the viewing one
    // selected, and its stereo settings; enabled while a scene is loaded.
    void refreshScene();
    // The standard colour dialog from the current colour; false when cancelled.
    bool chooseColor(float& r, float& g, float& b);
    void applyClipPlanes(const char* format);

    std::unique_ptr<Ui::QVarnelOptionDialog> ui_;
    DomeRenderer* renderer_ = nullptr;
    QWidget* glWidget_ = nullptr;
    QString lastCommand_;
};
