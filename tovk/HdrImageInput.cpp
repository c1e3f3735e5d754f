#include "HdrImageInput.h"

#include "Rgbe.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace tovk {

namespace {

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// The fewest bytes that `rows` scanlines of `width` pixels can take, so a header that claims
// more pixels than the file can hold is refused before anything is allocated.
long long minimumDataSize(long long width, long long rows)
{
    if (width < 8 || width > 0x7fff)
        return width * rows * 4;
    const long long runsPerPlane = (width + 126) / 127;
    return rows * (4 + 4 * 2 * runsPerPlane);
}

}  // namespace

bool HdrImageInput::valid_file(const std::string& filename) const
{
    FilePtr file(std::fopen(filename.c_str(), "rb"), &std::fclose);
    if (!file)
        return false;
    char magic[2] = {0, 0};
    return std::fread(magic, 1, 2, file.get()) == 2 && magic[0] == '#' && magic[1] == '?';
}

bool HdrImageInput::open(const std::string& name, OIIO::ImageSpec& newspec)
{
    pixels.clear();
    FilePtr file(std::fopen(name.c_str(), "rb"), &std::fclose);
    if (!file) {
        errorf("Could not open file \"%s\"", name);
        return false;
    }
    int width = 0, height = 0;
    RgbeInfo info;
    if (rgbeReadHeader(file.get(), &width, &height, &info) != 0) {
        errorf("\"%s\": damaged .hdr header", name);
        return false;
    }
    if (width <= 0 || height <= 0 || width > (1 << 20) || height > (1 << 20)) {
        errorf("\"%s\": invalid .hdr image size %d x %d", name, width, height);
        return false;
    }
    const long position = std::ftell(file.get());
    if (position >= 0 && std::fseek(file.get(), 0, SEEK_END) == 0) {
        const long end = std::ftell(file.get());
        std::fseek(file.get(), position, SEEK_SET);
        if (end - position < minimumDataSize(width, height)) {
            errorf("\"%s\": truncated .hdr file", name);
            return false;
        }
    }
    try {
        pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0.0f);
    } catch (const std::bad_alloc&) {
        errorf("\"%s\": image too large", name);
        return false;
    }
    if (rgbeReadPixelsRle(file.get(), pixels.data(), width, height) != 0) {
        pixels.clear();
        errorf("\"%s\": damaged or truncated .hdr pixel data", name);
        return false;
    }
    m_spec = OIIO::ImageSpec(width, height, 3, OIIO::TypeDesc::FLOAT);
    if (info.valid & RGBE_VALID_GAMMA)
        m_spec.attribute("oiio:Gamma", info.gamma);
    if (info.valid & RGBE_VALID_EXPOSURE)
        m_spec.attribute("hdr:exposure", info.exposure);
    newspec = m_spec;
    return true;
}

bool HdrImageInput::close()
{
    pixels.clear();
    pixels.shrink_to_fit();
    return true;
}

bool HdrImageInput::read_native_scanline(int subimage, int miplevel, int y, int, void* data)
{
    if (subimage != 0 || miplevel != 0 || y < 0 || y >= m_spec.height || pixels.empty())
        return false;
    const size_t rowFloats = static_cast<size_t>(m_spec.width) * 3;
    std::memcpy(data, pixels.data() + rowFloats * static_cast<size_t>(y), rowFloats * sizeof(float));
    return true;
}

}  // namespace tovk
