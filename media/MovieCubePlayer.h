#pragma once
// MovieCubePlayer: the play head of a cube movie. Transport and position go to every face
// decoder of its MovieCubeGL; queries are answered by the first face that has a decoder (0 or
// false when none has). The time it reports is whole seconds; frames are counted at the
// player's own frame rate from the untruncated time.
#include "animation/Player.h"

namespace wexaMedia {

class MovieCubeGL;
class MovieDecoder;

class MovieCubePlayer : public wexaAnimation::Player {
public:
    // cube: the source whose face decoders this drives; not owned, it must outlive the player.
    explicit MovieCubePlayer(const MovieCubeGL& cube) : cube_(cube) {}
    MovieCubePlayer(const MovieCubePlayer&) = delete;
    MovieCubePlayer& operator=(const MovieCubePlayer&) = delete;

    // The decoders keep time: nothing to advance here.
    bool update() override;
    void rewind() override;
    void play() override;
    void pause() override;
    void nextFrame() override;
    bool isPlaying() const override;
    // Seeks every face to frame / frame rate seconds.
    void setFrame(int frame) override;
    int getFrame() const override;
    void setFrameLength(int frameLength) override;
    int getFrameLength() const override;
    void setTime(double seconds) override;
    // The first face's time, truncated to whole seconds (2.7 reads 2.0).
    double getTime() const override;
    bool isBusy() const override;
    void setDuration(double seconds) override;
    double getDuration() const override;
    void setLoop(bool loop) override;
    bool getLoop() const override;
    // Marks the player changed, whatever the argument.
    void setChanged(bool changed) override;
    // Marked changed, or playing.
    bool getChanged() const override;

private:
    // Calls operation on every face decoder.
    template <typename Operation>
    void forEachFace(Operation operation) const;

    const MovieCubeGL& cube_;
};

} // namespace wexaMedia
