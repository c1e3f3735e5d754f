#pragma once
// SequencePlayback: keeps a numbered sequence's picture at its play head, for the still and
// cube sources alike. It owns the frame decoder and remembers the frame on screen, the frame
// the play head wants and the decoding last planned; the source only uploads what it is
// handed, inside its bind().
#include "media/ImageSequenceLoader.h"

#include <functional>
#include <memory>

namespace wexaAnimation {
class Player;
}

namespace wexaMedia {

class SequencePlayback {
public:
    // Uploads a decoded frame (its parts, and its number in the sequence).
    using Show = std::function<void(ImageSequenceLoader::Frame& parts, int frame)>;

    // Starts decoding ahead: `shown` is the frame on screen, `wanted` the one the play head
    // asked for last; count is the number of frames.
    SequencePlayback(std::unique_ptr<ImageSequenceLoader> loader, int count, int shown, int wanted,
                     const wexaAnimation::Player& player);

    // Brings the picture to the player's frame. Playing, a frame still being decoded keeps
    // the current picture for this draw and a ready one (on time, or at most one frame
    // late) is shown; paused (a step, a seek) it waits for the very frame, as no further
    // draw may come. A frame that cannot be read keeps the previous picture, as does a
    // frame number past the files on disk (the play head resting on the very end).
    void advance(wexaAnimation::Player& player, const Show& show);

    // Whether advance() would put another picture on screen: playing, a frame is ready to be
    // shown; paused, the play head moved or the frame on screen waits for its whole decode.
    bool pictureDue(const wexaAnimation::Player& player) const;

    // Playing, JPEG frames are decoded at 1 / denominator of their size (1, 2, 4 or 8); once
    // paused, a frame on screen that was decoded small is decoded again whole.
    void setPlayingScale(unsigned denominator) { loader_->setPlayingScale(denominator); }
    // Playing, colour JPEG frames may come as planes; once paused, a planar frame on screen is
    // decoded again interleaved, as a small one is.
    void setPlayingPlanes(bool planes) { loader_->setPlayingPlanes(planes); }

    int shownFrame() const { return shown_; }
    // Whether the frame on screen was decoded small or as planes for playback.
    bool shownReduced() const { return shownReduced_; }
    int wantedFrame() const { return wanted_; }

private:
    void plan(const wexaAnimation::Player& player, bool playing);

    std::unique_ptr<ImageSequenceLoader> loader_;
    const int count_;
    int shown_;
    int wanted_;
    int plannedShown_ = -1; // shown and wanted frame of the loader's current plan
    int plannedWanted_ = -1;
    bool plannedPlaying_ = false;
    bool shownReduced_ = false;
    ImageSequenceLoader::Frame parts_; // the frame being handed over
};

} // namespace wexaMedia
