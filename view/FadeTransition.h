#pragma once
// The fade between two sources: a snapshot of the last frame drawn is held at full opacity
// over the next three frames and then fades out over the duration (seconds of the global
// clock), drawn on top of every frame.
#include <memory>

namespace wexaMedia {
class TextureGL;
}

class FadeTransition {
public:
    enum class State : int { Holding = 1, Fading = 2, Idle = 3 };

    FadeTransition();
    ~FadeTransition();
    FadeTransition(const FadeTransition&) = delete;
    FadeTransition& operator=(const FadeTransition&) = delete;

    // Snapshots the current frame buffer (GL context current) and starts holding it.
    // A duration of 0 or less ends the fade as soon as the hold is over.
    void start(float duration);
    // Advances the fade with the global clock (every tick).
    void update();
    // Draws the snapshot over the frame (end of every frame) and counts the hold frames.
    void draw();
    // Fading, or still holding frames: the view must keep redrawing.
    bool isActive() const;

    // Size of the snapshot; a different size re-creates the snapshot texture at next start.
    void setSnapshotSize(int width, int height);
    int snapshotWidth() const { return snapshotWidth_; }
    int snapshotHeight() const { return snapshotHeight_; }

    State state() const { return state_; }
    float progress() const { return progress_; }
    float duration() const { return duration_; }
    int holdFrames() const { return holdFrames_; }

    // Deletes the snapshot texture (GL context current).
    void release();

private:
    State state_ = State::Idle;
    double startTime_ = 0.0;
    float duration_ = 3.0f;
    float progress_ = 0.0f;
    int holdFrames_ = 0;
    bool snapshotNeedsRecreation_ = true;
    int snapshotWidth_ = 640;
    int snapshotHeight_ = 480;
    std::unique_ptr<wexaMedia::TextureGL> snapshot_;
};
