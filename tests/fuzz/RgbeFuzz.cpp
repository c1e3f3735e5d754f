// Fuzzes the RGBE (".hdr") readers: the whole-file loader, the image library's reader built
// on it, and the header, flat-pixel and run-length readers on a stream.
#include "tests/fuzz/FuzzFile.h"
#include "tovk/HdrImageInput.h"
#include "tovk/Rgbe.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// The stream readers on the bytes: header, then the pixels as flat RGBE or run-length rows,
// the image size capped so the buffer stays small.
void readStream(const std::uint8_t* data, std::size_t size, bool runLength) {
    if (size == 0)
        return;
    FilePtr file(fmemopen(const_cast<std::uint8_t*>(data), size, "rb"), &std::fclose);
    if (!file)
        return;
    int width = 0, height = 0;
    tovk::RgbeInfo info;
    if (tovk::rgbeReadHeader(file.get(), &width, &height, &info) != 0)
        return;
    if (width <= 0 || height <= 0 || width > 512 || height > 512)
        return;
    std::vector<float> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    if (runLength)
        tovk::rgbeReadPixelsRle(file.get(), rgb.data(), width, height);
    else
        tovk::rgbeReadPixels(file.get(), rgb.data(), width * height);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = varnelFuzz::writeInput("input.hdr", data, size);

    int width = 0, height = 0;
    std::vector<float> rgb;
    std::string error;
    tovk::RgbeInfo info;
    if (tovk::loadHdrImage(path.c_str(), width, height, rgb, &error, &info) &&
        rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3)
        __builtin_trap(); // a loaded image holds exactly its pixels

    tovk::HdrImageInput input;
    OIIO::ImageSpec spec;
    if (input.open(path, spec)) {
        std::vector<float> row(static_cast<std::size_t>(spec.width) * 3);
        for (int y = 0; y < spec.height; ++y)
            input.read_native_scanline(0, 0, y, 0, row.data());
        input.close();
    }

    readStream(data, size, true);
    readStream(data, size, false);
    return 0;
}
