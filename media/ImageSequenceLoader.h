#pragma once
// ImageSequenceLoader: decodes the frames of a numbered image sequence ahead of playback on
// worker threads. It keeps a small window of frames from the one last asked for onwards
// (wrapping round when the sequence loops); frames outside the window are dropped. Decoded
// pixel buffers are handed out by moving them and may be given back for reuse.
// No GL here: the owner uploads on its GL thread.
#include "ImageFile.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace wexaMedia {

class ImageSequenceLoader {
public:
    enum class Status { Ready, Failed, Pending };

    // Frames 0..count-1 are the files pattern % (first + frame). threads 0: one per core.
    ImageSequenceLoader(std::string pattern, int first, int count, CropRect crop, unsigned maxSize,
                        unsigned threads = 0);
    // Stops and joins the workers.
    ~ImageSequenceLoader();
    ImageSequenceLoader(const ImageSequenceLoader&) = delete;
    ImageSequenceLoader& operator=(const ImageSequenceLoader&) = delete;

    // Makes frame the head of the decode window: frame and the frames after it (wrapping when
    // loop) are decoded in that order; frames outside the window are dropped. skip names a
    // frame that is not needed (the one already shown), -1 for none.
    void request(int frame, bool loop, int skip = -1);
    // The state of frame; when Ready its picture is moved into out. With wait, blocks until
    // the frame is decoded or has failed (requesting it first if it is not in the window).
    Status take(int frame, bool wait, DecodedImage& out);
    // Gives a pixel buffer back so a later frame can be decoded into it without allocating.
    void recycle(std::vector<unsigned char>&& buffer);

    std::string frameFileName(int frame) const;
    int windowSize() const { return windowSize_; }

private:
    enum class State { Queued, Decoding, Done, Failed };
    struct Entry {
        State state = State::Queued;
        DecodedImage image;
    };

    void work();
    // Frames of the window headed by frame, in decode order.
    std::vector<int> windowFrames(int frame, bool loop) const;

    const std::string pattern_;
    const int first_;
    const int count_;
    const CropRect crop_;
    const unsigned maxSize_;
    int windowSize_ = 4;

    std::mutex mutex_;
    std::condition_variable workAvailable_;
    std::condition_variable frameSettled_;
    std::map<int, Entry> entries_;     // frames of the current window
    std::vector<int> order_;           // decode order of the window
    std::vector<std::vector<unsigned char>> spareBuffers_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace wexaMedia
