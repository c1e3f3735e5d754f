#pragma once
// A play head over a span of frames (frame mode) or seconds (time mode), paced by the global
// clock, with loop or clamp at the ends. Base of the movie players, driver of image sequences
// and of the timeline. The virtual operations form the table that movie players override.
#include <limits>

namespace wexaAnimation {

class Player {
public:
    Player() = default;
    Player(const Player&) = default;
    Player& operator=(const Player&) = default;

    virtual ~Player();
    virtual void setFrameMode(bool frameMode);
    virtual bool getFrameMode() const;
    // Advances by the global clock while playing; returns whether the position wrapped.
    virtual bool update();
    virtual void rewind();
    virtual void play();
    virtual void pause();
    virtual void nextFrame();
    virtual void gotoEnd();
    virtual bool isPlaying() const;
    virtual void setFrame(int frame);
    virtual int getFrame() const;
    // The last frame number (frames run 0..frameLength); also sets the duration.
    virtual void setFrameLength(int frameLength);
    virtual int getFrameLength() const;
    // The frame at the start of the last step (0 after a wrap).
    virtual int getPreviousFrame() const;
    virtual void setTime(double seconds);
    virtual double getTime() const;
    // Whether the play head's owner is still working on the last request (base: never).
    virtual bool isBusy() const;
    // Seconds; also sets the frame length.
    virtual void setDuration(double seconds);
    virtual double getDuration() const;
    virtual void setFrameRate(double frameRate);
    virtual double getFrameRate() const;
    virtual void setLoop(bool loop);
    virtual bool getLoop() const;
    virtual void setChanged(bool changed);
    virtual bool getChanged() const;

    // Whether the last set time wrapped around the ends in frame mode.
    bool getWrapped() const { return wrapped_; }

protected:
    bool frameMode_ = false;
    int frame_ = 0;
    int frameLength_ = 0;
    int previousFrame_ = 0;
    double time_ = 0.0;
    double duration_ = 0.0;
    double frameRate_ = 30.0;
    double startStamp_ = 0.0;
    bool loop_ = true;
    bool playing_ = false;
    bool wrapped_ = false;
    bool changed_ = false;
};

} // namespace wexaAnimation
