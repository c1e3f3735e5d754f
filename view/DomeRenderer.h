#pragma once
// The model and renderer of the dome view: camera, render mode, overlays, the sky with the
// current source, the LightWave scene, export options, five viewpoints, the fade between
// sources and the hand-off of the Sliced view to the projector correction. Advances playback
// on every tick of the view widget and draws one frame on request. GUI thread only; draw,
// startTransition, the loaders and destruction need the view's GL context current.
//
// Text over the picture: the renderer draws no text itself. draw() collects the direction
// labels ("Front", "Back", "Left", "Right"; Camera mode with show info on) projected to
// window positions, and informationText() gives the information lines. After draw() the
// view widget paints both with QPainter: screenLabels() at their positions (device pixels,
// origin top left), and, when showInfo() is on, informationText() split at "\n".
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "view/Camera.h"
#include "view/CubeFace.h"
#include "view/DomeOverlay.h"
#include "view/FadeTransition.h"
#include "view/ImageOption.h"
#include "media/LWScene.h"
#include "view/MovieOption.h"
#include "view/ProjectorCorrection.h"
#include "view/RenderMode.h"
#include "view/ScreenLabel.h"
#include "view/Varnel.h"
#include "view/Viewpoint.h"

class DomeRenderer {
public:
    static constexpr int ViewpointCount = 5;

    DomeRenderer();
    virtual ~DomeRenderer();
    DomeRenderer(const DomeRenderer&) = delete;
    DomeRenderer& operator=(const DomeRenderer&) = delete;

    // --- Loading (GL context current) ------------------------------------------------
    // Empty the sky and the scene, then load the path in that layout and show the sky.
    // False when the file cannot be read; the sky then shows nothing (kind None) and
    // loadStatus() says why.
    bool load(wexaMedia::SkyLayout layout, const std::string& path);
    bool loadCubeMap(const std::string& path) { return load(wexaMedia::SkyLayout::CubeMap, path); }
    bool loadDomeMaster(const std::string& path) { return load(wexaMedia::SkyLayout::DomeMaster, path); }
    bool loadPanorama(const std::string& path) { return load(wexaMedia::SkyLayout::Panorama, path); }
    // The outcome of the last load: why it failed, or success.
    const wexaUtil::LoadStatus& loadStatus() const { return sky_.loadStatus(); }
    // The current source's file name (empty when nothing is loaded), or the scene's while
    // the scene is shown.
    std::string fileName() const;
    // The sky's kind; None while the scene is shown.
    wexaMedia::SourceKind sourceKind() const;

    // --- Scene (camera mode) --------------------------------------------------------------
    // The LightWave scene, drawn instead of the sky while show sky is off. A load of any
    // file empties it and shows the sky again.
    wexaMedia::LWScene& scene() { return scene_; }
    const wexaMedia::LWScene& scene() const { return scene_; }
    void setShowSky(bool on) { showSky_ = on; }
    bool showSky() const { return showSky_; }

    // --- Render mode --------------------------------------------------------------------
    void setRenderMode(RenderMode mode) { renderMode_ = mode; }
    RenderMode renderMode() const { return renderMode_; }
    void setCubeFace(CubeFace face) { cubeFace_ = face; }
    CubeFace cubeFace() const { return cubeFace_; }

    // --- Camera -------------------------------------------------------------------------
    // The one camera value of the view.
    const Camera& camera() const { return camera_; }
    void setCamera(const Camera& camera) { camera_ = camera; }
    void setCameraPosition(float x, float y, float z);
    void getCameraPosition(float& x, float& y, float& z) const;
    // Pitch, yaw and vertical field of view, degrees.
    void setCameraAngles(float angleX, float angleY, float zoom);
    void getCameraAngles(float& angleX, float& angleY, float& zoom) const;
    void setClipPlanes(float nearClip, float farClip);
    void getClipPlanes(float& nearClip, float& farClip) const;
    void setMoveSpeed(float speed) { moveSpeed_ = speed; }
    float moveSpeed() const { return moveSpeed_; }

    // Slots 0..4; other indices are ignored. Recalling a slot stored at (0, 0, 0) puts the
    // camera at (0, 0, 0.000001).
    void recallViewpoint(int index);
    void storeViewpoint(int index);
    // Direct access for the settings file; index outside 0..4 gives slot 0 / is ignored.
    const Viewpoint& viewpoint(int index) const;
    void setViewpoint(int index, const Viewpoint& viewpoint);

    // --- Playback ---------------------------------------------------------------------------
    // The current source's play head (nothing without one) and, while show sky is off, the
    // scene.
    void play();
    void pause();
    void goToStart();
    void seek(double seconds);
    double currentTime() const;
    double duration() const;
    void step();
    void setLoop(bool loop);
    bool isBusy() const;
    // True while the fade runs or the current source plays: the view must keep redrawing.
    bool isPlaying() const;
    // Whether the next draw would differ from the last one by itself: a fade runs, the scene
    // plays where it is shown, or the source has another picture to show (a sequence's next
    // frame is decoded, a movie plays). A view that only redraws then leaves the processor to
    // the decoders between frames.
    bool needsRedraw() const;
    // Whether the current source's play head runs (without one: whether the scene plays
    // while it is shown). Unlike isPlaying() the fade does not count: this is the state the
    // play controls show and toggle.
    bool isPlayerPlaying() const;

    // --- Frame --------------------------------------------------------------------------
    // One tick: the player's update, the scene's time while it plays and is shown, and the
    // fade's progress.
    void update();
    // Stores the GL surface size (device pixels).
    void resize(int width, int height);
    int viewportWidth() const { return viewportWidth_; }
    int viewportHeight() const { return viewportHeight_; }
    // Draws one frame; a negative width or height means the size of the last resize.
    void draw(int width = -1, int height = -1);
    // The direction labels collected by the last draw (empty unless Camera mode with show
    // info on); only labels in front of the camera are listed.
    const std::vector<ScreenLabel>& screenLabels() const { return screenLabels_; }
    // The information lines, each ending in "\n".
    std::string informationText() const;

    // --- Fade transition ----------------------------------------------------------------
    // When enabled: snapshot the last frame drawn and start the fade (call before a load).
    void startTransition();
    void setTransitionEnabled(bool on) { transitionEnabled_ = on; }
    bool transitionEnabled() const { return transitionEnabled_; }
    // Seconds; 0 ends the fade right after its three held frames.
    void setTransitionDuration(double seconds) { transitionDuration_ = seconds; }
    double transitionDuration() const { return transitionDuration_; }
    const FadeTransition& transition() const { return transition_; }
    // Whether draw() paints a running fade over the frame (off while pictures for files are
    // drawn: a fade belongs to the screen, not to the written picture).
    void setFadeDrawn(bool on) { fadeDrawn_ = on; }
    bool fadeDrawn() const { return fadeDrawn_; }

    // --- Sky ----------------------------------------------------------------------------
    void setViewOffsetAzimuth(float degrees) { sky_.setViewOffsetAzimuth(degrees); }
    float viewOffsetAzimuth() const { return sky_.viewOffsetAzimuth(); }
    void setViewOffsetElevation(float degrees) { sky_.setViewOffsetElevation(degrees); }
    float viewOffsetElevation() const { return sky_.viewOffsetElevation(); }
    // Normalised crop of dome-master images (0, 0, 1, 1 = none); a changed crop reloads the
    // shown dome-master image at the next draw.
    void setDomeMasterCrop(float x, float y, float width, float height);
    void getDomeMasterCrop(float& x, float& y, float& width, float& height) const;
    const wexaMedia::Varnel& sky() const { return sky_; }
    // For drawing the sky under matrices of one's own (the off-screen unwrapped layouts).
    wexaMedia::Varnel& sky() { return sky_; }
    // Draw the sky per pixel (default; needs GLSL) or on its meshes.
    void setPerPixelSky(bool on) { sky_.setPerPixel(on); }
    // Whether a playing JPEG sequence is decoded no larger than the view shows it (on by
    // default); paused, stepping or exporting, frames are decoded whole either way.
    void setAdaptiveDecoding(bool on) { adaptiveDecoding_ = on; }
    bool adaptiveDecoding() const { return adaptiveDecoding_; }
    // Mesh resolution of the sky (settings key "domeMasterResolution").
    void setMeshResolution(int n) { sky_.setResolution(n); }

    // --- Appearance and plain settings ---------------------------------------------------
    DomeOverlay& overlay() { return overlay_; }
    const DomeOverlay& overlay() const { return overlay_; }
    // Sets r, g, b and copies the whole RGBA background colour to the overlay.
    void setBackgroundColor(float r, float g, float b);
    void getBackgroundColor(float& r, float& g, float& b) const;
    // Stored only; the overlay's copy follows at the next colour change.
    void setBackgroundAlpha(float a) { backgroundColor_[3] = a; }
    float backgroundAlpha() const { return backgroundColor_[3]; }

    void setShowInfo(bool on) { showInfo_ = on; }
    bool showInfo() const { return showInfo_; }
    // Also handed to the sky for its movie sources.
    void setDecoderType(const std::string& type);
    const std::string& decoderType() const { return decoderType_; }
    void setDataDirectory(const std::string& dir) { dataDirectory_ = dir; }
    const std::string& dataDirectory() const { return dataDirectory_; }
    void setSlideDuration(int seconds) { slideDuration_ = seconds; }
    int slideDuration() const { return slideDuration_; }

    ImageOption& imageOption() { return imageOption_; }
    const ImageOption& imageOption() const { return imageOption_; }
    MovieOption& movieOption() { return movieOption_; }
    const MovieOption& movieOption() const { return movieOption_; }

    // --- Projector correction (the Sliced view) ---------------------------------------------
    // The key of this host's correction files: stored while the compositor is not set up,
    // afterwards that host's correction is loaded and the stored name stays.
    void setHostName(const std::string& name);
    const std::string& hostName() const { return correction_.hostName(); }
    // The program's folder, whose "correction" folder holds the correction files.
    void setProgramFolder(const std::string& folder) { correction_.setProgramFolder(folder); }
    const ProjectorCorrection& correction() const { return correction_; }

private:
    void drawSkyPass();
    // The sky, or the scene while show sky is off, under the current matrices.
    void drawSkyOrScene();
    void loadCameraProjection(int width, int height);
    void loadCameraModelView();
    void drawCameraMode(int width, int height);
    void drawSlicedMode(int width, int height);
    void drawCubeFaceMode(int width, int height);
    void drawDomeMasterMode(int width, int height);
    void collectDirectionLabels(int height);
    // The play head of the current source, asked of the sky each time (never kept: a load or
    // release replaces it).
    wexaAnimation::Player* player() const { return sky_.player(); }

    ImageOption imageOption_;
    MovieOption movieOption_;
    int viewportWidth_ = 640;
    int viewportHeight_ = 480;
    Camera camera_;
    float moveSpeed_ = 0.1f;
    DomeOverlay overlay_;
    RenderMode renderMode_ = RenderMode::Camera;
    bool adaptiveDecoding_ = true;
    CubeFace cubeFace_ = CubeFace::Front;
    wexaMedia::Varnel sky_;
    wexaMedia::LWScene scene_;
    bool showSky_ = true;
    std::array<float, 4> backgroundColor_{0.0f, 0.0f, 0.0f, 0.0f};
    bool showInfo_ = true;
    std::string decoderType_ = "FFMpeg";
    std::string dataDirectory_;
    double transitionDuration_ = 3.0;
    bool transitionEnabled_ = false;
    int slideDuration_ = 30;
    Viewpoint viewpoints_[ViewpointCount];
    std::uint32_t lastTickTime_ = 0;
    FadeTransition transition_;
    bool fadeDrawn_ = true;
    std::vector<ScreenLabel> screenLabels_;
    ProjectorCorrection correction_;
};
