/*
 * Lets the option dialog's controls edit a DomeRenderer's settings directly. setTargets supplies
 * the renderer and the GL widget, and refresh copies the renderer's current values into the
 * controls. Each slot then writes one control's value into the renderer, its overlay or its
 * LightWave scene, records a command line through trace, and schedules a repaint. Colour buttons
 * go through chooseColor. The clip-plane and move-speed line edits are checked on editingFinished;
 * text that is rejected is replaced by the value still in use.
 */
#include "app/QVarnelOptionDialog.h"

#include "view/DomeRenderer.h"
#include "ui_QVarnelOptionDialog.h"

#include <QColor>
#include <QColorDialog>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

int component255(float v) {
    return std::clamp(static_cast<int>(v * 255.0f), 0, 255);
}

// "g" with 6 significant digits, as the edits show numbers.
QString numberText(double v) {
    // For example, 0.1 shows as "0.1" and 1000000 as "1e+06".
    return QString::number(v, 'g', 6);
}

} // namespace

QVarnelOptionDialog::QVarnelOptionDialog(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::QVarnelOptionDialog>()) {
    ui_->setupUi(this);
    // The scene's cameras and stereo settings come with a loaded LightWave scene; refresh
    // enables them while the view holds one.
    ui_->activeCameraComboBox->setEnabled(false);
    ui_->stereoGroupBox->setEnabled(false);
    ui_->closeButton->setDefault(false);
}

QVarnelOptionDialog::~QVarnelOptionDialog() = default;

void QVarnelOptionDialog::setTargets(DomeRenderer* renderer, QWidget* glWidget) {
    // Neither pointer is owned. The slots use them for as long as they stay set, so the renderer
    // must outlive any call made while it is set.
    renderer_ = renderer;
    glWidget_ = glWidget;
}

void QVarnelOptionDialog::refresh() {
    if (!renderer_)
        return;
    // No repaint (and no command) while the controls are filled in: the values are the
    // renderer's own already.
    QWidget* const glWidget = glWidget_;
    // With the pointer cleared, repaintView does nothing for anything that still runs during the
    // fill. The saved pointer is put back at the end.
    glWidget_ = nullptr;
    DomeRenderer& r = *renderer_;
    const DomeOverlay& o = r.overlay();
    // Each child widget gets a blocker, so the setValue and setChecked calls below do not fire the
    // on_* slots. Those slots would write the same values back, issue commands and overwrite
    // lastCommand_.
    std::vector<std::unique_ptr<QSignalBlocker>> blocked;
    for (QWidget* w : findChildren<QWidget*>())
        blocked.push_back(std::make_unique<QSignalBlocker>(w));

    Ui::QVarnelOptionDialog& ui = *ui_;
    ui.viewOffsetAzimSpinBox->setValue(r.viewOffsetAzimuth());
    ui.viewOffsetElevSpinBox->setValue(r.viewOffsetElevation());
    ui.domeAzimResSpinBox->setValue(o.azimuthResolution());
    ui.domeElevResSpinBox->setValue(o.elevationResolution());
    ui.domeTiltAngleSpinBox->setValue(o.tiltAngle());
    // Index 3 of each colour holds its alpha; the RGB part is edited only through the colour
    // buttons.
    ui.domeAlphaSpinBox->setValue(o.screenColor()[3]);
    ui.worldAlphaSpinBox->setValue(o.worldColor()[3]);
    ui.safeAreaAzimSpinBox->setValue(o.safeAreaAzimuth());
    ui.safeAreaElevSpinBox->setValue(o.safeAreaElevation());
    ui.safeAreaWidthSpinBox->setValue(o.safeAreaWidth());
    ui.safeAreaHeightSpinBox->setValue(o.safeAreaHeight());
    ui.safeAreaAlphaSpinBox->setValue(o.safeAreaColor()[3]);
    // The mask spin boxes hold integers, so the overlay's mask values are cut to whole numbers
    // here.
    ui.maskAzimSpinBox->setValue(static_cast<int>(o.maskAzimuth()));
    ui.maskElevSpinBox->setValue(static_cast<int>(o.maskElevation()));
    ui.maskWidthSpinBox->setValue(static_cast<int>(o.maskWidth()));
    ui.maskHeightSpinBox->setValue(static_cast<int>(o.maskHeight()));
    ui.maskOnScreenCheckBox->setChecked(o.maskOnScreen());
    ui.bgAlphaSpinBox->setValue(r.backgroundAlpha());
    ui.infoCheckBox->setChecked(r.showInfo());
    // The decoder is matched by its item text. If no item has that text, the combo box keeps its
    // current selection.
    const int decoder = ui.movieDecoderComboBox->findText(QString::fromLocal8Bit(r.decoderType().c_str()));
    if (decoder >= 0)
        ui.movieDecoderComboBox->setCurrentIndex(decoder);
    float nearClip = 0, farClip = 0;
    r.getClipPlanes(nearClip, farClip);
    ui.nearClipEdit->setText(numberText(nearClip));
    ui.farClipEdit->setText(numberText(farClip));
    ui.moveSpeedEdit->setText(numberText(r.moveSpeed()));
    // refreshScene runs while the blockers are still alive, so refilling the camera list and the
    // stereo box triggers no slot.
    refreshScene();

    // Destroying the blockers gives each widget back the blocked state it had before.
    blocked.clear();
    glWidget_ = glWidget;
}

void QVarnelOptionDialog::refreshScene() {
    Ui::QVarnelOptionDialog& ui = *ui_;
    // Dereferences renderer_ without a check; its only caller, refresh, has already returned when
    // renderer_ is null.
    const wexaMedia::LWScene& scene = renderer_->scene();
    // Cleared first so that repeated refreshes do not append the cameras twice.
    ui.activeCameraComboBox->clear();
    for (int i = 0; i < scene.cameraCount(); ++i)
        ui.activeCameraComboBox->addItem(QString::fromLocal8Bit(scene.cameraName(i).c_str()));
    // A camera index outside 0..count-1 leaves the combo box with whatever selection adding the
    // items gave it.
    if (scene.camera() >= 0 && scene.camera() < scene.cameraCount())
        ui.activeCameraComboBox->setCurrentIndex(scene.camera());
    ui.activeCameraComboBox->setEnabled(scene.cameraCount() > 0);
    ui.stereoGroupBox->setChecked(scene.stereo());
    ui.stereoSeparationSpinBox->setValue(scene.eyeSeparation());
    ui.stereoVergenceSpinBox->setValue(scene.stereoVergence());
    ui.stereoGroupBox->setEnabled(scene.isLoaded());
}

void QVarnelOptionDialog::trace(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts text longer than the 512-byte buffer and still ends it with a terminator. For
    // example, "offsetazim %f" with 12.5 gives "offsetazim 12.500000".
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    lastCommand_ = QString::fromLocal8Bit(buffer);
}

void QVarnelOptionDialog::repaintView() {
    // update() only schedules a repaint, so several changes in a row are drawn together.
    if (glWidget_)
        glWidget_->update();
}

bool QVarnelOptionDialog::chooseColor(float& r, float& g, float& b) {
    // Because of the truncation in component255, pressing OK without changing anything can still
    // shift a value. For example, 0.5 opens as 127 and comes back as 127/255, about 0.498.
    const QColor initial(component255(r), component255(g), component255(b));
    const QColor chosen = QColorDialog::getColor(initial, this);
    // Cancelling keeps the old colour.
    if (!chosen.isValid())
        return false;
    r = static_cast<float>(chosen.redF());
    g = static_cast<float>(chosen.greenF());
    b = static_cast<float>(chosen.blueF());
    return true;
}

// --- View offset and dome screen ---------------------------------------------------------

void QVarnelOptionDialog::on_viewOffsetAzimSpinBox_valueChanged(double value) {
    // Every slot follows this pattern: it does nothing without a renderer, otherwise it writes the
    // value, traces a command, then repaints.
    if (!renderer_)
        return;
    renderer_->setViewOffsetAzimuth(static_cast<float>(value));
    trace("offsetazim %f", value);
    repaintView();
}

void QVarnelOptionDialog::on_viewOffsetElevSpinBox_valueChanged(double value) {
    if (!renderer_)
        return;
    renderer_->setViewOffsetElevation(static_cast<float>(value));
    trace("offsetelev %f", value);
    repaintView();
}

void QVarnelOptionDialog::on_domeAzimResSpinBox_valueChanged(int value) {
    if (!renderer_)
        return;
    renderer_->overlay().setAzimuthResolution(value);
    trace("domeazimres %i", value);
    repaintView();
}

void QVarnelOptionDialog::on_domeElevResSpinBox_valueChanged(int value) {
    if (!renderer_)
        return;
    renderer_->overlay().setElevationResolution(value);
    trace("domeelevres %i", value);
    repaintView();
}

void QVarnelOptionDialog::on_domeTiltAngleSpinBox_valueChanged(double value) {
    if (!renderer_)
        return;
    renderer_->overlay().setTiltAngle(static_cast<float>(value));
    trace("dometilt %f", value);
    repaintView();
}

void QVarnelOptionDialog::on_domeColorButton_clicked() {
    if (!renderer_)
        return;
    // Only the RGB part goes through the dialog; the alpha keeps the value set by its own spin
    // box.
    const DomeOverlay::Color& c = renderer_->overlay().screenColor();
    float r = c[0], g = c[1], b = c[2];
    if (!chooseColor(r, g, b))
        return;
    renderer_->overlay().setScreenColor(r, g, b);
    trace("domecolor %f %f %f", r, g, b);
    repaintView();
}

void QVarnelOptionDialog::on_domeAlphaSpinBox_valueChanged(double value) {
    if (!renderer_)
        return;
    renderer_->overlay().setScreenAlpha(static_cast<float>(value));
    trace("domealpha %f", value);
    repaintView();
}

void QVarnelOptionDialog::on_worldColorButton_clicked() {
    if (!renderer_)
        return;
    const DomeOverlay::Color& c = renderer_->overlay().worldColor();
    float r = c[0], g = c[1], b = c[2];
    if (!chooseColor(r, g, b))
        return;
    renderer_->overlay().setWorldColor(r, g, b);
    trace("worldcolor %f %f %f", r, g, b);
    repaintView();
}

void QVarnelOptionDialog::on_worldAlphaSpinBox_valueChanged(double value) {
    if (!renderer_)
        return;
    renderer_->overlay().setWorldAlpha(static_cast<float>(value));
    trace("worldalpha %f", value);
    repaintView();
}

// --- Safe area ---------------------------------------------------------------------------

void QVarnelOptionDialog::on_safeAreaAzimSpinBox_valueChanged(double value) {
    if (!renderer_)
        return;
    renderer_->overlay().setSafeAreaAzimuth(static_cast<float>(value));
    trace("safeareaazim %f", value);
    repaintView();
}

void QVarnelOptionDialog::on_safeAreaElevSpinBox_valueChanged(double value) {
    if (!renderer_)
        return;
    renderer_->overlay().setSafeAreaElevation(static_cast<float>(value));
    trace("safeareaelev %f", value);
    repaintView();
}

void QVarnelOptionDialog::on_safeAreaWidthSpinBox_valueChanged(double value) {
    if (!renderer_)
        return;
    renderer_->overlay().setSafeAreaWidth(static_cast<float>(value));
    trace("safeareawidth %f", value);
    repaintView();
}

void QVarnelOptionDialog::on_safeAreaHeightSpinBox_valueChanged(double value) {
    if (!renderer_)
        return;
    renderer_->overlay().setSafeAreaHeight(static_cast<float>(value));
    trace("safeareaheight %f", value);
    repaintView();
}

void QVarnelOptionDialog::on_safeAreaColorButton_clicked() {
    if (!renderer_)
        return;
    const DomeOverlay::Color& c = renderer_->overlay().safeAreaColor();
    float r = c[0], g = c[1], b = c[2];
    if (!chooseColor(r, g, b))
        return;
    renderer_->overlay().setSafeAreaColor(r, g, b);
    trace("safeareacolor %f %f %f", r, g, b);
    repaintView();
}

void QVarnelOptionDialog::on_safeAreaAlphaSpinBox_valueChanged(double value) {
    if (!renderer_)
        return;
    renderer_->overlay().setSafeAreaAlpha(static_cast<float>(value));
    trace("safeaeraalpha %f", value);
    repaintView();
}

// --- Mask --------------------------------------------------------------------------------

void QVarnelOptionDialog::on_maskAzimSpinBox_valueChanged(int value) {
    if (!renderer_)
        return;
    // The mask setters receive the spin box's integer unchanged.
    renderer_->overlay().setMaskAzimuth(value);
    trace("maskazim %i", value);
    repaintView();
}

void QVarnelOptionDialog::on_maskElevSpinBox_valueChanged(int value) {
    if (!renderer_)
        return;
    renderer_->overlay().setMaskElevation(value);
    trace("maskelev %i", value);
    repaintView();
}

void QVarnelOptionDialog::on_maskWidthSpinBox_valueChanged(int value) {
    if (!renderer_)
        return;
    renderer_->overlay().setMaskWidth(value);
    trace("maskwidth %i", value);
    repaintView();
}

void QVarnelOptionDialog::on_maskHeightSpinBox_valueChanged(int value) {
    if (!renderer_)
        return;
    renderer_->overlay().setMaskHeight(value);
    trace("maskheight %i", value);
    repaintView();
}

void QVarnelOptionDialog::on_maskOnScreenCheckBox_toggled(bool checked) {
    if (!renderer_)
        return;
    renderer_->overlay().setMaskOnScreen(checked);
    // Booleans are written to the command as 1 or 0.
    trace("maskonscreen %i", checked ? 1 : 0);
    repaintView();
}

// --- Background and information ----------------------------------------------------------

void QVarnelOptionDialog::on_bgColorButton_clicked() {
    if (!renderer_)
        return;
    float r = 0, g = 0, b = 0;
    // The background colour is read through out-parameters so the dialog opens on the current
    // colour.
    renderer_->getBackgroundColor(r, g, b);
    if (!chooseColor(r, g, b))
        return;
    renderer_->setBackgroundColor(r, g, b);
    trace("bgcolor %f %f %f", r, g, b);
    repaintView();
}

void QVarnelOptionDialog::on_bgAlphaSpinBox_valueChanged(double value) {
    if (!renderer_)
        return;
    renderer_->setBackgroundAlpha(static_cast<float>(value));
    trace("bgalpha %f", value);
    repaintView();
}

void QVarnelOptionDialog::on_infoCheckBox_toggled(bool checked) {
    if (!renderer_)
        return;
    renderer_->setShowInfo(checked);
    trace("info %i", checked ? 1 : 0);
    repaintView();
}

// --- Movie and scene ---------------------------------------------------------------------

void QVarnelOptionDialog::on_movieDecoderComboBox_activated(int index) {
    if (!renderer_)
        return;
    const QString text = ui_->movieDecoderComboBox->itemText(index);
    // The QByteArray is kept in a named variable so that constData stays valid through the trace
    // call.
    const QByteArray local = text.toLocal8Bit();
    renderer_->setDecoderType(local.toStdString());
    trace("moviedecoder %s", local.constData());
    repaintView();
}

void QVarnelOptionDialog::on_activeCameraComboBox_activated(int index) {
    if (!renderer_)
        return;
    // The combo row equals the camera index because refreshScene adds the cameras in index order.
    renderer_->scene().setCamera(index);
    trace("camera %i", index);
    repaintView();
}

void QVarnelOptionDialog::applyClipPlanes(const char* format) {
    // Both edits are read even when only one of them changed, because whether a value is valid
    // depends on the pair.
    bool nearOk = false, farOk = false;
    const double nearClip = ui_->nearClipEdit->text().trimmed().toDouble(&nearOk);
    const double farClip = ui_->farClipEdit->text().trimmed().toDouble(&farOk);
    // A perspective needs 0 < near < far: any other pair (or a text that is no number)
    // is refused and the edits show the planes in use again.
    if (!nearOk || !farOk || !(nearClip > 0.0) || !(farClip > nearClip) || !std::isfinite(farClip)) {
        float n = 0, f = 0;
        renderer_->getClipPlanes(n, f);
        ui_->nearClipEdit->setText(numberText(n));
        ui_->farClipEdit->setText(numberText(f));
        return;
    }
    renderer_->setClipPlanes(static_cast<float>(nearClip), static_cast<float>(farClip));
    // The first letter of the format picks the value to log: "near %f" logs nearClip and "far %f"
    // logs farClip.
    trace(format, format[0] == 'n' ? nearClip : farClip);
    repaintView();
}

void QVarnelOptionDialog::on_nearClipEdit_editingFinished() {
    if (!renderer_)
        return;
    applyClipPlanes("near %f");
}

void QVarnelOptionDialog::on_farClipEdit_editingFinished() {
    if (!renderer_)
        return;
    applyClipPlanes("far %f");
}

void QVarnelOptionDialog::on_moveSpeedEdit_editingFinished() {
    if (!renderer_)
        return;
    bool ok = false;
    // Any finite number is accepted, including zero and negative values. Text that is not a
    // number, or an infinite value, puts the current speed back in the edit.
    const double speed = ui_->moveSpeedEdit->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(speed)) {
        ui_->moveSpeedEdit->setText(numberText(renderer_->moveSpeed()));
        return;
    }
    renderer_->setMoveSpeed(static_cast<float>(speed));
    trace("movespeed %f", speed);
    repaintView();
}

void QVarnelOptionDialog::on_stereoGroupBox_toggled(bool checked) {
    if (!renderer_)
        return;
    // The check state of the stereo group box is written as the scene's stereo flag. refreshScene
    // disables the box while no scene is loaded.
    renderer_->scene().setStereo(checked);
    trace("stereo %i", checked ? 1 : 0);
    repaintView();
}

void QVarnelOptionDialog::on_stereoSeparationSpinBox_valueChanged(double value) {
    if (!renderer_)
        return;
    renderer_->scene().setEyeSeparation(static_cast<float>(value));
    trace("stereosep %f", value);
    repaintView();
}

void QVarnelOptionDialog::on_stereoVergenceSpinBox_valueChanged(double value) {
    if (!renderer_)
        return;
    renderer_->scene().setStereoVergence(static_cast<float>(value));
    trace("stereover %f", value);
    repaintView();
}

void QVarnelOptionDialog::on_closeButton_clicked() {
    close();
}
