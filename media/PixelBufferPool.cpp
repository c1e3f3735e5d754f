/*
 * Keeps a process-wide list of spare pixel buffers sorted by capacity. take() hands out the
 * largest one, and give() inserts a buffer by its capacity and then drops the smallest once more
 * than two are kept.
 */
#include "media/PixelBufferPool.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace wexaMedia {
namespace {

constexpr std::size_t KeptBuffers = 2;

struct Pool {
    std::mutex mutex;
    std::vector<PixelBuffer> buffers; // ordered by capacity, largest last
};

Pool& pool() {
    // Never destroyed: sources may give their buffers back while the program ends.
    static Pool* const instance = new Pool;
    return *instance;
}

} // namespace

PixelBuffer PixelBufferPool::take() {
    Pool& p = pool();
    std::lock_guard<std::mutex> lock(p.mutex);
    if (p.buffers.empty())
        return PixelBuffer();
    // The back of the list holds the largest capacity, so the caller gets the buffer most likely
    // to fit without growing.
    PixelBuffer buffer = std::move(p.buffers.back());
    p.buffers.pop_back();
    return buffer;
}

void PixelBufferPool::give(PixelBuffer&& buffer) {
    // A buffer without storage has nothing worth keeping.
    if (buffer.capacity() == 0)
        return;
    // Declared before the lock guard, so it is destroyed after the mutex is unlocked.
    PixelBuffer dropped; // freed outside the lock
    Pool& p = pool();
    std::lock_guard<std::mutex> lock(p.mutex);
    const auto at =
        std::upper_bound(p.buffers.begin(), p.buffers.end(), buffer.capacity(),
                         [](std::size_t capacity, const PixelBuffer& b) { return capacity < b.capacity(); });
    p.buffers.insert(at, std::move(buffer));
    // Example: with 8 MB and 12 MB kept, a 10 MB buffer is inserted between them, making three, so
    // the 8 MB one at the front is dropped.
    if (p.buffers.size() > KeptBuffers) {
        dropped = std::move(p.buffers.front());
        p.buffers.erase(p.buffers.begin());
    }
}

} // namespace wexaMedia
