#pragma once
// Writes rendered pictures on a thread of its own, each to an image file or as the next
// picture of a movie, so that an export draws its next frame while the last one is being
// compressed. Pictures are written in the order given, one at a time (handing over the next
// waits while the writer is behind), and the first failure stops the writing. Two pictures'
// storage goes back and forth, so no frame allocates its pixels anew.
#include "view/OffscreenRender.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace wexaMedia {
class MovieEncoder;
}

class OffscreenFrameWriter {
public:
    // Pictures go to movie when it is given (open, and left to this writer until finish()
    // returns), else to the files named at each write(), lossy formats at quality 1..100.
    explicit OffscreenFrameWriter(wexaMedia::MovieEncoder* movie, int quality = 95);
    // Writes what was handed over, then stops the thread.
    ~OffscreenFrameWriter();
    OffscreenFrameWriter(const OffscreenFrameWriter&) = delete;
    OffscreenFrameWriter& operator=(const OffscreenFrameWriter&) = delete;

    // Hands picture over to be written to path (unused for a movie); picture comes back
    // holding spare storage to render the next frame into. Waits while the earlier picture is
    // still being written. False, with the reason in error(), once a write has failed.
    bool write(OffscreenPicture& picture, const std::string& path);
    // Waits until every picture handed over is written; false with the first failure.
    bool finish();

    // The first failure's reason (read after write() or finish() returned false).
    std::string error() const;
    // The files written whole, in order (image files only).
    std::vector<std::string> filesWritten() const;
    // Pictures written whole, files or movie pictures.
    int picturesWritten() const;

private:
    struct Job {
        OffscreenPicture picture;
        std::string path;
    };
    void work();
    // Writes one picture; false with the reason in why.
    bool writeOne(const Job& job, std::string& why);

    wexaMedia::MovieEncoder* const movie_;
    const int quality_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Job> waiting_;
    bool writing_ = false;
    bool stopping_ = false;
    bool failed_ = false;
    std::string error_;
    std::vector<std::string> files_;
    int written_ = 0;
    OffscreenPicture spare_;
    std::thread thread_;
};
