#pragma once
// PixelBufferPool: keeps the storage of a few recently used picture buffers for the whole
// process, so that a source opened after another was released decodes into memory that is
// already mapped (mapping tens of megabytes afresh costs as much as a fifth of a decode).
// Thread-safe.
#include "media/ImageFile.h"

namespace wexaMedia {

class PixelBufferPool {
public:
    // The largest kept buffer (its contents undefined), or an empty one.
    static PixelBuffer take();
    // Keeps buffer's storage for a later take(); only the two largest are kept.
    static void give(PixelBuffer&& buffer);
};

} // namespace wexaMedia
