#pragma once
// ImageSequenceLoader: decodes the frames of a numbered image sequence ahead of playback on
// worker threads, into a small bounded set of frames. A frame is one picture, or several
// (the six faces of a cube), each part named by its own pattern. While the sequence plays it aims each
// decode at the frame the play head will have reached when the decode is done (measured
// decode time x frame rate ahead), so that a sequence whose frames take longer to decode
// than one frame period still shows as many frames as the workers can decode, in order.
// Decoded pixel buffers are handed out by moving them and may be given back for reuse.
// No GL here: the owner uploads on its GL thread.
#include "media/ImageFile.h"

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

    // A frame's pictures; a part that could not be read (or is not read) has width 0.
    using Frame = std::vector<DecodedImage>;

    // Frames 0..count-1; part i of frame n is the file patterns[i] % (first + n), an empty
    // pattern names no file. A frame counts as read when any part was. threads 0: one per
    // core.
    ImageSequenceLoader(std::vector<std::string> patterns, int first, int count, CropRect crop, unsigned maxSize,
                        unsigned threads = 0);
    // Stops and joins the workers.
    ~ImageSequenceLoader();
    ImageSequenceLoader(const ImageSequenceLoader&) = delete;
    ImageSequenceLoader& operator=(const ImageSequenceLoader&) = delete;

    // Plans the decoding: `shown` is the frame on screen (-1: none), `wanted` the play head's
    // frame. Frames after wanted are decoded in order (when playing, starting as far ahead
    // as a decode takes); frames not after shown, or too far ahead, are dropped.
    void request(int shown, int wanted, bool loop, bool playing, double frameRate);
    // Without waiting: a settled frame after shown and not after wanted: the earliest one at
    // most one frame behind wanted, else the latest one. Ready: its picture is moved into
    // out; Failed: it could not be read. frame names it.
    Status takeDue(int shown, int wanted, Frame& out, int& frame);
    // Whether takeDue(shown, wanted, ...) would hand a frame over now.
    bool hasDue(int shown, int wanted);
    // Waits for exactly `frame` (decoding it first if needed). Ready or Failed.
    Status takeExact(int frame, Frame& out);
    // While playing, JPEG frames are decoded at 1 / denominator of their size (1, 2, 4 or 8;
    // see DecodedImage::scale); frames taken exactly, and all frames while not playing, whole.
    void setPlayingScale(unsigned denominator);
    // While playing, colour JPEG frames come as their Y, Cb and Cr planes (DecodedImage::planar)
    // for an owner that draws them; exact frames, and all frames while not playing, interleaved.
    void setPlayingPlanes(bool planes);

    // Gives a pixel buffer back so a later frame can be decoded into it without allocating.
    void recycle(PixelBuffer&& buffer);

    std::string frameFileName(int frame, std::size_t part = 0) const;

    // Decoded small or as planes for playback: not what an exact (paused, stepped, exported)
    // frame is to be.
    static bool reduced(const Frame& images);

private:
    enum class State { Queued, Decoding, Done, Failed };
    struct Entry {
        State state = State::Queued;
        bool whole = false; // to be decoded at full size whatever the playing scale
        Frame images;
    };
    void work();
    // Steps from frame a forward to frame b in play order (wrapping when looping); a large
    // value when b is not ahead of a.
    int distance(int a, int b) const;
    // Whether a settled or decoding frame is still worth keeping under the current plan.
    bool keep(int frame) const;
    void dropUnwanted();
    // Keeps the pixel storage of images for later decodes (caller holds the lock).
    void keepBuffers(Frame& images);
    // Hands a settled entry's pictures to out; true when any part was read.
    bool handOver(Entry& entry, Frame& out);

    const std::vector<std::string> patterns_;
    const int first_;
    const int count_;
    const CropRect crop_;
    const unsigned maxSize_;
    int windowSize_ = 4;

    std::mutex mutex_;
    std::condition_variable workAvailable_;
    std::condition_variable frameSettled_;
    std::map<int, Entry> entries_; // frames queued, being decoded or decoded
    std::vector<int> order_;       // decode order of the queued frames
    int shown_ = -1;               // plan: the frame on screen
    int keepSpan_ = 0;             // plan: frames up to this many after shown are kept
    bool loop_ = true;
    bool playing_ = false;
    unsigned playingScale_ = 1;
    bool playingPlanes_ = false;
    double decodeSeconds_ = 0.0; // running average of one decode
    std::vector<PixelBuffer> spareBuffers_;
    std::size_t maxSpareBuffers_ = 1;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

} // namespace wexaMedia
