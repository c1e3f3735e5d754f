#include "view/OffscreenFrameWriter.h"

#include "media/MovieEncoder.h"
#include "view/OffscreenImageFile.h"

#include <utility>

OffscreenFrameWriter::OffscreenFrameWriter(wexaMedia::MovieEncoder* movie, int quality)
    : movie_(movie), quality_(quality), thread_([this] { work(); }) {}

OffscreenFrameWriter::~OffscreenFrameWriter() {
    finish();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

bool OffscreenFrameWriter::write(OffscreenPicture& picture, const std::string& path) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The earlier picture is written first: two pictures' storage in all, one being written
    // while the next is drawn.
    changed_.wait(lock, [this] { return (!waiting_ && !writing_) || failed_; });
    if (failed_)
        return false;
    waiting_.emplace(Job{std::move(picture), path});
    // The storage of a picture written earlier, for the next frame to be read back into.
    picture = std::move(spare_);
    spare_ = OffscreenPicture();
    lock.unlock();
    changed_.notify_all();
    return true;
}

bool OffscreenFrameWriter::finish() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return (!waiting_ && !writing_) || failed_; });
    // After a failure a waiting picture is not written; the one being written is waited for,
    // so that the caller may remove or finish the output.
    changed_.wait(lock, [this] { return !writing_; });
    return !failed_;
}

std::string OffscreenFrameWriter::error() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return error_;
}

std::vector<std::string> OffscreenFrameWriter::filesWritten() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return files_;
}

int OffscreenFrameWriter::picturesWritten() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return written_;
}

bool OffscreenFrameWriter::writeOne(const Job& job, std::string& why) {
    if (!movie_)
        return writeOffscreenPicture(job.path, job.picture, quality_, why);
    if (movie_->writeFrame(job.picture.rgba.data(), job.picture.width * 4))
        return true;
    why = movie_->error();
    return false;
}

void OffscreenFrameWriter::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || (waiting_ && !failed_); });
        if (stopping_)
            return;
        Job job = std::move(*waiting_);
        waiting_.reset();
        writing_ = true;
        lock.unlock();
        changed_.notify_all(); // room for the next picture while this one is written
        std::string why;
        const bool ok = writeOne(job, why);
        lock.lock();
        writing_ = false;
        if (ok) {
            ++written_;
            if (!movie_)
                files_.push_back(job.path);
        } else {
            failed_ = true;
            error_ = why;
            waiting_.reset();
        }
        spare_ = std::move(job.picture);
        changed_.notify_all();
    }
}
