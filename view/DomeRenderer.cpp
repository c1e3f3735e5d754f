/*
 * Implements the dome view's renderer. Loading empties the sky and the scene before reading a
 * source. Playback calls go to the sky's player when one exists, and to the scene while the sky is
 * hidden; update advances the scene's clock from the millisecond timer. draw resets the shared GL
 * state, clears the direction labels and picks a per-mode routine by render mode. That routine
 * sets its own projection and model-view, then draws the sky or scene and the overlays. The fade
 * is painted last over the whole viewport.
 */
#include "view/DomeRenderer.h"

#include "view/CentredSquare.h"
#include "view/DomeMasterProjection.h"
#include "view/ViewerSettings.h"
#include "animation/Player.h"
#include "util/EnvironmentConfig.h"
#include "util/SystemClock.h"

#include <epoxy/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {
// Formats one line of the information text (each line fits a 256-byte buffer).
template <typename... Args>
std::string formatLine(const char* format, Args... args) {
    // snprintf cuts anything past 255 characters and always terminates, so an over-long line comes
    // back shortened rather than overrunning the buffer.
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

// Turns off all three texture targets the modes may enable, so the untextured drawing that follows
// is not sampled from a leftover texture.
void disableTextureTargets() {
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_RECTANGLE_ARB);
    glDisable(GL_TEXTURE_CUBE_MAP);
}
} // namespace

// The decoder type and the overlay's background copy are set from the member defaults first;
// ViewerSettings::load runs last so its values win. lastTickTime_ starts at the current clock so
// the first update measures a short step.
DomeRenderer::DomeRenderer() : sky_(EnvironmentConfig::instance()) {
    sky_.setDecoderType(decoderType_);
    overlay_.setBackgroundColor(backgroundColor_[0], backgroundColor_[1], backgroundColor_[2]);
    overlay_.setBackgroundAlpha(backgroundColor_[3]);
    lastTickTime_ = wexaUtil::clockMilliseconds();
    setHostName(wexaUtil::hostName());
    // The user's settings of the last run overwrite the defaults above.
    ViewerSettings::load(*this);
}

// Releases the fade's resources explicitly while the caller still has the GL context current.
DomeRenderer::~DomeRenderer() {
    transition_.release();
}

// --- Loading -------------------------------------------------------------------------------

bool DomeRenderer::load(wexaMedia::SkyLayout layout, const std::string& path) {
    // Sources are released and the scene cleared before the new load. showSky_ is set even when
    // loading fails, so after a failure the empty sky is shown and the scene stays empty.
    sky_.releaseSources();
    scene_.clear();
    const bool loaded = sky_.load(layout, path);
    showSky_ = true;
    return loaded;
}

std::string DomeRenderer::fileName() const {
    // Reports the name of whichever of the two is currently drawn.
    return showSky_ ? sky_.sourceFileName() : scene_.fileName();
}

wexaMedia::SourceKind DomeRenderer::sourceKind() const {
    return showSky_ ? sky_.kind() : wexaMedia::SourceKind::None;
}

// --- Camera ----------------------------------------------------------------------------------

void DomeRenderer::setCameraPosition(float x, float y, float z) {
    camera_.x = x;
    camera_.y = y;
    camera_.z = z;
}

void DomeRenderer::getCameraPosition(float& x, float& y, float& z) const {
    x = camera_.x;
    y = camera_.y;
    z = camera_.z;
}

void DomeRenderer::setCameraAngles(float angleX, float angleY, float zoom) {
    camera_.angleX = angleX;
    camera_.angleY = angleY;
    camera_.zoom = zoom;
}

void DomeRenderer::getCameraAngles(float& angleX, float& angleY, float& zoom) const {
    angleX = camera_.angleX;
    angleY = camera_.angleY;
    zoom = camera_.zoom;
}

void DomeRenderer::setClipPlanes(float nearClip, float farClip) {
    camera_.nearClip = nearClip;
    camera_.farClip = farClip;
}

void DomeRenderer::getClipPlanes(float& nearClip, float& farClip) const {
    nearClip = camera_.nearClip;
    farClip = camera_.farClip;
}

// Out-of-range slots are ignored, leaving the camera unchanged.
void DomeRenderer::recallViewpoint(int index) {
    if (index < 0 || index >= ViewpointCount)
        return;
    camera_.recall(viewpoints_[index]);
}

void DomeRenderer::storeViewpoint(int index) {
    if (index < 0 || index >= ViewpointCount)
        return;
    viewpoints_[index] = camera_.viewpoint();
}

// An out-of-range index falls back to slot 0 rather than failing.
const Viewpoint& DomeRenderer::viewpoint(int index) const {
    if (index < 0 || index >= ViewpointCount)
        return viewpoints_[0];
    return viewpoints_[index];
}

void DomeRenderer::setViewpoint(int index, const Viewpoint& viewpoint) {
    if (index < 0 || index >= ViewpointCount)
        return;
    viewpoints_[index] = viewpoint;
}

// --- Playback --------------------------------------------------------------------------------

void DomeRenderer::play() {
    // Both the sky's player and, while it is shown, the scene are started. Resetting lastTickTime_
    // makes the scene's first tick count only from this call.
    if (player())
        player()->play();
    if (!showSky_) {
        scene_.play();
        lastTickTime_ = wexaUtil::clockMilliseconds();
    }
}

void DomeRenderer::pause() {
    if (player())
        player()->pause();
    if (!showSky_)
        scene_.pause();
}

void DomeRenderer::goToStart() {
    if (player())
        player()->rewind();
    if (!showSky_) {
        // Rewinding the scene also restarts the tick base so the next update adds no time from
        // before the rewind.
        scene_.setTime(0.0);
        lastTickTime_ = wexaUtil::clockMilliseconds();
    }
}

void DomeRenderer::seek(double seconds) {
    if (player())
        player()->setTime(seconds);
    if (!showSky_)
        scene_.setTime(seconds);
}

// The player takes precedence; with the sky shown and no player there is no time, so 0 is
// returned.
double DomeRenderer::currentTime() const {
    if (player())
        return player()->getTime();
    return showSky_ ? 0.0 : scene_.time();
}

double DomeRenderer::duration() const {
    if (player())
        return player()->getDuration();
    return showSky_ ? 0.0 : scene_.duration();
}

void DomeRenderer::step() {
    if (player())
        player()->nextFrame();
    if (!showSky_)
        scene_.nextFrame();
}

void DomeRenderer::setLoop(bool loop) {
    if (player())
        player()->setLoop(loop);
    scene_.setLoop(loop);
}

bool DomeRenderer::isBusy() const {
    return player() && player()->isBusy();
}

bool DomeRenderer::isPlaying() const {
    if (transition_.isActive())
        return true;
    return isPlayerPlaying();
}

// Checks the cheap local conditions first and only then asks the sky whether a new picture is due.
bool DomeRenderer::needsRedraw() const {
    if (transition_.isActive() || (!showSky_ && scene_.isPlaying()))
        return true;
    return sky_.pictureDue();
}

bool DomeRenderer::isPlayerPlaying() const {
    if (player())
        return player()->isPlaying();
    return !showSky_ && scene_.isPlaying();
}

// --- Frame -------------------------------------------------------------------------------------

void DomeRenderer::update() {
    // The time is read before the sky's update so the tick base matches this call, not the end of
    // the update work.
    const std::uint32_t now = wexaUtil::clockMilliseconds();
    sky_.update();
    if (!showSky_ && scene_.isPlaying()) {
        // Unsigned difference: a wrap of the clock still gives the small step since the last tick.
        const std::uint32_t elapsed = now - lastTickTime_;
        // Milliseconds to seconds: lastTickTime_ 1000 and now 1040 add 0.04 s. With lastTickTime_
        // 0xFFFFFFF0 and now 0x10 the unsigned difference is 32 ms.
        scene_.setTime(scene_.time() + elapsed * 0.001);
    }
    transition_.update();
    lastTickTime_ = now;
}

void DomeRenderer::resize(int width, int height) {
    viewportWidth_ = width;
    viewportHeight_ = height;
    // The fade's snapshot must match the surface so it covers the whole frame.
    transition_.setSnapshotSize(width, height);
}

void DomeRenderer::draw(int width, int height) {
    screenLabels_.clear();
    // Either value negative makes both fall back to the stored surface size.
    if (width < 0 || height < 0) {
        width = viewportWidth_;
        height = viewportHeight_;
    }
    // A playing sequence's next frames are decoded for this view's size and zoom.
    wexaMedia::DecodeView decodeView;
    // Without adaptive decoding the sky gets a default-constructed decode view instead of this
    // frame's mode, size and zoom.
    if (adaptiveDecoding_)
        decodeView = wexaMedia::DecodeView{renderMode_, width, height, camera_.zoom};
    sky_.setDecodeView(decodeView);
    // Start from the state every frame ends with, whatever was drawn in between (the view
    // paints its texts with QPainter after each frame).
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    glViewport(0, 0, width, height);
    glClearColor(backgroundColor_[0], backgroundColor_[1], backgroundColor_[2], backgroundColor_[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    switch (renderMode_) {
    case RenderMode::Camera: drawCameraMode(width, height); break;
    case RenderMode::CubeFace: drawCubeFaceMode(width, height); break;
    case RenderMode::DomeMaster: drawDomeMasterMode(width, height); break;
    case RenderMode::Sliced: drawSlicedMode(width, height); break;
    // This mode draws no overlays. While the scene is shown sourceKind is None, so only the
    // cleared background appears.
    case RenderMode::Panorama:
        // The unwrapped sphere of the current source, 2:1 centred.
        wexaMedia::setPanoramaProjection(width, height);
        if (sourceKind() != wexaMedia::SourceKind::None)
            sky_.drawUnwrapped();
        break;
    }

    // Undoes state the modes may leave, since CubeFace and Sliced change the viewport, culling and
    // textures. The fade is drawn last, over the full window and on top of everything.
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    disableTextureTargets();
    glViewport(0, 0, width, height);
    if (fadeDrawn_)
        transition_.draw();
}

// The push and pop confine the tilt to the sky. The camera's model-view stays loaded for the
// overlays drawn after this pass.
void DomeRenderer::drawSkyPass() {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glRotatef(-overlay_.tiltAngle(), 1.0f, 0.0f, 0.0f);
    drawSkyOrScene();
    glPopMatrix();
}

void DomeRenderer::drawSkyOrScene() {
    if (showSky_) {
        sky_.draw(false);
        return;
    }
    // The scene is drawn with lighting and culling off and a white current colour, so its items
    // are not tinted by colour or culling state left from other drawing.
    glDisable(GL_TEXTURE_CUBE_MAP);
    glEnable(GL_TEXTURE_2D);
    // No texture of the sky's leaks into the scene: items that are textured bind their own.
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    scene_.draw();
}

// A zero height would divide by zero, so the aspect falls back to 1. For example, 1920×1080 gives
// 1.78.
void DomeRenderer::loadCameraProjection(int width, int height) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double aspect = height > 0 ? static_cast<double>(width) / height : 1.0;
    gluPerspective(camera_.zoom, aspect, camera_.nearClip, camera_.farClip);
    glMatrixMode(GL_MODELVIEW);
}

// GL applies the last call first. Each vertex is therefore turned by the yaw, then the pitch, and
// only then shifted by the negated camera position.
void DomeRenderer::loadCameraModelView() {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(-camera_.x, -camera_.y, -camera_.z);
    glRotatef(-camera_.angleX, 1.0f, 0.0f, 0.0f);
    glRotatef(-camera_.angleY, 0.0f, 1.0f, 0.0f);
}

// The labels are projected with whatever matrices are current after the overlays, and only when
// show info is on.
void DomeRenderer::drawCameraMode(int width, int height) {
    glEnable(GL_CULL_FACE);
    loadCameraProjection(width, height);
    loadCameraModelView();
    drawSkyPass();
    overlay_.drawOverlays();
    if (showInfo_) {
        glDisable(GL_DEPTH_TEST);
        disableTextureTargets();
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        collectDirectionLabels(height);
    }
}

// gluProject returns window coordinates with the origin at the bottom left; height - wy turns them
// into the top-left origin the view paints in. For example, wy 100 in a 480-pixel view gives y
// 380.
void DomeRenderer::collectDirectionLabels(int height) {
    GLdouble modelView[16];
    GLdouble projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    struct Label {
        const char* text;
        double x, y, z;
    };
    // One unit out along each horizontal axis, with Front on −z. Each point sits slightly below
    // the horizon so the text lies just under it.
    static const Label labels[] = {
        {"Front", 0.0, -0.05, -1.0},
        {"Back", 0.0, -0.05, 1.0},
        {"Left", -1.0, -0.05, 0.0},
        {"Right", 1.0, -0.05, 0.0},
    };
    for (const Label& label : labels) {
        GLdouble wx = 0.0, wy = 0.0, wz = 0.0;
        if (gluProject(label.x, label.y, label.z, modelView, projection, viewport, &wx, &wy, &wz) != GL_TRUE)
            continue;
        // Only points between the clip planes in front of the camera have a place on screen.
        if (wz < 0.0 || wz > 1.0)
            continue;
        screenLabels_.push_back(ScreenLabel{label.text, static_cast<float>(wx), static_cast<float>(height - wy)});
    }
}

// beginFrame may redirect drawing into the compositor's context. All state the frame needs is
// therefore set again here, not inherited from draw.
void DomeRenderer::drawSlicedMode(int width, int height) {
    // With a distortion map the frame goes into the compositor's own buffer and context,
    // which start from none of this frame's state.
    const ProjectorCorrection::Frame frame = correction_.beginFrame();
    glClearColor(backgroundColor_[0], backgroundColor_[1], backgroundColor_[2], backgroundColor_[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_CULL_FACE);
    // Where the host's correction gives no matrix, the slice is the camera's view; the
    // corrected buffer is stretched over the window, so the window's aspect holds.
    if (!frame.projection)
        loadCameraProjection(width, height);
    if (!frame.modelView)
        loadCameraModelView();
    glMatrixMode(GL_MODELVIEW);
    drawSkyPass();
    overlay_.drawOverlays();
    // Hands the drawn frame back to the correction; the frame must be drawn between beginFrame and
    // this call.
    correction_.endFrame(frame);
}

// The frustum spans ±near × scale at the near distance. With scale 1 and near 0.1 the extents are
// −0.1..0.1, a half-angle of 45°, so the face covers 90°.
void DomeRenderer::drawCubeFaceMode(int width, int height) {
    glEnable(GL_CULL_FACE);
    // A 90-degree square frustum over the exactly centred square.
    const wexaMedia::CentredSquare square = wexaMedia::centredSquare(0, 0, width, height);
    glViewport(square.x, square.y, square.width, square.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double n = camera_.nearClip;
    glFrustum(-n * square.scaleX, n * square.scaleX, -n * square.scaleY, n * square.scaleY, n, camera_.farClip);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Picks the face by turning the view; Front keeps the identity.
    switch (cubeFace_) {
    case CubeFace::Front: break;
    case CubeFace::Back: glRotatef(180.0f, 0.0f, 1.0f, 0.0f); break;
    case CubeFace::Left: glRotatef(-90.0f, 0.0f, 1.0f, 0.0f); break;
    case CubeFace::Right: glRotatef(90.0f, 0.0f, 1.0f, 0.0f); break;
    case CubeFace::Top: glRotatef(-90.0f, 1.0f, 0.0f, 0.0f); break;
    case CubeFace::Bottom: glRotatef(90.0f, 1.0f, 0.0f, 0.0f); break;
    }
    // The sky and the screen grid share the tilt inside this push. The later overlays are drawn
    // under the face rotation alone.
    glPushMatrix();
    glRotatef(-overlay_.tiltAngle(), 1.0f, 0.0f, 0.0f);
    drawSkyOrScene();
    overlay_.drawGrid(true);
    glPopMatrix();
    overlay_.drawOverlays();
    // Restores the full-window viewport changed for the square above.
    glViewport(0, 0, width, height);
}

// The dome-master projection is set even without a source, so the overlays keep the disc's square
// and position.
void DomeRenderer::drawDomeMasterMode(int width, int height) {
    glDisable(GL_CULL_FACE);
    // The disc and its overlays share the centred square, also when no source is shown.
    wexaMedia::setDomeMasterProjection(0, 0, width, height);
    // The scene has no flat layout: only the background and the overlays show it.
    if (showSky_)
        sky_.draw(true);
    glPushMatrix();
    // The overlays are turned 90° about X and then tilted into the disc's frame.
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(overlay_.tiltAngle(), 1.0f, 0.0f, 0.0f);
    overlay_.drawOverlays();
    glPopMatrix();
}

std::string DomeRenderer::informationText() const {
    std::string text = "FileName: " + fileName() + "\n";
    text +=
        formatLine("Width: %i Height: %i Type: %s\n", sky_.width(), sky_.height(), sky_.hasAlpha() ? "RGBA" : "RGB");
    text += std::string("Source: ") + wexaMedia::sourceKindDescription(sky_.kind()) + "\n";
    if (!sky_.loadStatus().ok())
        text += "Load Error: " + sky_.loadStatus().message() + "\n";
    if (player())
        text += formatLine("Time: %.2f/%.2f\n", player()->getTime(), player()->getDuration());
    switch (renderMode_) {
    case RenderMode::Camera:
        text += "Render Mode: Camera\n";
        text += formatLine("Camera Position: %.2f %.2f %.2f\n", camera_.x, camera_.y, camera_.z);
        text += formatLine("Camera Orien: %.2f %.2f FOV: %.2f\n", camera_.angleY, camera_.angleX, camera_.zoom);
        break;
    case RenderMode::Sliced: text += "Render Mode: Sliced\n"; break;
    case RenderMode::CubeFace: {
        static const char* const faces[] = {"FRONT\n", "BACK\n", "LEFT\n", "RIGHT\n", "TOP\n", "BOTTOM\n"};
        const int face = static_cast<int>(cubeFace_);
        text += "Render Mode: Cube Map: ";
        // Any face value outside 0..5 shows the first entry instead of indexing past the table.
        text += faces[face >= 0 && face < 6 ? face : 0];
        break;
    }
    case RenderMode::DomeMaster: text += "Render Mode: Dome Master\n"; break;
    case RenderMode::Panorama: text += "Render Mode: Panorama\n"; break;
    }
    if (const char* stereo = std::getenv("STEREO"))
        text += "Stereo: " + std::string(stereo).substr(0, 255) + "\n";
    return text;
}

// --- Fade transition ---------------------------------------------------------------------------

void DomeRenderer::startTransition() {
    // When fades are disabled this does nothing, so the next load simply replaces the picture.
    if (transitionEnabled_)
        transition_.start(static_cast<float>(transitionDuration_));
}

// --- Sky and appearance --------------------------------------------------------------------------

void DomeRenderer::setDomeMasterCrop(float x, float y, float width, float height) {
    sky_.setDomeMasterCrop(x, y, width, height);
}

void DomeRenderer::getDomeMasterCrop(float& x, float& y, float& width, float& height) const {
    sky_.getDomeMasterCrop(x, y, width, height);
}

// Alpha is copied along with r, g, b so the overlay's mask matches the cleared background exactly.
void DomeRenderer::setBackgroundColor(float r, float g, float b) {
    backgroundColor_[0] = r;
    backgroundColor_[1] = g;
    backgroundColor_[2] = b;
    overlay_.setBackgroundColor(r, g, b);
    overlay_.setBackgroundAlpha(backgroundColor_[3]);
}

void DomeRenderer::getBackgroundColor(float& r, float& g, float& b) const {
    r = backgroundColor_[0];
    g = backgroundColor_[1];
    b = backgroundColor_[2];
}

void DomeRenderer::setDecoderType(const std::string& type) {
    decoderType_ = type;
    // The sky gets the type at once, so the next movie source it loads uses this decoder.
    sky_.setDecoderType(type);
}

void DomeRenderer::setHostName(const std::string& name) {
    // Only forwarded; the stored name lives in the correction, which hostName() reads back.
    correction_.setHostName(name);
}
