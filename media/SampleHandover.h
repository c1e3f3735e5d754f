#pragma once
// The hand-over of one picture at a time from the media framework's streaming thread to the
// GL thread, through two named events: "DShow_ReadyToUseTexture_<n>" (a picture is offered)
// and "DShow_ReadyToUpdateTexture_<n>" (the GL thread is done with it). The streaming thread
// never waits longer than its limit for a picture: one the GL thread has not taken by then is
// skipped. A picture the GL thread takes is its own reference to the sample, so it stays
// readable after the streaming thread has moved on.
#include "media/GstResources.h"
#include "util/Event.h"

#include <atomic>
#include <mutex>
#include <string>

namespace wexaMedia {

class SampleHandover {
public:
    explicit SampleHandover(int number);

    // Streaming thread: offers the sample and waits up to timeoutMs for the GL thread to take
    // and release it; afterwards the sample is no longer offered.
    void offer(GstSample& sample, unsigned timeoutMs);
    // GL thread: waits up to timeoutMs for an offered picture and takes it. True also when the
    // GL thread already holds a picture it has not released.
    bool take(unsigned timeoutMs);
    // GL thread: the picture it holds, or null.
    GstSample* taken() const;
    // GL thread: done with the picture it holds (a call without one does nothing).
    void release();
    // Drops the held picture and wakes a waiting streaming thread (closing the movie).
    void clear();
    // A picture was offered and not yet released.
    bool frameReady() const { return frameReady_; }

    const std::string& readyToUseName() const { return readyToUse_.name(); }
    const std::string& readyToUpdateName() const { return readyToUpdate_.name(); }

private:
    wexaUtil::Event readyToUse_;    // manual reset, initially clear
    wexaUtil::Event readyToUpdate_; // auto reset, initially clear
    mutable std::mutex mutex_;
    GstSample* offered_ = nullptr; // the streaming thread's, valid while it waits
    GstSamplePtr taken_;           // the GL thread's own reference
    std::atomic<bool> frameReady_{false};
};

} // namespace wexaMedia
