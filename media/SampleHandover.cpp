#include "media/SampleHandover.h"

namespace wexaMedia {

SampleHandover::SampleHandover(int number)
    : readyToUse_(true, false, "DShow_ReadyToUseTexture_" + std::to_string(number)),
      readyToUpdate_(false, false, "DShow_ReadyToUpdateTexture_" + std::to_string(number)) {}

void SampleHandover::offer(GstSample& sample, unsigned timeoutMs) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        offered_ = &sample;
        frameReady_ = true;
        // A release of an earlier picture does not count for this one.
        readyToUpdate_.reset();
    }
    readyToUse_.set();
    readyToUpdate_.wait(timeoutMs);
    std::lock_guard<std::mutex> lock(mutex_);
    offered_ = nullptr;
    readyToUse_.reset();
}

bool SampleHandover::take(unsigned timeoutMs) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (taken_)
            return true;
    }
    if (!readyToUse_.wait(timeoutMs))
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!offered_)
        return false;
    taken_.reset(gst_sample_ref(offered_));
    return true;
}

GstSample* SampleHandover::taken() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return taken_.get();
}

void SampleHandover::release() {
    GstSamplePtr done;
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        frameReady_ = false;
        if (!taken_)
            return;
        // Only the picture still offered has a streaming thread waiting for it; it is no
        // longer on offer, so the GL thread cannot take it a second time before that thread
        // wakes.
        wake = taken_.get() == offered_;
        if (wake) {
            offered_ = nullptr;
            readyToUse_.reset();
        }
        done = std::move(taken_);
    }
    if (wake)
        readyToUpdate_.set();
}

void SampleHandover::clear() {
    GstSamplePtr done;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        done = std::move(taken_);
        frameReady_ = false;
    }
    readyToUpdate_.set();
}

} // namespace wexaMedia
