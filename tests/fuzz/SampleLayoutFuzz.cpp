// Fuzzes the conversion of stored 24-bit pictures into top-down unpadded rows. The input's
// first 11 bytes give the layout and the destination's size (little-endian): width (2),
// height (2), stride (4), bottom-up flag (1), destination bytes (2); the rest is the stored
// picture. A conversion must either be refused with nothing written, or give every row of
// the picture from its stored place.
#include "media/SampleLayout.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

unsigned readLittleEndian(const std::uint8_t* data, int bytes) {
    unsigned value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | data[i];
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t Header = 11;
    if (size < Header)
        return 0;
    wexaMedia::SampleLayout layout;
    layout.width = static_cast<int>(readLittleEndian(data, 2)) - 4; // a few negative sizes too
    layout.height = static_cast<int>(readLittleEndian(data + 2, 2)) - 4;
    layout.stride = readLittleEndian(data + 4, 4);
    layout.bottomUp = (data[8] & 1) != 0;
    const std::size_t destinationBytes = readLittleEndian(data + 9, 2);
    // The source in a buffer of its own size, so that a read past it is caught.
    const std::vector<std::uint8_t> source(data + Header, data + size);
    constexpr std::uint8_t Fill = 0xA5;
    std::vector<std::uint8_t> destination(destinationBytes, Fill);

    const bool copied =
        wexaMedia::copyTopDown(layout, source.data(), source.size(), destination.data(), destination.size());
    if (!copied) {
        for (std::uint8_t byte : destination)
            if (byte != Fill)
                __builtin_trap();
        return 0;
    }
    if (!layout.valid() || layout.sourceBytes() > source.size() || layout.pictureBytes() > destination.size())
        __builtin_trap();
    const std::size_t row = layout.rowBytes();
    for (int r = 0; r < layout.height; ++r) {
        const int stored = layout.bottomUp ? layout.height - 1 - r : r;
        if (std::memcmp(destination.data() + static_cast<std::size_t>(r) * row,
                        source.data() + static_cast<std::size_t>(stored) * layout.stride, row) != 0)
            __builtin_trap();
    }
    return 0;
}
