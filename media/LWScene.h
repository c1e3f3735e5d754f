#pragma once
// The holder of a LightWave scene drawn through one of its cameras instead of an image or
// movie (camera mode): the scene record, its items and cameras, the scene time with its
// loop rule, play state and the stereo eye offset. The environment variable STEREO set to
// exactly "l" at construction makes this the left eye (the offset goes the other way).
// Nothing reads scene files yet: a reader fills the holder through setScene, addItem and
// addCamera; until then it stays empty and draws nothing.
#include "media/LWSceneItem.h"

#include <memory>
#include <string>
#include <vector>

namespace wexaMedia {

class LWScene {
public:
    LWScene();
    virtual ~LWScene();
    LWScene(const LWScene&) = delete;
    LWScene& operator=(const LWScene&) = delete;

    // --- Filling (the reader's side) -----------------------------------------------------
    // Takes a loaded scene with its file name and its length in seconds (negative or not a
    // number counts as 0); the time goes back to 0.
    void setScene(std::unique_ptr<LWSceneRecord> scene, const std::string& fileName, double duration);
    void addItem(std::unique_ptr<LWSceneItem> item);
    void addCamera(const std::string& name);
    bool isLoaded() const { return scene_ != nullptr; }
    std::size_t itemCount() const { return items_.size(); }
    // Destroys the scene, its items and cameras: the holder is empty again, at time 0 and
    // stopped. Loop, stereo, eye separation and vergence stay.
    void clear();

    // --- Time ----------------------------------------------------------------------------
    // Seconds. With duration 0 every time is 0; a time at or past the end wraps with loop
    // set and stops at the end without; a time before 0 is 0. Items get the time when it
    // changes.
    void setTime(double seconds);
    double time() const { return time_; }
    double duration() const { return duration_; }
    // One frame of the scene's frame rate further (nothing without a scene).
    void nextFrame();
    void play() { playing_ = true; }
    void pause() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    void setLoop(bool loop) { loop_ = loop; }
    bool loop() const { return loop_; }

    // --- Cameras -------------------------------------------------------------------------
    void setCamera(int index) { camera_ = index; }
    int camera() const { return camera_; }
    int cameraCount() const { return static_cast<int>(cameras_.size()); }
    // Empty for an index outside the list.
    std::string cameraName(int index) const;

    // --- Stereo --------------------------------------------------------------------------
    void setStereo(bool on) { stereo_ = on; }
    bool stereo() const { return stereo_; }
    void setEyeSeparation(float separation) { eyeSeparation_ = separation; }
    float eyeSeparation() const { return eyeSeparation_; }
    // Degrees each eye turns inward, toward the point both look at (0: parallel eyes).
    void setStereoVergence(float degrees) { stereoVergence_ = degrees; }
    float stereoVergence() const { return stereoVergence_; }
    // +1 for the right eye (the default), -1 for the left.
    float eyeSign() const { return eyeSign_; }

    const std::string& fileName() const { return fileName_; }

    // Draws every item in order, shifted sideways by the eye offset and turned about the
    // eye by the vergence when stereo is on (GL context current; the model-view matrix is
    // restored).
    void draw();

private:
    std::unique_ptr<LWSceneRecord> scene_;
    std::vector<std::unique_ptr<LWSceneItem>> items_;
    std::vector<LWSceneCamera> cameras_;
    int camera_ = 0;
    double time_ = 0.0;
    double duration_ = 0.0;
    bool playing_ = false;
    bool loop_ = false;
    std::string fileName_;
    bool stereo_ = true;
    float eyeSeparation_ = 0.0f;
    float stereoVergence_ = 0.0f;
    float eyeSign_ = 1.0f;
};

} // namespace wexaMedia
