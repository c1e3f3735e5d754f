/*
 * Reads and writes Radiance RGBE (.hdr) images: text header lines, then pixels stored as three
 * mantissa bytes sharing one exponent byte, either flat or run-length encoded per scanline as four
 * separate byte planes. The low-level functions return 0 on success or -1 after printing a message
 * to stderr. loadHdrImage reads the header, checks the claimed size against what the rest of the
 * file can hold, then decodes the pixels; saveHdrImage writes a default header followed by encoded
 * scanlines.
 */
#include "tovk/Rgbe.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace tovk {

namespace {

enum class RgbeError { Read, Write, Format, Memory };

// Returns -1 so callers can return its result directly.
int rgbeError(RgbeError kind, const char* message) {
    switch (kind) {
    case RgbeError::Read:
        // At the end of the file there is no system error to report.
        if (message)
            std::fprintf(stderr, "RGBE read error: %s\n", message);
        else
            std::perror("RGBE read error");
        break;
    case RgbeError::Write: std::perror("RGBE write error"); break;
    case RgbeError::Format: std::fprintf(stderr, "RGBE bad file format: %s\n", message); break;
    case RgbeError::Memory: std::fprintf(stderr, "RGBE error: %s\n", message); break;
    }
    return -1;
}

// ferror tells a failing read from a plain end of file, which gets its own message.
int readError(std::FILE* file) {
    return rgbeError(RgbeError::Read, std::ferror(file) ? nullptr : "unexpected end of file");
}

// Shorter runs are written as literals. Wider scanlines cannot be encoded because the reader takes
// a set top bit in the width's high byte as flat data.
constexpr int minRunLength = 4;
constexpr int maxRleWidth = 0x7fff;

bool startsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Parses "KEY=<number>" independently of the process locale.
bool parseValue(const char* line, const char* key, float& value) {
    if (!startsWith(line, key))
        return false;
    const char* begin = line + std::strlen(key);
    const char* end = begin + std::strcspn(begin, "\r\n");
    // Blanks between the "=" and the number are allowed, as a scanf conversion skips them.
    while (begin < end && (*begin == ' ' || *begin == '\t' || *begin == '\v' || *begin == '\f'))
        ++begin;
    if (begin < end && *begin == '+')
        ++begin;
    float parsed = 0.0f;
    const auto result = std::from_chars(begin, end, parsed);
    if (result.ec != std::errc() || result.ptr == begin)
        return false;
    value = parsed;
    return true;
}

// On success `p` moves past the number; a leading "-" is accepted, and a number beyond int range
// fails.
bool parseInt(const char*& p, int& value) {
    while (*p == ' ' || *p == '\t')
        ++p;
    const char* end = p + std::strlen(p);
    const auto result = std::from_chars(p, end, value);
    if (result.ec != std::errc() || result.ptr == p)
        return false;
    p = result.ptr;
    return true;
}

} // namespace

// frexp splits the largest channel v into m × 2^e with m in [0.5, 1), so scale = m × 256 / v = 256
// / 2^e. E.g. (1.0, 0.5, 0.25): m = 0.5, e = 1, scale 128, bytes 128, 64, 32 and exponent byte
// 129. A largest channel below 1e-32, NaN or infinite gives four zero bytes.
void floatToRgbe(unsigned char rgbe[4], float red, float green, float blue) {
    float v = red;
    if (green > v)
        v = green;
    if (blue > v)
        v = blue;
    if (!(v >= 1e-32f) || !std::isfinite(v)) {
        rgbe[0] = rgbe[1] = rgbe[2] = rgbe[3] = 0;
        return;
    }
    int e = 0;
    const float m = std::frexp(v, &e);
    const float scale = m * 256.0f / v;
    // Positive values are truncated and capped at 255.
    auto toByte = [scale](float c) -> unsigned char {
        const float scaled = c * scale;
        // Negative and NaN channels give 0.
        return !(scaled > 0.0f) ? 0 : static_cast<unsigned char>(scaled >= 255.0f ? 255.0f : scaled);
    };
    rgbe[0] = toByte(red);
    rgbe[1] = toByte(green);
    rgbe[2] = toByte(blue);
    rgbe[3] = static_cast<unsigned char>(e + 128);
}

// An exponent byte of 0 is black; otherwise bytes scale by 2^(e - 136), i.e. 2^(e - 128) / 256.
// E.g. 128, 64, 32, 129 scale by 2^-7 back to 1.0, 0.5, 0.25.
void rgbeToFloat(float* red, float* green, float* blue, const unsigned char rgbe[4]) {
    if (rgbe[3] == 0) {
        *red = *green = *blue = 0.0f;
        return;
    }
    const float f = static_cast<float>(std::ldexp(1.0, rgbe[3] - 136));
    *red = rgbe[0] * f;
    *green = rgbe[1] * f;
    *blue = rgbe[2] * f;
}

// Without an info flag the program type is "RGBE". The FORMAT line's extra newline gives the blank
// line that ends the header, and the "-Y height +X width" line follows, as rgbeReadHeader expects.
int rgbeWriteHeader(std::FILE* file, int width, int height, const RgbeInfo* info) {
    const char* programType = "RGBE";
    if (info && (info->valid & RGBE_VALID_PROGRAMTYPE))
        programType = info->programType;
    if (std::fprintf(file, "#?%s\n", programType) < 0)
        return rgbeError(RgbeError::Write, nullptr);
    // Values are written as "%g" writes them (six significant digits), with a "." whatever
    // the process locale.
    char number[64];
    if (info && (info->valid & RGBE_VALID_GAMMA)) {
        // One byte is kept for the terminator written through r.ptr; e.g. a gamma of 2.2 gives
        // "2.2".
        const auto r = std::to_chars(number, number + sizeof number - 1, info->gamma, std::chars_format::general, 6);
        *r.ptr = 0;
        if (std::fprintf(file, "GAMMA=%s\n", number) < 0)
            return rgbeError(RgbeError::Write, nullptr);
    }
    if (info && (info->valid & RGBE_VALID_EXPOSURE)) {
        const auto r = std::to_chars(number, number + sizeof number - 1, info->exposure, std::chars_format::general, 6);
        *r.ptr = 0;
        if (std::fprintf(file, "EXPOSURE=%s\n", number) < 0)
            return rgbeError(RgbeError::Write, nullptr);
    }
    if (std::fprintf(file, "FORMAT=32-bit_rle_rgbe\n\n") < 0)
        return rgbeError(RgbeError::Write, nullptr);
    if (std::fprintf(file, "-Y %d +X %d\n", height, width) < 0)
        return rgbeError(RgbeError::Write, nullptr);
    return 0;
}

int rgbeReadHeader(std::FILE* file, int* width, int* height, RgbeInfo* info) {
    if (info) {
        // Defaults first, so a file without GAMMA or EXPOSURE reports 1 with the flags clear.
        info->valid = 0;
        info->programType[0] = 0;
        info->gamma = 1.0f;
        info->exposure = 1.0f;
    }
    char line[128];
    if (!std::fgets(line, sizeof line, file))
        return readError(file);
    // The program type is copied up to the first blank or line end, truncated to fit the field.
    if (line[0] == '#' && line[1] == '?') {
        if (info) {
            info->valid |= RGBE_VALID_PROGRAMTYPE;
            size_t i = 0;
            for (; i < sizeof info->programType - 1; ++i) {
                const char c = line[i + 2];
                if (c == 0 || c == ' ' || c == '\t' || c == '\r' || c == '\n')
                    break;
                info->programType[i] = c;
            }
            info->programType[i] = 0;
        }
        if (!std::fgets(line, sizeof line, file))
            return readError(file);
    }
    // Header lines run until an empty, "\n" or "\r\n" line; lines other than GAMMA= and EXPOSURE=
    // are ignored.
    while (!(line[0] == 0 || line[0] == '\n' || (line[0] == '\r' && line[1] == '\n'))) {
        if (info) {
            float value = 0.0f;
            if (parseValue(line, "GAMMA=", value)) {
                info->gamma = value;
                info->valid |= RGBE_VALID_GAMMA;
            } else if (parseValue(line, "EXPOSURE=", value)) {
                info->exposure = value;
                info->valid |= RGBE_VALID_EXPOSURE;
            }
        }
        // A header line longer than the buffer: skip its rest.
        while (std::strchr(line, '\n') == nullptr) {
            if (!std::fgets(line, sizeof line, file))
                return readError(file);
        }
        if (!std::fgets(line, sizeof line, file))
            return readError(file);
    }
    // The size line is the first line after the blank line that begins with "-"; lines before
    // it are skipped whole, however long.
    for (;;) {
        if (!std::fgets(line, sizeof line, file))
            return readError(file);
        if (line[0] == '-')
            break;
        while (std::strchr(line, '\n') == nullptr) {
            if (!std::fgets(line, sizeof line, file))
                return readError(file);
        }
    }
    // Only "-Y height +X width" is accepted, e.g. "-Y 512 +X 768" gives h = 512 and w = 768;
    // anything else is a format error. The values are not range-checked here.
    int h = 0, w = 0;
    const char* p = line;
    bool ok = startsWith(p, "-Y");
    if (ok) {
        p += 2;
        ok = parseInt(p, h);
    }
    if (ok) {
        while (*p == ' ' || *p == '\t')
            ++p;
        ok = startsWith(p, "+X");
        if (ok) {
            p += 2;
            ok = parseInt(p, w);
        }
    }
    if (!ok)
        return rgbeError(RgbeError::Format, "missing image size specifier");
    *width = w;
    *height = h;
    return 0;
}

// Each pixel takes three floats and writes four bytes; `count` is in pixels.
int rgbeWritePixels(std::FILE* file, const float* data, int count) {
    unsigned char rgbe[4];
    for (int i = 0; i < count; ++i, data += 3) {
        floatToRgbe(rgbe, data[0], data[1], data[2]);
        if (std::fwrite(rgbe, 4, 1, file) != 1)
            return rgbeError(RgbeError::Write, nullptr);
    }
    return 0;
}

int rgbeReadPixels(std::FILE* file, float* data, int count) {
    unsigned char rgbe[4];
    for (int i = 0; i < count; ++i, data += 3) {
        if (std::fread(rgbe, 4, 1, file) != 1)
            return readError(file);
        rgbeToFloat(&data[0], &data[1], &data[2], rgbe);
    }
    return 0;
}

// A byte above 128 starts a run (128 plus its length, then the repeated byte); a byte of 1 to 128
// starts a literal of that many bytes. The inner loop moves `begin` past short runs until it finds
// one of at least minRunLength or reaches the end; runs stop at 127 bytes.
int rgbeWriteBytesRle(std::FILE* file, const unsigned char* data, int count) {
    int cur = 0;
    unsigned char buf[2];
    while (cur < count) {
        int begin = cur;
        int runLength = 0;
        int oldRun = 0;
        while (runLength < minRunLength && begin < count) {
            begin += runLength;
            oldRun = runLength;
            runLength = 1;
            while (begin + runLength < count && runLength < 127 && data[begin] == data[begin + runLength])
                ++runLength;
        }
        // A run of 2 or 3 starting exactly at `cur` is written as a run. E.g. "AAABBBBB": the
        // search stops at the five B's with oldRun 3, giving 131 'A', then 133 'B'.
        if (oldRun > 1 && oldRun == begin - cur) {
            buf[0] = static_cast<unsigned char>(128 + oldRun);
            buf[1] = data[cur];
            if (std::fwrite(buf, 2, 1, file) != 1)
                return rgbeError(RgbeError::Write, nullptr);
            cur = begin;
        }
        // Bytes before the found run go out as literals, at most 128 per block.
        while (cur < begin) {
            int literal = begin - cur;
            if (literal > 128)
                literal = 128;
            buf[0] = static_cast<unsigned char>(literal);
            if (std::fwrite(buf, 1, 1, file) != 1 ||
                std::fwrite(&data[cur], 1, static_cast<size_t>(literal), file) != static_cast<size_t>(literal))
                return rgbeError(RgbeError::Write, nullptr);
            cur += literal;
        }
        // When the search reached the end of the data, runLength is below minRunLength and the
        // tail already went out as literals.
        if (runLength >= minRunLength) {
            buf[0] = static_cast<unsigned char>(128 + runLength);
            buf[1] = data[begin];
            if (std::fwrite(buf, 2, 1, file) != 1)
                return rgbeError(RgbeError::Write, nullptr);
            cur += runLength;
        }
    }
    return 0;
}

int rgbeWritePixelsRle(std::FILE* file, const float* data, int width, int rows) {
    // Widths outside 8 .. maxRleWidth cannot be encoded, so those images, and any whose plane
    // buffer cannot be allocated, are written flat.
    if (width < 8 || width > maxRleWidth)
        return rgbeWritePixels(file, data, width * rows);
    std::unique_ptr<unsigned char[]> planes(new (std::nothrow) unsigned char[4 * static_cast<size_t>(width)]);
    if (!planes)
        return rgbeWritePixels(file, data, width * rows);
    for (int row = 0; row < rows; ++row) {
        // Each scanline starts with 2, 2 and the width in two bytes (768 gives 2, 2, 3, 0); then
        // the red, green, blue and exponent planes are encoded separately.
        const unsigned char record[4] = {2, 2, static_cast<unsigned char>(width >> 8),
                                         static_cast<unsigned char>(width & 0xff)};
        if (std::fwrite(record, 4, 1, file) != 1)
            return rgbeError(RgbeError::Write, nullptr);
        for (int i = 0; i < width; ++i, data += 3) {
            unsigned char rgbe[4];
            floatToRgbe(rgbe, data[0], data[1], data[2]);
            planes[i] = rgbe[0];
            planes[i + width] = rgbe[1];
            planes[i + 2 * width] = rgbe[2];
            planes[i + 3 * width] = rgbe[3];
        }
        for (int plane = 0; plane < 4; ++plane)
            if (rgbeWriteBytesRle(file, &planes[static_cast<size_t>(plane) * width], width) != 0)
                return -1;
    }
    return 0;
}

int rgbeReadPixelsRle(std::FILE* file, float* data, int width, int rows) {
    if (width < 8 || width > maxRleWidth)
        return rgbeReadPixels(file, data, width * rows);
    std::unique_ptr<unsigned char[]> planes;
    for (int rowsLeft = rows; rowsLeft > 0; --rowsLeft) {
        unsigned char rgbe[4];
        if (std::fread(rgbe, 4, 1, file) != 1)
            return readError(file);
        // Without the marker the image is flat from here: these four bytes are its first pixel and
        // the remaining width × rowsLeft - 1 pixels are read flat.
        if (rgbe[0] != 2 || rgbe[1] != 2 || (rgbe[2] & 0x80)) {
            // Not run-length encoded: this was the first pixel of flat data.
            rgbeToFloat(&data[0], &data[1], &data[2], rgbe);
            return rgbeReadPixels(file, data + 3, width * rowsLeft - 1);
        }
        if (((rgbe[2] << 8) | rgbe[3]) != width)
            return rgbeError(RgbeError::Format, "wrong scanline width");
        // Allocated once, at the first encoded scanline.
        if (!planes) {
            planes.reset(new (std::nothrow) unsigned char[4 * static_cast<size_t>(width)]);
            if (!planes)
                return rgbeError(RgbeError::Memory, "unable to allocate buffer space");
        }
        for (int plane = 0; plane < 4; ++plane) {
            unsigned char* p = &planes[static_cast<size_t>(plane) * width];
            unsigned char* const end = p + width;
            while (p < end) {
                unsigned char buf[2];
                if (std::fread(buf, 2, 1, file) != 1)
                    return readError(file);
                if (buf[0] > 128) {
                    const int count = buf[0] - 128;
                    // Counts are checked against what is left of the plane, so damaged data cannot
                    // write past it; a literal count of 0 is refused.
                    if (count > end - p)
                        return rgbeError(RgbeError::Format, "bad scanline data");
                    std::memset(p, buf[1], static_cast<size_t>(count));
                    p += count;
                } else {
                    const int count = buf[0];
                    if (count == 0 || count > end - p)
                        return rgbeError(RgbeError::Format, "bad scanline data");
                    *p++ = buf[1];
                    if (count > 1) {
                        if (std::fread(p, static_cast<size_t>(count - 1), 1, file) != 1)
                            return readError(file);
                        p += count - 1;
                    }
                }
            }
        }
        // The four planes are joined back into pixels and converted.
        for (int i = 0; i < width; ++i, data += 3) {
            const unsigned char pixel[4] = {planes[i], planes[i + width], planes[i + 2 * width], planes[i + 3 * width]};
            rgbeToFloat(&data[0], &data[1], &data[2], pixel);
        }
    }
    return 0;
}

namespace {

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// The fewest bytes that `rows` scanlines of `width` pixels can take, so a header that claims
// more pixels than the file can hold is refused before anything is allocated.
long long minimumDataSize(long long width, long long rows) {
    // Flat data takes four bytes per pixel. An encoded scanline needs its 4-byte marker plus, in
    // each of four planes, one 2-byte run per 127 pixels; e.g. width 768 needs 7 runs per plane,
    // so 4 + 4 × 2 × 7 = 60 bytes per row.
    if (width < 8 || width > maxRleWidth)
        return width * rows * 4;
    const long long runsPerPlane = (width + 126) / 127;
    return rows * (4 + 4 * 2 * runsPerPlane);
}

bool fail(std::string* error, std::string text) {
    if (error)
        *error = std::move(text);
    return false;
}

} // namespace

bool loadHdrImage(const char* path, int& width, int& height, std::vector<float>& rgb, std::string* error,
                  RgbeInfo* info) {
    // `rgb` is emptied first and width and height are set only on success, so a failure leaves no
    // partial image.
    rgb.clear();
    const std::string name = path ? path : "";
    FilePtr file(std::fopen(name.c_str(), "rb"), &std::fclose);
    if (!file)
        return fail(error, "could not open \"" + name + "\"");
    int w = 0, h = 0;
    if (rgbeReadHeader(file.get(), &w, &h, info) != 0)
        return fail(error, "\"" + name + "\": damaged .hdr header");
    if (w <= 0 || h <= 0 || w > (1 << 20) || h > (1 << 20))
        return fail(error, "\"" + name + "\": invalid .hdr image size");
    // Compares the bytes after the header with minimumDataSize before allocating; when ftell or
    // fseek fails, the check is skipped.
    const long position = std::ftell(file.get());
    if (position >= 0 && std::fseek(file.get(), 0, SEEK_END) == 0) {
        const long end = std::ftell(file.get());
        std::fseek(file.get(), position, SEEK_SET);
        if (end - position < minimumDataSize(w, h))
            return fail(error, "\"" + name + "\": truncated .hdr file");
    }
    try {
        // An allocation failure is reported as an image too large instead of propagating.
        rgb.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 3, 0.0f);
    } catch (const std::bad_alloc&) {
        return fail(error, "\"" + name + "\": image too large");
    }
    if (rgbeReadPixelsRle(file.get(), rgb.data(), w, h) != 0) {
        rgb.clear();
        return fail(error, "\"" + name + "\": damaged or truncated .hdr pixel data");
    }
    width = w;
    height = h;
    return true;
}

bool saveHdrImage(const char* path, int width, int height, const float* rgb) {
    if (!path || !rgb || width <= 0 || height <= 0)
        return false;
    FilePtr file(std::fopen(path, "wb"), &std::fclose);
    if (!file)
        return false;
    bool ok = rgbeWriteHeader(file.get(), width, height, nullptr) == 0;
    ok = ok && rgbeWritePixelsRle(file.get(), rgb, width, height) == 0;
    // Released from FilePtr so fclose runs once, and a failed close makes the save fail.
    return std::fclose(file.release()) == 0 && ok;
}

} // namespace tovk
