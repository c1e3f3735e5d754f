/*
 * Drives an image sequence loader from the player's play head. advance() picks up a changed frame
 * and asks the loader for it, passing a ready frame to the show callback. It then returns that
 * frame's storage to the loader. The loader's decoding is planned again whenever the shown frame,
 * the wanted frame or the playing state differs from the last plan.
 */
#include "media/SequencePlayback.h"

#include "animation/Player.h"

namespace wexaMedia {

SequencePlayback::SequencePlayback(std::unique_ptr<ImageSequenceLoader> loader, int count, int shown, int wanted,
                                   const wexaAnimation::Player& player)
    : loader_(std::move(loader)), count_(count), shown_(shown), wanted_(wanted) {
    // Planning once here starts decoding ahead before the first draw.
    plan(player, player.isPlaying());
}

void SequencePlayback::plan(const wexaAnimation::Player& player, bool playing) {
    loader_->request(shown_, wanted_, player.getLoop(), playing, player.getFrameRate());
    plannedShown_ = shown_;
    plannedWanted_ = wanted_;
    plannedPlaying_ = playing;
}

bool SequencePlayback::pictureDue(const wexaAnimation::Player& player) const {
    // A play-head change that advance() has not yet consumed counts as the wanted frame, without
    // clearing the flag.
    const int wanted = player.getChanged() ? player.getFrame() : wanted_;
    if (wanted < 0 || wanted >= count_)
        return false;
    if (!player.isPlaying())
        return wanted != shown_ || shownReduced_;
    return wanted != shown_ && loader_->hasDue(shown_, wanted);
}

void SequencePlayback::advance(wexaAnimation::Player& player, const Show& show) {
    if (player.getChanged()) {
        wanted_ = player.getFrame();
        player.setChanged(false);
    }
    if (wanted_ < 0 || wanted_ >= count_)
        return;
    const bool playing = player.isPlaying();
    // Paused on a frame decoded small for playback: it is decoded again whole.
    if (wanted_ != shown_ || (!playing && shownReduced_)) {
        int frame = wanted_;
        const ImageSequenceLoader::Status status =
            playing ? loader_->takeDue(shown_, wanted_, parts_, frame) : loader_->takeExact(wanted_, parts_);
        if (status == ImageSequenceLoader::Status::Ready) {
            show(parts_, frame);
            shownReduced_ = ImageSequenceLoader::reduced(parts_);
        } else if (status == ImageSequenceLoader::Status::Failed) {
            shownReduced_ = false; // not tried again at every draw
        }
        // The storage goes back to the decoders.
        for (DecodedImage& part : parts_)
            loader_->recycle(std::move(part.pixels));
        parts_.clear();
        // A pending frame leaves shown_ alone, so the next draw asks again; a failed frame still
        // counts as shown, so it is not retried at every draw.
        if (status != ImageSequenceLoader::Status::Pending)
            shown_ = frame;
    }
    // Planning only on a change keeps the same request from being sent to the loader at every
    // draw.
    if (shown_ != plannedShown_ || wanted_ != plannedWanted_ || playing != plannedPlaying_)
        plan(player, playing);
}

} // namespace wexaMedia
