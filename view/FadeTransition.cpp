/*
 * Keeps a texture copy of the last frame and draws it over later frames. start() copies the frame
 * buffer and enters Holding. draw() paints the copy opaque and counts holdFrames_ down, then
 * switches to Fading with the global clock's time as the start. update() turns the elapsed time
 * into progress until the state is Idle. setSnapshotSize() and release() only mark the texture for
 * re-creation, which start() carries out with the GL context current.
 */
#include "view/FadeTransition.h"

#include "animation/GlobalTime.h"
#include "media/TextureGL.h"

#include <epoxy/gl.h>

#include <algorithm>

FadeTransition::FadeTransition() : snapshot_(std::make_unique<wexaMedia::TextureGL>()) {}

FadeTransition::~FadeTransition() = default;

void FadeTransition::start(float duration) {
    // No surface yet: there is no frame to hold.
    if (snapshotWidth_ <= 0 || snapshotHeight_ <= 0)
        return;
    // The texture is made only here, so a size change or a release() takes effect at the next
    // start, not at once.
    if (snapshotNeedsRecreation_) {
        snapshot_->create(static_cast<unsigned>(snapshotWidth_), static_cast<unsigned>(snapshotHeight_), GL_RGB, GL_RGB,
                          nullptr);
        snapshotNeedsRecreation_ = false;
    }
    // A surface larger than the GL can hold in one texture gets no snapshot (and no fade)
    // rather than an unfilled one.
    if (snapshot_->texture() == 0 || snapshot_->textureWidth() < static_cast<unsigned>(snapshotWidth_) ||
        snapshot_->textureHeight() < static_cast<unsigned>(snapshotHeight_)) {
        // Kept true so that the next start tries to create the texture again.
        snapshotNeedsRecreation_ = true;
        return;
    }
    snapshot_->copyFromFramebuffer(static_cast<unsigned>(snapshotWidth_), static_cast<unsigned>(snapshotHeight_));
    state_ = State::Holding;
    duration_ = duration;
    progress_ = 0.0f;
    // draw() counts this down; with 3, the snapshot is drawn opaque for three frames before the
    // fade's clock starts.
    holdFrames_ = 3;
}

void FadeTransition::update() {
    if (state_ != State::Fading)
        return;
    if (duration_ <= 0.0f) {
        // Nothing to fade over: the fade is over at once.
        progress_ = 1.0f;
        state_ = State::Idle;
        return;
    }
    const double now = wexaAnimation::GlobalTime::instance()->getTime();
    // Example: a duration of 2 and 0.5 seconds since the hold ended give progress 0.25, which
    // draw() turns into alpha 0.75; progress may pass 1 here, and then the state turns Idle.
    progress_ = static_cast<float>((now - startTime_) / duration_);
    if (progress_ >= 1.0f)
        state_ = State::Idle;
}

void FadeTransition::draw() {
    if (state_ == State::Idle)
        return;
    const float alpha = state_ == State::Fading ? 1.0f - std::clamp(progress_, 0.0f, 1.0f) : 1.0f;

    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Bottom and top are swapped, so y = 0.5 is the bottom edge, where the quad puts texture row t
    // = 0.
    glOrtho(-0.5, 0.5, 0.5, -0.5, 0.01, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    snapshot_->bind();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-0.5f, 0.5f, -1.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(0.5f, 0.5f, -1.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(0.5f, -0.5f, -1.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(-0.5f, -0.5f, -1.0f);
    glEnd();
    snapshot_->unbind();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();

    // Counted after drawing, so the frame that brings the count to zero is still drawn opaque. The
    // fade's start time is taken at that point, not at start().
    if (holdFrames_ >= 1) {
        --holdFrames_;
        if (holdFrames_ == 0) {
            startTime_ = wexaAnimation::GlobalTime::instance()->getTime();
            progress_ = 0.0f;
            // A fade without duration ends with the hold.
            state_ = duration_ > 0.0f ? State::Fading : State::Idle;
        }
    }
}

bool FadeTransition::isActive() const {
    return state_ == State::Fading || holdFrames_ > 0;
}

void FadeTransition::setSnapshotSize(int width, int height) {
    if (width == snapshotWidth_ && height == snapshotHeight_)
        return;
    snapshotWidth_ = width;
    snapshotHeight_ = height;
    snapshotNeedsRecreation_ = true;
}

void FadeTransition::release() {
    snapshot_->release();
    snapshotNeedsRecreation_ = true;
}
