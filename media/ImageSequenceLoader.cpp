#include "media/ImageSequenceLoader.h"

#include "util/MediaName.h"
#include "media/PathCase.h"
#include "util/LoadStatus.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>

namespace wexaMedia {

ImageSequenceLoader::ImageSequenceLoader(std::vector<std::string> patterns, int first, int count, CropRect crop,
                                         unsigned maxSize, unsigned threads)
    : patterns_(std::move(patterns)), first_(first), count_(std::max(count, 0)), crop_(crop), maxSize_(maxSize) {
    if (threads == 0)
        threads = std::max(1u, std::thread::hardware_concurrency());
    threads = std::min(threads, 8u);
    // Enough frames ahead to keep every worker busy while the shown frame is uploaded, and
    // few enough to bound memory (a 4096 x 4096 RGB frame is 48 MiB).
    windowSize_ = static_cast<int>(std::clamp(threads + 2, 3u, 6u));
    // Spare storage for the next decodes; more would only hold memory.
    maxSpareBuffers_ = static_cast<std::size_t>(std::min(threads, 2u)) * std::max<std::size_t>(1, patterns_.size());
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

std::string ImageSequenceLoader::frameFileName(int frame, std::size_t part) const {
    if (part >= patterns_.size() || patterns_[part].empty())
        return std::string();
    return formatSequenceName(patterns_[part], first_ + frame);
}

void ImageSequenceLoader::keepBuffers(Frame& images) {
    for (DecodedImage& image : images)
        if (image.pixels.capacity() > 0 && spareBuffers_.size() < maxSpareBuffers_)
            spareBuffers_.push_back(std::move(image.pixels));
    images.clear();
}

bool ImageSequenceLoader::handOver(Entry& entry, Frame& out) {
    if (entry.state != State::Done)
        return false;
    keepBuffers(out);
    out = std::move(entry.images);
    return true;
}

int ImageSequenceLoader::distance(int a, int b) const {
    if (a < 0)
        return b + 1; // nothing shown yet: every frame is ahead, frame 0 first
    if (b > a)
        return b - a;
    if (loop_ && count_ > 0 && b < a)
        return b + count_ - a;
    return INT_MAX / 2;
}

bool ImageSequenceLoader::keep(int frame) const {
    const int d = distance(shown_, frame);
    return d >= 1 && d <= keepSpan_;
}

void ImageSequenceLoader::dropUnwanted() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // A frame being decoded is left to its worker, which drops it if it is unwanted then.
        if (it->second.state != State::Decoding && !keep(it->first)) {
            keepBuffers(it->second.images);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

bool ImageSequenceLoader::reduced(const Frame& images) {
    return std::any_of(images.begin(), images.end(),
                       [](const DecodedImage& image) { return image.scale > 1 || image.planar; });
}

void ImageSequenceLoader::setPlayingPlanes(bool planes) {
    std::lock_guard<std::mutex> lock(mutex_);
    playingPlanes_ = planes;
}

void ImageSequenceLoader::setPlayingScale(unsigned denominator) {
    std::lock_guard<std::mutex> lock(mutex_);
    playingScale_ = denominator == 2 || denominator == 4 || denominator == 8 ? denominator : 1;
}

void ImageSequenceLoader::request(int shown, int wanted, bool loop, bool playing, double frameRate) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        shown_ = shown;
        loop_ = loop;
        playing_ = playing;
        // While playing, a decode started now is ready about decodeSeconds later: aim there,
        // and space the frames so that the workers finish one after the other rather than
        // together (of two frames finished at once, the older one would come too late).
        int lead = 0;
        int step = 1;
        if (playing && frameRate > 0.0) {
            const double framesPerDecode = decodeSeconds_ * frameRate;
            lead = static_cast<int>(std::floor(framesPerDecode));
            step = std::max(1, static_cast<int>(std::lround(framesPerDecode / static_cast<double>(workers_.size()))));
        }
        lead = std::min(lead, std::max(count_ - 1, 0));
        std::vector<int> frames;
        for (int i = 0; i < windowSize_ && i * step < count_; ++i) {
            int f = wanted + lead + i * step;
            if (f >= count_) {
                if (!loop)
                    break;
                f %= count_;
            }
            if (f != shown && std::find(frames.begin(), frames.end(), f) == frames.end())
                frames.push_back(f);
        }
        if (frames.empty() && wanted >= count_ && wanted != shown)
            frames.push_back(wanted); // beyond the files on disk: settles as a failed frame
        keepSpan_ = 0;
        for (int f : frames)
            keepSpan_ = std::max(keepSpan_, distance(shown, f));
        keepSpan_ = std::max(keepSpan_, distance(shown, wanted) < INT_MAX / 2 ? distance(shown, wanted) : 0);
        dropUnwanted();
        for (int f : frames)
            entries_.try_emplace(f);
        order_ = std::move(frames);
    }
    workAvailable_.notify_all();
}

ImageSequenceLoader::Status ImageSequenceLoader::takeDue(int shown, int wanted, Frame& out, int& frame) {
    std::lock_guard<std::mutex> lock(mutex_);
    const int limit = distance(shown, wanted);
    // Two workers often finish within one draw of each other. Jumping straight to the newer
    // frame would throw away the older one although it is at most one frame late; showing it
    // now and the newer one at the next draw keeps every decoded frame on screen. Frames more
    // than one frame behind the play head are skipped for the latest one that is ready.
    int earliestOnTime = -1, earliestOnTimeDistance = INT_MAX;
    int latest = -1, latestDistance = 0;
    for (const auto& [f, entry] : entries_) {
        if (entry.state != State::Done && entry.state != State::Failed)
            continue;
        const int d = distance(shown, f);
        if (d < 1 || d > limit)
            continue;
        if (d >= limit - 1 && d < earliestOnTimeDistance) {
            earliestOnTime = f;
            earliestOnTimeDistance = d;
        }
        if (d > latestDistance) {
            latest = f;
            latestDistance = d;
        }
    }
    const int best = earliestOnTime >= 0 ? earliestOnTime : latest;
    if (best < 0)
        return Status::Pending;
    frame = best;
    auto it = entries_.find(best);
    const bool ok = handOver(it->second, out);
    entries_.erase(it);
    return ok ? Status::Ready : Status::Failed;
}

bool ImageSequenceLoader::hasDue(int shown, int wanted) {
    std::lock_guard<std::mutex> lock(mutex_);
    const int limit = distance(shown, wanted);
    return std::any_of(entries_.begin(), entries_.end(), [&](const auto& item) {
        const int d = distance(shown, item.first);
        return (item.second.state == State::Done || item.second.state == State::Failed) && d >= 1 && d <= limit;
    });
}

ImageSequenceLoader::Status ImageSequenceLoader::takeExact(int frame, Frame& out) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        auto it = entries_.find(frame);
        const bool queued = it != entries_.end() && std::find(order_.begin(), order_.end(), frame) != order_.end();
        // A frame decoded small for playback is decoded again whole.
        const bool small = it != entries_.end() && it->second.state == State::Done && reduced(it->second.images);
        if (!queued || small) {
            // Put it at the head of the decode order and make sure it is kept.
            Entry& entry = entries_[frame];
            if (small) {
                keepBuffers(entry.images);
                entry.state = State::Queued;
            }
            order_.erase(std::remove(order_.begin(), order_.end(), frame), order_.end());
            order_.insert(order_.begin(), frame);
            keepSpan_ = std::max(keepSpan_, std::min(distance(shown_, frame), INT_MAX / 2));
            workAvailable_.notify_all();
        }
        entries_[frame].whole = true;
        frameSettled_.wait(lock, [&] {
            auto found = entries_.find(frame);
            return found == entries_.end() || found->second.state == State::Done ||
                   found->second.state == State::Failed;
        });
        it = entries_.find(frame);
        if (it == entries_.end())
            return Status::Failed;
        if (it->second.state == State::Done && reduced(it->second.images))
            continue; // it was being decoded small when asked for
        const bool ok = handOver(it->second, out);
        entries_.erase(it);
        return ok ? Status::Ready : Status::Failed;
    }
}

void ImageSequenceLoader::recycle(PixelBuffer&& buffer) {
    if (buffer.empty())
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (spareBuffers_.size() < maxSpareBuffers_)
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
        Entry& entry = entries_[frame];
        entry.state = State::Decoding;
        const bool small = playing_ && !entry.whole;
        const ReadOptions options{small ? playingScale_ : 1u, small && playingPlanes_};
        Frame images(patterns_.size());
        for (DecodedImage& image : images)
            if (!spareBuffers_.empty()) {
                image.pixels = std::move(spareBuffers_.back());
                spareBuffers_.pop_back();
            }
        lock.unlock();
        const auto start = std::chrono::steady_clock::now();
        bool ok = false;
        for (std::size_t part = 0; part < images.size() && frame < count_; ++part) {
            const std::string fileName = frameFileName(frame, part);
            wexaUtil::LoadStatus status;
            if (!fileName.empty() &&
                readImageFile(resolvePathCase(fileName), crop_, maxSize_, options, images[part], status))
                ok = true;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        lock.lock();
        if (ok)
            decodeSeconds_ = decodeSeconds_ == 0.0 ? seconds : 0.7 * decodeSeconds_ + 0.3 * seconds;
        auto it = entries_.find(frame);
        const bool wanted = keep(frame) || std::find(order_.begin(), order_.end(), frame) != order_.end();
        if (it != entries_.end() && wanted) {
            it->second.state = ok ? State::Done : State::Failed;
            it->second.images = std::move(images);
            if (!ok)
                keepBuffers(it->second.images);
        } else {
            if (it != entries_.end())
                entries_.erase(it);
            keepBuffers(images);
        }
        frameSettled_.notify_all();
    }
}

} // namespace wexaMedia
