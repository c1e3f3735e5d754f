/*
 * Holds a LightWave scene that a reader fills through setScene, addItem and addCamera, and drives
 * it by time and draws it. setTime clamps or wraps the time against the duration and passes a
 * changed time on to every item. draw wraps the items in a pushed model-view matrix that carries
 * the stereo eye offset. The eye side is fixed once, in the constructor.
 */
#include "media/LWScene.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace wexaMedia {

LWScene::LWScene() {
    // Any other value, or no STEREO at all, keeps the right eye (+1).
    const char* eye = std::getenv("STEREO");
    if (eye && std::strcmp(eye, "l") == 0)
        eyeSign_ = -1.0f;
}

LWScene::~LWScene() {
    clear();
}

void LWScene::setScene(std::unique_ptr<LWSceneRecord> scene, const std::string& fileName, double duration) {
    scene_ = std::move(scene);
    fileName_ = fileName;
    // A non-positive, NaN or infinite length becomes 0, which makes setTime hold every time at 0.
    duration_ = duration > 0.0 && std::isfinite(duration) ? duration : 0.0;
    time_ = 0.0;
}

void LWScene::addItem(std::unique_ptr<LWSceneItem> item) {
    if (item)
        items_.push_back(std::move(item));
}

void LWScene::addCamera(const std::string& name) {
    cameras_.push_back(LWSceneCamera{name});
}

void LWScene::clear() {
    items_.clear();
    cameras_.clear();
    scene_.reset();
    camera_ = 0;
    time_ = 0.0;
    duration_ = 0.0;
    playing_ = false;
    fileName_.clear();
}

void LWScene::setTime(double t) {
    if (duration_ == 0.0 || std::isnan(t) || t < 0.0) {
        t = 0.0;
    } else if (t >= duration_) {
        if (loop_ && std::isfinite(t)) {
            // Example: duration 10, t 23.5 gives trunc(2.35) = 2, so t = 23.5 - 20 = 3.5. An
            // infinite t is not wrapped; it falls to the clamp below.
            t -= duration_ * std::trunc(t / duration_);
            // Rounding of the quotient may step just past either end.
            if (t < 0.0 || t >= duration_)
                t = 0.0;
        } else {
            t = duration_;
        }
    }
    // Items are only told of a real change, so setting the same time twice costs nothing; time_ is
    // stored either way.
    if (t != time_) {
        for (const std::unique_ptr<LWSceneItem>& item : items_)
            item->setTime(t);
    }
    time_ = t;
}

void LWScene::nextFrame() {
    // At 30 frames per second this adds 1/30 s; without loop the time then sticks at the duration.
    if (scene_ && scene_->framesPerSecond > 0.0)
        setTime(time_ + 1.0 / scene_->framesPerSecond);
}

std::string LWScene::cameraName(int index) const {
    if (index < 0 || index >= cameraCount())
        return {};
    return cameras_[static_cast<std::size_t>(index)].name;
}

void LWScene::draw() {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // GL multiplies onto the current matrix, so vertices are shifted first and rotated second;
    // swapping these two calls would turn the scene before the shift.
    if (stereo_) {
        // The eye sits at -separation on the sideways axis; turning it inward by the
        // vergence turns the scene about the eye the other way, after the shift.
        glRotatef(stereoVergence_ * eyeSign_, 0.0f, 1.0f, 0.0f);
        glTranslatef(eyeSeparation_ * eyeSign_, 0.0f, 0.0f);
    }
    for (const std::unique_ptr<LWSceneItem>& item : items_)
        item->draw();
    glPopMatrix();
}

} // namespace wexaMedia
