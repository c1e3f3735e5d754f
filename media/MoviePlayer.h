#pragma once
// MoviePlayer: the play head of a flat movie. It keeps no time of its own: position, play,
// pause, step and loop go to the movie's decoder, which runs its own clock. Frame numbers are
// counted at the player's frame rate (30 unless set), not at the movie's own rate.
#include "animation/Player.h"

namespace wexaMedia {

class MovieDecoder;

class MoviePlayer : public wexaAnimation::Player {
public:
    // decoder: the movie's decoder; not owned, it must outlive the player.
    explicit MoviePlayer(MovieDecoder& decoder) : decoder_(decoder) {}
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    // The decoder keeps time: nothing to advance here.
    bool update() override;
    void rewind() override;
    void play() override;
    void pause() override;
    void nextFrame() override;
    bool isPlaying() const override;
    // Seeks to frame / frame rate seconds.
    void setFrame(int frame) override;
    int getFrame() const override;
    // The length is the movie's: setting it changes nothing.
    void setFrameLength(int frameLength) override;
    int getFrameLength() const override;
    void setTime(double seconds) override;
    double getTime() const override;
    // True while the decoder is still seeking.
    bool isBusy() const override;
    // The duration is the movie's: setting it changes nothing.
    void setDuration(double seconds) override;
    double getDuration() const override;
    void setLoop(bool loop) override;
    bool getLoop() const override;
    // Marks the player changed, whatever the argument: a movie's picture changes by itself.
    void setChanged(bool changed) override;
    // Marked changed, or playing.
    bool getChanged() const override;

private:
    MovieDecoder& decoder_;
};

// Seconds of frame at frameRate frames a second (0 for a rate that is not positive).
double movieFrameToSeconds(int frame, double frameRate);
// The frame shown at seconds at frameRate, truncated.
int movieSecondsToFrame(double seconds, double frameRate);

} // namespace wexaMedia
