#pragma once
// Picture files that cannot be opened, each for its own reason, written into a folder the
// test owns: a missing name, a folder, a file nobody may read, an empty file, text under a
// picture's name, truncated PNG and JPEG files and a PNG whose header claims 100000 x 100000
// pixels. Header-only; needs OpenImageIO.
#include "util/LoadStatus.h"

#include <OpenImageIO/imageio.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace varnelTest {

struct BrokenPicture {
    const char* what;
    std::string path;
    wexaUtil::LoadFailure reason;
    bool skip = false; // cannot be made here (a file nobody may read, when running as root)
};

namespace brokenDetail {

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A real 64 x 64 picture in the format the suffix names, then cut to half its bytes.
inline void writeTruncated(const std::string& path) {
    const int size = 64;
    std::vector<unsigned char> pixels(size * size * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(i * 7 % 251);
    auto out = OIIO::ImageOutput::create(path);
    if (!out)
        return;
    out->open(path, OIIO::ImageSpec(size, size, 3, OIIO::TypeUInt8));
    out->write_image(OIIO::TypeUInt8, pixels.data());
    out->close();
    const std::string whole = readFile(path);
    writeFile(path, whole.substr(0, whole.size() / 2));
}

inline std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline std::string bigEndian(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

inline std::string pngChunk(const std::string& type, const std::string& data) {
    return bigEndian(static_cast<std::uint32_t>(data.size())) + type + data + bigEndian(crc32(type + data));
}

// A well-formed PNG signature and header of width x height 8-bit RGB, then a few bytes of
// image data and the end chunk: readers learn the size before they would decode anything.
inline std::string pngClaiming(std::uint32_t width, std::uint32_t height) {
    const std::string signature("\x89PNG\r\n\x1a\n", 8);
    std::string header = bigEndian(width) + bigEndian(height);
    header += std::string("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, no filter, no interlace
    return signature + pngChunk("IHDR", header) + pngChunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) +
           pngChunk("IEND", "");
}

} // namespace brokenDetail

// Writes the broken files into folder (which must exist) and returns them with the reason
// each must be refused with.
inline std::vector<BrokenPicture> writeBrokenPictures(const std::string& folder) {
    using wexaUtil::LoadFailure;
    using namespace brokenDetail;
    std::vector<BrokenPicture> files;

    files.push_back({"missing file", folder + "/missing.png", LoadFailure::Missing});

    const std::string dir = folder + "/folder.png";
    std::filesystem::create_directories(dir);
    files.push_back({"folder", dir, LoadFailure::Unreadable});

    const std::string locked = folder + "/locked.png";
    brokenDetail::writeFile(locked, pngClaiming(4, 4));
    ::chmod(locked.c_str(), 0);
    files.push_back({"file nobody may read", locked, LoadFailure::Unreadable, ::geteuid() == 0});

    const std::string empty = folder + "/empty.png";
    brokenDetail::writeFile(empty, "");
    files.push_back({"zero-byte file", empty, LoadFailure::NotAnImage});

    const std::string text = folder + "/text.png";
    brokenDetail::writeFile(text, "This is a note, not a picture.\n");
    files.push_back({"text named .png", text, LoadFailure::NotAnImage});

    const std::string png = folder + "/cut.png";
    writeTruncated(png);
    files.push_back({"truncated PNG", png, LoadFailure::NotAnImage});

    const std::string jpeg = folder + "/cut.jpg";
    writeTruncated(jpeg);
    files.push_back({"truncated JPEG", jpeg, LoadFailure::NotAnImage});

    const std::string huge = folder + "/huge.png";
    brokenDetail::writeFile(huge, pngClaiming(100000, 100000));
    files.push_back({"PNG header of 100000 x 100000", huge, LoadFailure::TooLarge});
    return files;
}

} // namespace varnelTest
