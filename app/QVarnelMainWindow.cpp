/*
 * Hosts the dome view and connects the menus, play controls, slide show and tool windows to the
 * view's DomeRenderer. Files come in through loadFile, which picks a layout from the file name,
 * and loadLayout, which loads in the view's GL context and then updates the save actions, title,
 * status bar and play controls. A slide show is slideList_ walked by slideIndex_, moved by the
 * slide actions, slideTimer_ and the joystick. A 100 ms tickTimer_ polls the joystick and moves
 * the time slider to the play head. It pauses while the slider is held and for two ticks after a
 * seek.
 */
#include "app/QVarnelMainWindow.h"

#include "view/DomeRenderer.h"
#include "util/EnvironmentConfig.h"
#include "app/JoystickPoller.h"
#include "app/QSlideListDialog.h"
#include "app/QVarnelOptionDialog.h"
#include "util/SlideListFile.h"
#include "view/ViewerSettings.h"
#include "app/QDomeMasterCropWindow.h"
#include "app/ImageExport.h"
#include "app/MovieExport.h"
#include "app/QImageOptionDialog.h"
#include "app/QMovieOptionDialog.h"
#include "media/PathCase.h"
#include "util/PathUtil.h"
#include "app/QVarnelProgress.h"
#include "app/WaitCursor.h"
#include "view/QVarnelWidget.h"
#include "ui_QVarnelMainWindow.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QStatusBar>

#include <QApplication>
#include <QFileDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QSignalBlocker>

#include <cstdio>

namespace {

const QString ApplicationName = QStringLiteral("VarnelViewer");
const QString FullVersion = QStringLiteral("ver.1.1.1 (build Feb 18 2009)");
const QString IconStart = QStringLiteral(":/VarnelViewer/Resources/player_start.png");
const QString IconPlay = QStringLiteral(":/VarnelViewer/Resources/player_play.png");
const QString IconPause = QStringLiteral(":/VarnelViewer/Resources/player_pause.png");
const QString IconLoop = QStringLiteral(":/VarnelViewer/Resources/player_loop.png");

// Period of tickTimer_: each timeout polls the joystick once and may move the time slider.
constexpr int TickIntervalMs = 100;
// The time slider spans 0..5000 over the whole duration.
constexpr int SliderSpan = 5000;
// Ticks that timeout skips after a slider release: 2 ticks of 100 ms leave the released value
// shown for about 200 ms before the play head takes over again.
constexpr int SliderHoldOffTicks = 2;

// Translated in the window's own context so it shares the tr() catalogue. The "*.txt" entry comes
// first and is the default filter.
QString SlideListFilter() {
    return QCoreApplication::translate("QVarnelMainWindow", "Slide list files (*.txt);;All files (*.*)");
}

// Paths reach the renderer in the local 8-bit encoding; names coming back are turned into QString
// with fromLocal8Bit.
std::string toLocal(const QString& text) {
    return text.toLocal8Bit().toStdString();
}

} // namespace

QVarnelMainWindow::QVarnelMainWindow(QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags), ui_(std::make_unique<Ui::QVarnelMainWindow>()) {
    // Registers the compiled resources so the ":/" icon paths resolve. It must run before the
    // icons are built below.
    Q_INIT_RESOURCE(VarnelViewer);
    ui_->setupUi(this);
    ui_->mainToolBar->hide();

    // The buttons show icons only; their designer text is cleared.
    ui_->startButton->setText(QString());
    ui_->startButton->setIcon(QIcon(IconStart));
    ui_->playButton->setText(QString());
    ui_->playButton->setIcon(QIcon(IconPlay));
    ui_->loopCheckBox->setText(QString());
    ui_->loopCheckBox->setIcon(QIcon(IconLoop));

    // The output option dialogs and the crop tool live, hidden, as long as the window.
    imageOptionDialog_ = std::make_unique<QImageOptionDialog>(this);
    movieOptionDialog_ = std::make_unique<QMovieOptionDialog>(this);
    cropWindow_ = std::make_unique<QDomeMasterCropWindow>(this);
    {
        // The crop tool starts from the renderer's crop region, so both agree before any edit.
        float x, y, width, height;
        renderer().getDomeMasterCrop(x, y, width, height);
        cropWindow_->setCropRegion(x, y, width, height);
    }

    ui_->timeSlider->setTracking(true);
    // The status bar stays hidden until a load or slide-list read fails.
    ui_->statusBar->hide();

    // The view's own full-screen toggle takes the same path as the menu action.
    connect(ui_->varnel, &QVarnelWidget::fullScreenToggled, this,
            &QVarnelMainWindow::on_actionViewFullScreen_triggered);

    tickTimer_.setInterval(TickIntervalMs);
    connect(&tickTimer_, &QTimer::timeout, this, &QVarnelMainWindow::timeout);
    // Runs for the window's whole life. It is stopped only while the time slider is held and in
    // the destructor.
    tickTimer_.start();
    // Not started here: Slides Start and Continue set its interval and start it, and each timeout
    // advances one slide.
    connect(&slideTimer_, &QTimer::timeout, this, &QVarnelMainWindow::on_actionSlidesNext_triggered);

    // The save actions are enabled by loadLayout once a file has loaded.
    ui_->actionFileOpenSceneFile->setEnabled(false);
    ui_->actionViewPanorama->setEnabled(false);
    ui_->actionFileSaveImage->setEnabled(false);
    ui_->actionFileSaveMovie->setEnabled(false);

    progress_ = std::make_unique<QVarnelProgress>(this);
    // The option dialog writes into the renderer and repaints the view; the slide list
    // editor is a window of its own (no parent).
    optionDialog_ = std::make_unique<QVarnelOptionDialog>(this);
    optionDialog_->setTargets(&renderer(), ui_->varnel);
    // No parent is passed, so the editor is a window of its own and must be closed explicitly in
    // closeEvent.
    slideListDialog_ = std::make_unique<QSlideListDialog>(&renderer());

    // The check marks start from the renderer's current state, so the menus match what the view
    // draws.
    const DomeRenderer& r = renderer();
    const DomeOverlay& overlay = r.overlay();
    ui_->actionViewScreen->setChecked(overlay.screenVisible());
    ui_->actionViewWorld->setChecked(overlay.worldVisible());
    ui_->actionViewHorizon->setChecked(overlay.horizonVisible());
    ui_->actionViewSafeArea->setChecked(overlay.safeAreaVisible());
    ui_->actionViewMask->setChecked(overlay.maskVisible());
    ui_->actionViewTransition->setChecked(r.transitionEnabled());
    ui_->actionViewInformation->setChecked(r.showInfo());
    ui_->actionPlayPlayPause->setChecked(r.isPlayerPlaying());
    ui_->playButton->setChecked(r.isPlayerPlaying());

    // One dropped file loads alone; several dropped files replace the slide list.
    connect(ui_->varnel, &QVarnelWidget::fileDropped, this, &QVarnelMainWindow::loadFile);
    connect(ui_->varnel, &QVarnelWidget::filesDropped, this, &QVarnelMainWindow::loadFiles);
    // A double click in the editor loads that file but leaves slideList_ and slideIndex_
    // unchanged.
    connect(slideListDialog_.get(), &QSlideListDialog::fileSelected, this, &QVarnelMainWindow::loadFile);
    connect(slideListDialog_.get(), &QSlideListDialog::slideListUpdated, this,
            &QVarnelMainWindow::slideListUpdatedSlot);
    connect(cropWindow_.get(), &QDomeMasterCropWindow::cropRegionChanged, this,
            &QVarnelMainWindow::cropRegionChangedSlot);

    // Arrow and number keys steer the view from the start.
    ui_->varnel->setFocus();
}

QVarnelMainWindow::~QVarnelMainWindow() {
    // Stopping both timers first means no timeout slot runs while the members are being torn down.
    tickTimer_.stop();
    slideTimer_.stop();
    // The progress object unregisters itself before its dialog (a child) goes.
    progress_.reset();
}

void QVarnelMainWindow::closeEvent(QCloseEvent* event) {
    // The settings are written first, then the tool windows close.
    if (!ViewerSettings::save(renderer()))
        std::fprintf(stderr, "VarnelViewer: the settings could not be written\n");
    // The tool windows are closed here; the parentless slide list editor would otherwise stay on
    // screen.
    optionDialog_->close();
    slideListDialog_->close();
    cropWindow_->close();
    QMainWindow::closeEvent(event);
}

QVarnelWidget* QVarnelMainWindow::view() const {
    return ui_->varnel;
}

DomeRenderer& QVarnelMainWindow::renderer() const {
    return ui_->varnel->renderer();
}

// update() only schedules a repaint, so several calls in a row draw once.
void QVarnelMainWindow::redraw() {
    ui_->varnel->update();
}

// --- Loading ---------------------------------------------------------------------------

bool QVarnelMainWindow::loadCubeMap(const QString& path) {
    return loadLayout(Layout::CubeMap, path);
}

bool QVarnelMainWindow::loadDomeMaster(const QString& path) {
    return loadLayout(Layout::DomeMaster, path);
}

bool QVarnelMainWindow::loadPanorama(const QString& path) {
    return loadLayout(Layout::Panorama, path);
}

bool QVarnelMainWindow::loadEquirect(const QString& path) {
    return loadLayout(Layout::Equirect, path);
}

// Every loader ends here. It sets the data directory, loads when the GL view exists, then updates
// the actions, title or status message and play controls from the result. It returns whether the
// renderer loaded the file.
bool QVarnelMainWindow::loadLayout(Layout layout, const QString& path) {
    WaitCursor wait;
    const std::string local = toLocal(path);
    DomeRenderer& r = renderer();
    // Set before the load and kept even if the load fails, so the next file dialog opens in that
    // file's folder.
    r.setDataDirectory(directoryOf(local));

    bool loaded = false;
    if (!ui_->varnel->isValid()) {
        // Textures need the view's GL context, which exists once the window is shown.
        std::fprintf(stderr, "%s: the view is not shown yet, nothing loaded\n", local.c_str());
    } else {
        ui_->varnel->makeCurrent();
        // The transition is started before load, inside the current GL context.
        r.startTransition();
        loaded = r.load(layout, local);
    }

    // A picture can be saved while a source is shown, a movie while it has frames.
    ui_->actionFileSaveImage->setEnabled(loaded);
    // Example: a still dome master enables Save As Image but, when viewHasFrames is false, not
    // Save As Movie.
    ui_->actionFileSaveMovie->setEnabled(loaded && viewHasFrames(*ui_->varnel));
    if (loaded) {
        setWindowTitle(QString::fromLocal8Bit(r.fileName().c_str()) + QStringLiteral(" - ") + ApplicationName);
        statusBar()->clearMessage();
        statusBar()->hide();
    } else {
        // A failed load drops the old file name from the title.
        setWindowTitle(ApplicationName);
        // Say why: the view shows the same reason in its information text.
        const std::string why = ui_->varnel->isValid() ? r.loadStatus().message() : "the view is not shown yet";
        // The bar is hidden while nothing is wrong: show it, or nobody reads the reason.
        statusBar()->show();
        // Example: a missing "sky.jpg" shows "Cannot open sky.jpg: " followed by the renderer's or
        // view's reason.
        statusBar()->showMessage(
            tr("Cannot open %1: %2").arg(QFileInfo(path).fileName(), QString::fromLocal8Bit(why.c_str())));
    }
    // Runs after every attempt, failed or not, so the button never shows "pause" for a source that
    // is not playing.
    syncPlayControls();
    // The open crop tool shows the dome master just opened; other layouts are not cropped.
    if (cropWindow_->isVisible())
        cropWindow_->loadImage(layout == Layout::DomeMaster ? path : QString());
    return loaded;
}

void QVarnelMainWindow::syncPlayControls() {
    // The controls follow the play head alone: a fade that runs after a load is no playback,
    // and counting it would leave the button on "pause" over a paused source.
    DomeRenderer& r = renderer();
    const bool playing = r.isPlayerPlaying();
    ui_->actionPlayPlayPause->setChecked(playing);
    ui_->playButton->setChecked(playing);
    // Each load gets the loop state shown in the check box, so a new source loops as the box says.
    r.setLoop(ui_->loopCheckBox->isChecked());
    redraw();
}

void QVarnelMainWindow::loadFile(const QString& path) {
    const std::string name = toLocal(path);
    const EnvironmentConfig& config = EnvironmentConfig::instance();
    // The tests run in order and the first match wins. A name that fits both the cube-face and
    // dome-master patterns loads as a cube map. A name that fits no pattern loads as a dome
    // master.
    if (config.isCubeFaceName(name))
        loadCubeMap(path);
    else if (config.isDomeMasterName(name))
        loadDomeMaster(path);
    else if (config.isPanoramaName(name))
        loadPanorama(path);
    else if (config.isEquirectName(name))
        loadEquirect(path);
    else
        loadDomeMaster(path);
}

// Replaces the slide show, sends the new list to the editor and loads the first file. An empty
// list leaves nothing loaded but still clears the editor.
void QVarnelMainWindow::loadFiles(const QStringList& paths) {
    slideList_ = paths;
    slideIndex_ = 0;
    slideListDialog_->setSlideList(slideList_);
    if (!slideList_.isEmpty())
        loadFile(slideList_.at(slideIndex_));
}

// --- File menu -------------------------------------------------------------------------

QString QVarnelMainWindow::chooseFile() {
    // Returns an empty string when the user cancels; callers test for it and return.
    return QFileDialog::getOpenFileName(this, tr("Choose a file to open"),
                                        QString::fromLocal8Bit(renderer().dataDirectory().c_str()),
                                        tr("All files (*.*)"));
}

void QVarnelMainWindow::openSingle(Layout layout) {
    const QString path = chooseFile();
    if (path.isEmpty())
        return;
    // A single open ends any slide show. With the list empty, Prev does nothing and Next only
    // stops slideTimer_.
    loadLayout(layout, path);
    slideList_.clear();
    slideIndex_ = -1;
}

void QVarnelMainWindow::on_actionFileOpen_triggered() {
    const QStringList paths = QFileDialog::getOpenFileNames(this, tr("Choose files to open"),
                                                            QString::fromLocal8Bit(renderer().dataDirectory().c_str()),
                                                            tr("All files (*.*)"));
    if (!paths.isEmpty())
        loadFiles(paths);
}

void QVarnelMainWindow::on_actionFileOpenCubeMap_triggered() {
    openSingle(Layout::CubeMap);
}

void QVarnelMainWindow::on_actionFileOpenDomeMaster_triggered() {
    openSingle(Layout::DomeMaster);
}

void QVarnelMainWindow::on_actionFileOpenPanorama_triggered() {
    openSingle(Layout::Panorama);
}

void QVarnelMainWindow::on_actionFileOpenEquirect_triggered() {
    openSingle(Layout::Equirect);
}

void QVarnelMainWindow::on_actionFileOpenSceneFile_triggered() {
    // Scenes are not loaded from here; choosing one only ends the slide list.
    if (chooseFile().isEmpty())
        return;
    slideList_.clear();
    slideIndex_ = -1;
}

// Save As Image and Save As Movie draw the view off-screen and write what they drew.
void QVarnelMainWindow::on_actionFileSaveImage_triggered() {
    saveViewAsImage(this, *imageOptionDialog_, *ui_->varnel);
}
void QVarnelMainWindow::on_actionFileSaveMovie_triggered() {
    saveViewAsMovie(this, *movieOptionDialog_, *ui_->varnel);
}

void QVarnelMainWindow::on_actionFileExit_triggered() {
    close();
}

// --- View menu -------------------------------------------------------------------------

void QVarnelMainWindow::on_actionViewCamera_triggered() {
    renderer().setRenderMode(RenderMode::Camera);
    redraw();
}

// The dome through this host's projector correction.
void QVarnelMainWindow::on_actionViewSliced_triggered() {
    renderer().setRenderMode(RenderMode::Sliced);
    redraw();
}

void QVarnelMainWindow::setCubeFace(int face) {
    renderer().setRenderMode(RenderMode::CubeFace);
    // The number is cast to CubeFace unchecked; the six menu slots below pass 0 to 5.
    renderer().setCubeFace(static_cast<CubeFace>(face));
    redraw();
}

void QVarnelMainWindow::on_actionViewCubeFront_triggered() {
    setCubeFace(0);
}
void QVarnelMainWindow::on_actionViewCubeBack_triggered() {
    setCubeFace(1);
}
void QVarnelMainWindow::on_actionViewCubeLeft_triggered() {
    setCubeFace(2);
}
void QVarnelMainWindow::on_actionViewCubeRight_triggered() {
    setCubeFace(3);
}
void QVarnelMainWindow::on_actionViewCubeTop_triggered() {
    setCubeFace(4);
}
void QVarnelMainWindow::on_actionViewCubeBottom_triggered() {
    setCubeFace(5);
}

void QVarnelMainWindow::on_actionViewDomeMaster_triggered() {
    renderer().setRenderMode(RenderMode::DomeMaster);
    redraw();
}

void QVarnelMainWindow::on_actionViewPanorama_triggered() {
    renderer().setRenderMode(RenderMode::Panorama);
    redraw();
}

void QVarnelMainWindow::on_actionViewResetCamera_triggered() {
    ui_->varnel->resetCamera();
}

void QVarnelMainWindow::on_actionViewScreen_triggered(bool checked) {
    renderer().overlay().setScreenVisible(checked);
    redraw();
}

void QVarnelMainWindow::on_actionViewWorld_triggered(bool checked) {
    renderer().overlay().setWorldVisible(checked);
    redraw();
}

void QVarnelMainWindow::on_actionViewHorizon_triggered(bool checked) {
    renderer().overlay().setHorizonVisible(checked);
    redraw();
}

void QVarnelMainWindow::on_actionViewSafeArea_triggered(bool checked) {
    renderer().overlay().setSafeAreaVisible(checked);
    redraw();
}

void QVarnelMainWindow::on_actionViewMask_triggered(bool checked) {
    renderer().overlay().setMaskVisible(checked);
    redraw();
}

void QVarnelMainWindow::on_actionViewTransition_triggered(bool checked) {
    renderer().setTransitionEnabled(checked);
}

void QVarnelMainWindow::on_actionViewInformation_triggered(bool checked) {
    renderer().setShowInfo(checked);
    redraw();
}

void QVarnelMainWindow::on_actionViewPlayControler_triggered(bool checked) {
    ui_->playControlFrame->setVisible(checked);
}

// Full screen hides the menu bar, so the view's own toggle is the way back; leaving full screen
// shows the menu bar again.
void QVarnelMainWindow::on_actionViewFullScreen_triggered(bool checked) {
    if (checked) {
        menuBar()->hide();
        showFullScreen();
    } else {
        menuBar()->show();
        showNormal();
    }
}

void QVarnelMainWindow::on_actionHelpAbout_triggered() {
    QMessageBox::about(this, tr("About %1").arg(ApplicationName),
                       tr("<p><b>%1 %2</b></p>"
                          "<p>A viewer for fulldome content: dome masters, panoramas and cube maps, "
                          "as still images, image sequences and movies, seen from inside a virtual "
                          "dome or laid out flat.</p>")
                           .arg(ApplicationName, FullVersion));
}

// --- Playback --------------------------------------------------------------------------

void QVarnelMainWindow::on_actionPlayStart_triggered() {
    renderer().goToStart();
    redraw();
}

void QVarnelMainWindow::on_startButton_clicked() {
    on_actionPlayStart_triggered();
}

// Only sets the button. Its toggled slot then plays or pauses. If the button already has that
// state, no toggled signal is sent and nothing else happens.
void QVarnelMainWindow::on_actionPlayPlayPause_triggered(bool checked) {
    ui_->playButton->setChecked(checked);
}

void QVarnelMainWindow::on_playButton_toggled(bool checked) {
    DomeRenderer& r = renderer();
    if (checked) {
        // These checks matter because syncPlayControls sets the button to the renderer's state.
        // Reaching this slot that way must not call play or pause a second time.
        if (!r.isPlayerPlaying())
            r.play();
        ui_->playButton->setIcon(QIcon(IconPause));
    } else {
        if (r.isPlayerPlaying())
            r.pause();
        ui_->playButton->setIcon(QIcon(IconPlay));
    }
    // Keep the menu entry in step when the button was clicked directly.
    ui_->actionPlayPlayPause->setChecked(checked);
}

void QVarnelMainWindow::on_timeSlider_sliderPressed() {
    tickTimer_.stop();
}

void QVarnelMainWindow::on_timeSlider_sliderReleased() {
    DomeRenderer& r = renderer();
    // Maps the slider's 0..5000 onto the duration: with a duration of 120, a value of 2500 seeks
    // to 60. A paused renderer then gets one step before the redraw.
    r.seek(ui_->timeSlider->value() * r.duration() / SliderSpan);
    // Makes the next two timeout calls leave the slider alone, so it keeps the released value
    // instead of jumping to the play head.
    sliderHoldOff_ = SliderHoldOffTicks;
    if (!r.isPlayerPlaying())
        r.step();
    redraw();
    tickTimer_.start();
}

void QVarnelMainWindow::on_loopCheckBox_toggled(bool checked) {
    renderer().setLoop(checked);
}

// --- Slides ----------------------------------------------------------------------------

void QVarnelMainWindow::on_actionSlidesPrev_triggered() {
    // Prev stops at the first item and leaves slideTimer_ as it is.
    if (!slideList_.isEmpty() && slideIndex_ >= 1) {
        --slideIndex_;
        loadFile(slideList_.at(slideIndex_));
    }
}

void QVarnelMainWindow::on_actionSlidesNext_triggered() {
    // From index -1 this loads item 0. At the last item nothing loads and the timer stops.
    // Example: with 3 items and index 2, the show ends.
    if (!slideList_.isEmpty() && slideIndex_ < slideList_.size() - 1) {
        ++slideIndex_;
        loadFile(slideList_.at(slideIndex_));
    } else {
        slideTimer_.stop();
    }
}

void QVarnelMainWindow::on_actionSlidesStart_triggered() {
    // The index -1 makes Continue's immediate Next load item 0.
    slideIndex_ = -1;
    on_actionSlidesContinue_triggered();
}

void QVarnelMainWindow::on_actionSlidesContinue_triggered() {
    // The slide duration is in seconds: 5 gives 5000 ms. It is read on each Start or Continue, so
    // an edited duration applies from the next one.
    slideTimer_.setInterval(renderer().slideDuration() * 1000);
    slideTimer_.start();
    // The first advance happens at once; later ones come with each timer timeout.
    on_actionSlidesNext_triggered();
}

void QVarnelMainWindow::on_actionSlidesStop_triggered() {
    slideTimer_.stop();
}

void QVarnelMainWindow::on_actionSlidesEdit_triggered() {
    // An editor that is already open keeps its unsaved edits; the list is only refilled when it is
    // hidden.
    if (!slideListDialog_->isVisible()) {
        slideListDialog_->setSlideList(slideList_);
        slideListDialog_->show();
    }
    slideListDialog_->raise();
    slideListDialog_->activateWindow();
}

void QVarnelMainWindow::on_actionSlidesOpen_triggered() {
    slideList_.clear();
    slideIndex_ = 0;
    const QString path = QFileDialog::getOpenFileName(this, tr("Choose a file to open"), QString(), SlideListFilter());
    if (path.isEmpty())
        return;
    QString why;
    // On failure `why` holds the reason. It is shown in the status bar, where failed loads are
    // also reported.
    if (!wexaUtil::SlideListFile::read(path, slideList_, &why)) {
        // Say why nothing changed, where load failures are told.
        statusBar()->show();
        statusBar()->showMessage(tr("Cannot open the slide list %1: %2").arg(QFileInfo(path).fileName(), why));
        return;
    }
    // Loads the first file, which matches slideIndex_ 0 set above.
    if (!slideList_.isEmpty())
        loadFile(slideList_.at(0));
}

void QVarnelMainWindow::on_actionSlidesSave_triggered() {
    const QString path = QFileDialog::getSaveFileName(this, tr("Choose a file to save"), QString(), SlideListFilter());
    if (path.isEmpty())
        return;
    QString why;
    // A failed save is reported in a warning box, and the slide list in memory stays as it was.
    if (!wexaUtil::SlideListFile::write(path, slideList_, &why))
        QMessageBox::warning(this, tr("Save Slide List"), tr("Cannot save the slide list to %1: %2").arg(path, why));
}

void QVarnelMainWindow::slideListUpdatedSlot() {
    slideList_ = slideListDialog_->slideList();
    slideIndex_ = slideListDialog_->currentRow();
    // Takes the editor's list and current row. OK has made the first item current when none was,
    // so -1 only comes with an empty list and then nothing loads.
    if (!slideList_.isEmpty() && slideIndex_ >= 0)
        loadFile(slideList_.at(slideIndex_));
}

void QVarnelMainWindow::on_actionToolsOption_triggered() {
    // refresh runs on every open, even when the dialog is already visible.
    optionDialog_->refresh();
    optionDialog_->show();
    optionDialog_->raise();
    optionDialog_->activateWindow();
}

// --- Tools ---------------------------------------------------------------------------

void QVarnelMainWindow::on_actionToolsCrop_triggered() {
    if (!cropWindow_->isVisible()) {
        // Only a dome-master picture can be cropped; anything else shows the black picture
        // rather than one left from an earlier file.
        DomeRenderer& r = renderer();
        // The kind check keeps the crop tool empty for cube maps, panoramas, movies and sequences.
        const bool croppable = r.sourceKind() == wexaMedia::SourceKind::DomeMasterImage;
        // The renderer keeps names lower-cased; the file on disk keeps its own case.
        const std::string file = croppable ? wexaMedia::resolvePathCase(r.fileName()) : std::string();
        cropWindow_->loadImage(QString::fromLocal8Bit(file.c_str()));
    }
    cropWindow_->show();
    cropWindow_->raise();
    cropWindow_->activateWindow();
}

void QVarnelMainWindow::cropRegionChangedSlot() {
    float x, y, width, height;
    cropWindow_->getCropRegion(x, y, width, height);
    // The shown dome master is re-read with the new crop at the next draw.
    renderer().setDomeMasterCrop(x, y, width, height);
    redraw();
}

// --- The 100 ms tick -------------------------------------------------------------------

void QVarnelMainWindow::timeout() {
    JoystickPoller& joystick = JoystickPoller::instance();
    joystick.poll();
    // Joystick buttons 1 and 2 step back and forward through the slides on release. They are
    // checked on every tick, even while the renderer is busy.
    if (joystick.isReleased(1))
        on_actionSlidesPrev_triggered();
    else if (joystick.isReleased(2))
        on_actionSlidesNext_triggered();

    DomeRenderer& r = renderer();
    // While the renderer is busy the slider does not move and the hold-off does not count down.
    if (r.isBusy())
        return;
    if (sliderHoldOff_ > 0) {
        --sliderHoldOff_;
        return;
    }
    const double duration = r.duration();
    // Maps the play head to 0..5000: at time 30 of 120 the value is 1250. A zero duration gives 0.
    const int value = duration != 0.0 ? static_cast<int>(r.currentTime() / duration * SliderSpan) : 0;
    // Signals are blocked so that moving the slider to the play head is not taken as a user seek.
    const QSignalBlocker block(ui_->timeSlider);
    ui_->timeSlider->setValue(value);
}
