#include "ImageSequenceLoader.h"

#include "MediaName.h"
#include "PathCase.h"

#include <algorithm>

namespace wexaMedia {

ImageSequenceLoader::ImageSequenceLoader(std::string pattern, int first, int count, CropRect crop, unsigned maxSize,
                                         unsigned threads)
    : pattern_(std::move(pattern)), first_(first), count_(std::max(count, 0)), crop_(crop), maxSize_(maxSize) {
    if (threads == 0)
        threads = std::max(1u, std::thread::hardware_concurrency());
    threads = std::min(threads, 8u);
    // Enough frames ahead to keep every worker busy while the shown frame is uploaded, and
    // few enough to bound memory (a 4096 x 4096 RGB frame is 48 MiB).
    windowSize_ = static_cast<int>(std::max(3u, threads + 2));
    workers_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i)
        workers_.emplace_back([this] { work(); });
}

ImageSequenceLoader::~ImageSequenceLoader() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    workAvailable_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
}

std::string ImageSequenceLoader::frameFileName(int frame) const {
    return formatSequenceName(pattern_, first_ + frame);
}

std::vector<int> ImageSequenceLoader::windowFrames(int frame, bool loop) const {
    std::vector<int> frames;
    if (count_ <= 0 || frame < 0)
        return frames;
    for (int i = 0; i < windowSize_ && i < count_; ++i) {
        int f = frame + i;
        if (f >= count_) {
            if (!loop)
                break;
            f %= count_;
        }
        frames.push_back(f);
    }
    if (frames.empty() && frame >= count_)
        frames.push_back(frame);  // beyond the files on disk: settles as a failed frame
    return frames;
}

void ImageSequenceLoader::request(int frame, bool loop, int skip) {
    std::vector<int> frames = windowFrames(frame, loop);
    frames.erase(std::remove(frames.begin(), frames.end(), skip), frames.end());
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = entries_.begin(); it != entries_.end();) {
            // A frame being decoded is left to its worker, which drops it when it finds it
            // no longer wanted.
            if (std::find(frames.begin(), frames.end(), it->first) == frames.end() && it->second.state != State::Decoding) {
                if (!it->second.image.pixels.empty())
                    spareBuffers_.push_back(std::move(it->second.image.pixels));
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
        for (int f : frames)
            entries_.try_emplace(f);
        order_ = std::move(frames);
    }
    workAvailable_.notify_all();
}

ImageSequenceLoader::Status ImageSequenceLoader::take(int frame, bool wait, DecodedImage& out) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto it = entries_.find(frame);
    if (it == entries_.end() && !wait)
        return Status::Pending;
    if (wait && std::find(order_.begin(), order_.end(), frame) == order_.end()) {
        // Not in the window: put it at the head of the decode order.
        entries_.try_emplace(frame);
        order_.insert(order_.begin(), frame);
        workAvailable_.notify_all();
    }
    if (wait) {
        frameSettled_.wait(lock, [&] {
            auto found = entries_.find(frame);
            return found == entries_.end() || found->second.state == State::Done || found->second.state == State::Failed;
        });
    }
    it = entries_.find(frame);
    if (it == entries_.end())
        return Status::Failed;
    if (it->second.state == State::Failed) {
        entries_.erase(it);
        return Status::Failed;
    }
    if (it->second.state != State::Done)
        return Status::Pending;
    if (!out.pixels.empty())
        spareBuffers_.push_back(std::move(out.pixels));
    out = std::move(it->second.image);
    entries_.erase(it);
    return Status::Ready;
}

void ImageSequenceLoader::recycle(std::vector<unsigned char>&& buffer) {
    if (buffer.empty())
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (spareBuffers_.size() < static_cast<std::size_t>(windowSize_))
        spareBuffers_.push_back(std::move(buffer));
}

void ImageSequenceLoader::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        int frame = -1;
        workAvailable_.wait(lock, [&] {
            if (stopping_)
                return true;
            for (int f : order_) {
                auto it = entries_.find(f);
                if (it != entries_.end() && it->second.state == State::Queued) {
                    frame = f;
                    return true;
                }
            }
            return false;
        });
        if (stopping_)
            return;
        entries_[frame].state = State::Decoding;
        DecodedImage image;
        if (!spareBuffers_.empty()) {
            image.pixels = std::move(spareBuffers_.back());
            spareBuffers_.pop_back();
        }
        const std::string fileName = frameFileName(frame);
        lock.unlock();
        const bool ok = frame < count_ && readImageFile(resolvePathCase(fileName), crop_, maxSize_, image);
        lock.lock();
        auto it = entries_.find(frame);
        const bool wanted = std::find(order_.begin(), order_.end(), frame) != order_.end();
        if (it != entries_.end() && wanted) {
            it->second.state = ok ? State::Done : State::Failed;
            it->second.image = std::move(image);
        } else {
            if (it != entries_.end())
                entries_.erase(it);
            if (!image.pixels.empty())
                spareBuffers_.push_back(std::move(image.pixels));
        }
        frameSettled_.notify_all();
    }
}

}  // namespace wexaMedia
