#pragma once
// The viewer's one top-level window: the GL dome view above the play controls, the menus
// that load files by layout and switch view modes and overlays, the 100 ms tick that keeps
// the time slider current and polls the joystick, and the slide list stepped by the slides
// timer and the joystick.
#include "view/SkyLayout.h"

#include <QMainWindow>
#include <QStringList>
#include <QTimer>

#include <memory>

class DomeRenderer;
class QDomeMasterCropWindow;
class QImageOptionDialog;
class QMovieOptionDialog;
class QSlideListDialog;
class QVarnelOptionDialog;
class QVarnelProgress;
class QVarnelWidget;

namespace Ui {
class QVarnelMainWindow;
}

class QVarnelMainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit QVarnelMainWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~QVarnelMainWindow() override;

    // Load a file in one layout (wait cursor, fade, window title, play controls). Return
    // whether the renderer loaded it.
    bool loadCubeMap(const QString& path);
    bool loadDomeMaster(const QString& path);
    bool loadPanorama(const QString& path);
    bool loadEquirect(const QString& path);

    QVarnelWidget* view() const;
    DomeRenderer& renderer() const;

    const QStringList& slideList() const { return slideList_; }
    int slideIndex() const { return slideIndex_; }
    QTimer& tickTimer() { return tickTimer_; }
    QTimer& slideTimer() { return slideTimer_; }
    int sliderHoldOff() const { return sliderHoldOff_; }
    Ui::QVarnelMainWindow& form() const { return *ui_; }
    QVarnelOptionDialog& optionDialog() const { return *optionDialog_; }
    QSlideListDialog& slideListDialog() const { return *slideListDialog_; }
    QDomeMasterCropWindow& cropWindow() const { return *cropWindow_; }
    QImageOptionDialog& imageOptionDialog() const { return *imageOptionDialog_; }
    QMovieOptionDialog& movieOptionDialog() const { return *movieOptionDialog_; }

public slots:
    void loadFile(const QString& path);
    void loadFiles(const QStringList& paths);
    void on_actionFileOpen_triggered();
    void on_actionFileOpenCubeMap_triggered();
    void on_actionFileOpenDomeMaster_triggered();
    void on_actionFileOpenPanorama_triggered();
    void on_actionFileOpenEquirect_triggered();
    void on_actionFileOpenSceneFile_triggered();
    void on_actionFileSaveImage_triggered();
    void on_actionFileSaveMovie_triggered();
    void on_actionFileExit_triggered();
    void on_actionViewCamera_triggered();
    void on_actionViewSliced_triggered();
    void on_actionViewCubeFront_triggered();
    void on_actionViewCubeBack_triggered();
    void on_actionViewCubeLeft_triggered();
    void on_actionViewCubeRight_triggered();
    void on_actionViewCubeTop_triggered();
    void on_actionViewCubeBottom_triggered();
    void on_actionViewDomeMaster_triggered();
    void on_actionViewPanorama_triggered();
    void on_actionViewResetCamera_triggered();
    void on_actionViewScreen_triggered(bool checked);
    void on_actionViewWorld_triggered(bool checked);
    void on_actionViewHorizon_triggered(bool checked);
    void on_actionViewSafeArea_triggered(bool checked);
    void on_actionViewMask_triggered(bool checked);
    void on_actionViewTransition_triggered(bool checked);
    void on_actionViewInformation_triggered(bool checked);
    void on_actionViewPlayControler_triggered(bool checked);
    void on_actionViewFullScreen_triggered(bool checked);
    void on_actionHelpAbout_triggered();
    void on_actionPlayStart_triggered();
    void on_actionPlayPlayPause_triggered(bool checked);
    void on_actionSlidesPrev_triggered();
    void on_actionSlidesNext_triggered();
    void on_actionSlidesStart_triggered();
    void on_actionSlidesContinue_triggered();
    void on_actionSlidesStop_triggered();
    void on_actionSlidesEdit_triggered();
    void on_actionSlidesOpen_triggered();
    void on_actionSlidesSave_triggered();
    void on_actionToolsOption_triggered();
    void on_actionToolsCrop_triggered();
    void on_startButton_clicked();
    void on_playButton_toggled(bool checked);
    void on_timeSlider_sliderPressed();
    void on_timeSlider_sliderReleased();
    void on_loopCheckBox_toggled(bool checked);
    // Hands the crop window's region to the renderer as its dome-master crop.
    void cropRegionChangedSlot();
    // Takes the list and the current row from the slide list editor and loads that entry.
    void slideListUpdatedSlot();
    void timeout();

protected:
    // Closes the tool windows with the main window.
    void closeEvent(QCloseEvent* event) override;

private:
    using Layout = wexaMedia::SkyLayout;
    bool loadLayout(Layout layout, const QString& path);
    // Single-file dialog of the File menu; an empty result when cancelled.
    QString chooseFile();
    void openSingle(Layout layout);
    void setCubeFace(int face);
    void syncPlayControls();
    void redraw();

    std::unique_ptr<Ui::QVarnelMainWindow> ui_;
    std::unique_ptr<QVarnelProgress> progress_;
    std::unique_ptr<QVarnelOptionDialog> optionDialog_;
    std::unique_ptr<QSlideListDialog> slideListDialog_;
    std::unique_ptr<QImageOptionDialog> imageOptionDialog_;
    std::unique_ptr<QMovieOptionDialog> movieOptionDialog_;
    std::unique_ptr<QDomeMasterCropWindow> cropWindow_;
    QStringList slideList_;
    int slideIndex_ = -1;
    QTimer tickTimer_;
    QTimer slideTimer_;
    int sliderHoldOff_ = 0;
};
