#pragma once
// A bounded queue of compressed packets from a movie's read thread to one of its decoding
// threads, with markers that tell the decoder to flush (after a seek), to finish the pictures
// it holds and start over (at the loop point) or to finish them at the end of the movie.
#include "media/FFMpegResources.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace wexaMedia {

class PacketQueue {
public:
    // The bound: 200 packets or 15 MB, whichever comes first. 200 packets are several
    // seconds of sound or video at usual rates, enough to ride out a slow disk; 15 MB keeps
    // a queue of 4K pictures (often hundreds of kilobytes each) to a second or two instead
    // of letting it grow with the file. A queue always takes one packet when it is empty, so
    // a single packet larger than the bound still passes.
    static constexpr std::size_t MaxPackets = 200;
    static constexpr std::size_t MaxBytes = 15u * 1024u * 1024u;

    enum class Kind { Data, Flush, Wrap, End };
    struct Item {
        Kind kind = Kind::Data;
        PacketPtr packet;
        std::uint64_t serial = 0; // of a marker: the sender's count, to match its answer
    };

    // Appends a packet, waiting while the queue is full. False (the packet is dropped) when
    // the queue is aborted or giveUp() turns true while waiting.
    bool put(PacketPtr packet, const std::function<bool()>& giveUp);
    // Appends a marker; markers never wait and do not count against the bound.
    void putMarker(Kind kind, std::uint64_t serial = 0);
    // Takes the oldest item. With wait, waits until there is one; false when the queue is
    // aborted (or, without wait, empty).
    bool get(Item& item, bool wait);
    // Drops every queued item.
    void flush();
    // Wakes and refuses every waiter from now on.
    void abort();
    bool aborted() const { return aborted_.load(); }
    bool empty() const;

private:
    bool full() const;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Item> items_;
    std::size_t packets_ = 0;
    std::size_t bytes_ = 0;
    std::atomic<bool> aborted_{false};
};

} // namespace wexaMedia
