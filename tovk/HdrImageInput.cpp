/*
 * Reads a whole RGBE image at open through loadHdrImage into one float RGB buffer, then hands rows
 * out of that buffer one scanline at a time. open sets the spec the image library sees: width,
 * height, three float channels, and gamma and exposure when the file records them.
 * read_native_scanline copies from the buffer kept since open, and close frees it. valid_file
 * checks only the two-byte mark, so open also takes any file whose extension is hdr in any letter
 * case.
 */
#include "tovk/HdrImageInput.h"

#include "tovk/Rgbe.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

namespace tovk {

namespace {

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

} // namespace

bool HdrImageInput::valid_file(const std::string& filename) const {
    // A file that cannot be opened, or is shorter than two bytes, is refused.
    FilePtr file(std::fopen(filename.c_str(), "rb"), &std::fclose);
    if (!file)
        return false;
    char magic[2] = {0, 0};
    return std::fread(magic, 1, 2, file.get()) == 2 && magic[0] == '#' && magic[1] == '?';
}

bool HdrImageInput::open(const std::string& name, OIIO::ImageSpec& newspec) {
    // The image library offers every file that its own reader refused to each codec in turn;
    // a file that is neither named ".hdr" nor begins with the RGBE mark is refused without the
    // codec's diagnostics.
    const std::string::size_type dot = name.find_last_of('.');
    // The extension is whatever follows the last dot, so a name with no dot gives an empty
    // extension and falls to the mark check.
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension != "hdr" && !valid_file(name)) {
        errorf("\"%s\" is not an RGBE file", name);
        return false;
    }
    int width = 0, height = 0;
    std::string reason;
    RgbeInfo info;
    if (!loadHdrImage(name.c_str(), width, height, pixels, &reason, &info)) {
        errorf("%s", reason);
        return false;
    }
    // Three float channels match the buffer layout that read_native_scanline copies from.
    m_spec = OIIO::ImageSpec(width, height, 3, OIIO::TypeDesc::FLOAT);
    if (info.valid & RGBE_VALID_GAMMA)
        m_spec.attribute("oiio:Gamma", info.gamma);
    if (info.valid & RGBE_VALID_EXPOSURE)
        m_spec.attribute("hdr:exposure", info.exposure);
    newspec = m_spec;
    return true;
}

bool HdrImageInput::close() {
    pixels.clear();
    pixels.shrink_to_fit();
    return true;
}

// Row y starts y * width * 3 floats in; e.g. width 4 and y 2 start at float 24 and copy 12 floats
// (48 bytes). The z argument is ignored, and once close has emptied the buffer every read fails.
bool HdrImageInput::read_native_scanline(int subimage, int miplevel, int y, int, void* data) {
    if (subimage != 0 || miplevel != 0 || y < 0 || y >= m_spec.height || pixels.empty())
        return false;
    const size_t rowFloats = static_cast<size_t>(m_spec.width) * 3;
    std::memcpy(data, pixels.data() + rowFloats * static_cast<size_t>(y), rowFloats * sizeof(float));
    return true;
}

} // namespace tovk
