#pragma once
// The hand-over of one decoded picture at a time from a movie's video thread to the GL
// thread, through two named events: "ReadyToUseTexture_<n>" (a picture is offered) and
// "ReadyToUpdateTexture_<n>" (the GL thread is done with it). A picture is either offered,
// taken by the GL thread, or withdrawn by the video thread; one that the GL thread has
// taken is never withdrawn, so its pixels stay put until the GL thread releases it.
#include "util/Event.h"

#include <functional>
#include <mutex>
#include <string>

namespace wexaMedia {

class PictureHandover {
public:
    explicit PictureHandover(int number);

    // Video thread: offers the published picture and waits until the GL thread has taken and
    // released it (true). While the picture is only offered, giveUp() is asked every 20 ms;
    // when it answers true the picture is withdrawn and offer answers false.
    bool offer(const std::function<bool()>& giveUp);
    // GL thread: waits up to timeoutMs for an offered picture and takes it. True also when
    // the GL thread already holds a picture it has not released.
    bool take(unsigned timeoutMs);
    // GL thread: whether it holds a picture.
    bool holding() const;
    // GL thread: done with the picture it holds; a call without one does nothing.
    void release();
    // After the video thread has ended: back to the first state (nothing offered).
    void clear();

    const std::string& readyToUseName() const { return readyToUse_.name(); }
    const std::string& readyToUpdateName() const { return readyToUpdate_.name(); }

private:
    enum class State { Idle, Offered, Taken, Released };

    wexaUtil::Event readyToUse_;    // manual reset, initially clear
    wexaUtil::Event readyToUpdate_; // auto reset, initially set
    mutable std::mutex mutex_;
    State state_ = State::Idle;
};

} // namespace wexaMedia
