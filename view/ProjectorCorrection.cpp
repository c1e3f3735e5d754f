/*
 * Builds each host's correction file paths from the program folder, creates a single compositor on
 * the first setUp, and brackets every frame with the compositor's calls. loadCorrection decides
 * the frame type: a readable distortion map selects the distortion effect, so beginFrame renders
 * off-screen; otherwise the frame is drawn directly under whatever matrices the camera file
 * enabled. setUp must run before loadCorrection, which needs id_. endFrame must get the Frame
 * returned by the matching beginFrame so that its pops match the pushes.
 */
#include "view/ProjectorCorrection.h"

#include "tovk/tovk.h"

#include <epoxy/gl.h>

#include <QImageReader>
#include <QString>

namespace {

constexpr int BufferSize = 2048;
constexpr int MeshResolution = 512;

// Whether the file reads as a picture. A distortion map that does not would leave the
// compositor without a map, and the corrected frame would be black.
bool readsAsPicture(const std::string& path) {
    QImageReader reader(QString::fromLocal8Bit(path.c_str()));
    return !reader.read().isNull();
}

} // namespace

// id_ is only generated inside setUp, so a correction never set up has nothing to delete.
ProjectorCorrection::~ProjectorCorrection() {
    if (ready_)
        tovkDeleteCompositors(1, &id_);
}

void ProjectorCorrection::setHostName(const std::string& name) {
    if (!ready_) {
        hostName_ = name;
        return;
    }
    loadCorrection(name);
}

std::string ProjectorCorrection::correctionFile(const char* pattern, const std::string& host) const {
    // An empty folder gives a path relative to the working folder. For example, folder "/opt/app",
    // pattern "distort_%1.png" and host "dome1" give "/opt/app/correction/distort_dome1.png"; only
    // the first "%1" is replaced.
    std::string path = programFolder_.empty() ? std::string("correction/") : programFolder_ + "/correction/";
    path += pattern;
    const std::string::size_type at = path.find("%1");
    if (at != std::string::npos)
        path.replace(at, 2, host);
    return path;
}

std::string ProjectorCorrection::distortionMapPath(const std::string& host) const {
    return correctionFile("distort_%1.png", host);
}

std::string ProjectorCorrection::blendMapPath(const std::string& host) const {
    return correctionFile("blend_%1.png", host);
}

std::string ProjectorCorrection::cameraFilePath(const std::string& host) const {
    return correctionFile("camera_%1.cfg", host);
}

void ProjectorCorrection::setUp() {
    if (ready_)
        return;
    ready_ = true;
    tovkInit();
    tovkGenCompositors(1, &id_);
    tovkBindCompositor(0, id_);
    tovkSetupBuffer(GL_TEXTURE_2D, TOVK_RTT_PBUFFER_RTT, BufferSize, BufferSize, 0, 0);
    tovkSetDistortionMeshResolution(MeshResolution, MeshResolution);
    tovkSetEffectMode(TOVK_EFFECT_DISTORTION);
    // The map distorts in the shader, not through a mesh.
    tovkDisable(TOVK_MESH_DISTORTION);
    tovkEnable(TOVK_ANTIALIAS_DISTORTION);
    loadCorrection(hostName_);
}

void ProjectorCorrection::loadCorrection(const std::string& host) {
    tovkBindCompositor(0, id_);
    const std::string distortion = distortionMapPath(host);
    // Effect mode 0 when the map cannot be read makes beginFrame draw directly instead of into the
    // off-screen buffer.
    tovkSetEffectMode(readsAsPicture(distortion) ? TOVK_EFFECT_DISTORTION : 0u);
    // Missing or unreadable files are the library's to refuse; the calls are made alike.
    tovkSetDistortionMap(distortion.c_str());
    tovkSetBlendMap(blendMapPath(host).c_str());
    tovkLoadMatrixFile(cameraFilePath(host).c_str());
}

ProjectorCorrection::Frame ProjectorCorrection::beginFrame() {
    setUp();
    tovkBindCompositor(0, id_);
    Frame frame;
    // Reads the effect mode that loadCorrection set, so a distortion map that failed to read gives
    // a direct frame.
    frame.offscreen = tovkGetEffectMode() == TOVK_EFFECT_DISTORTION;
    frame.projection = tovkIsEnabled(TOVK_PROJECTION_MATRIX) != 0;
    frame.modelView = tovkIsEnabled(TOVK_MODELVIEW_MATRIX) != 0;
    if (frame.offscreen) {
        // The compositor applies its own matrices inside the off-screen buffer.
        tovkBeginRender(GL_TEXTURE_2D);
        return frame;
    }
    float matrix[16];
    if (frame.projection) {
        tovkGetProjectionMatrix(matrix);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glMultMatrixf(matrix);
        // Leaves the model-view matrix current, the mode the following draw code works in.
        glMatrixMode(GL_MODELVIEW);
    }
    if (frame.modelView) {
        tovkGetModelViewMatrix(matrix);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glMultMatrixf(matrix);
    }
    return frame;
}

void ProjectorCorrection::endFrame(const Frame& frame) {
    if (frame.offscreen) {
        tovkBindCompositor(0, id_);
        tovkEndRender(GL_TEXTURE_2D, 1);
        return;
    }
    if (frame.modelView) {
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }
    if (frame.projection) {
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        // Ends in model-view mode, as beginFrame does.
        glMatrixMode(GL_MODELVIEW);
    }
}
