/*
 * Parses the tovk-compose command line into the fields of ComposeOptions. parse() walks argv once.
 * Each option either sets a flag or takes the next argument, checked by the small parsers so that
 * the whole text must be a valid number or size. Anything not starting with '-' is collected, and
 * exactly two such arguments become INPUT and OUTPUT. A repeated option keeps its last value. The
 * first error stops parsing and leaves its message in error.
 */
#include "tovk/tools/ComposeOptions.h"

#include "tovk/tovk.h"

#include <charconv>
#include <cstring>
#include <vector>

namespace {

bool parseFloat(const std::string& text, float& value) {
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    // A leading '+' is skipped by hand, because from_chars rejects it. Requiring ptr == end
    // rejects trailing text, so "1.5x" fails.
    if (begin < end && *begin == '+')
        ++begin;
    const auto result = std::from_chars(begin, end, value);
    return result.ec == std::errc() && result.ptr == end;
}

bool parseUnsigned(const std::string& text, unsigned int& value) {
    int base = 10;
    const char* begin = text.c_str();
    // The 0x prefix is recognised only when digits follow, so "0x1F" gives 31. A bare "0x" is read
    // in base 10, stops at the 'x' and fails.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        begin += 2;
    }
    const char* end = text.c_str() + text.size();
    const auto result = std::from_chars(begin, end, value, base);
    // The begin != end check rejects empty input. A leading '-' also fails, since from_chars
    // accepts no sign for unsigned types.
    return result.ec == std::errc() && result.ptr == end && begin != end;
}

bool parseSize(const std::string& text, int& width, int& height) {
    // Splits at the first lowercase 'x', so "640x480" gives 640 by 480, while "640X480" fails.
    // Both sides must be whole integers from 1 to 16384.
    const auto x = text.find('x');
    if (x == std::string::npos)
        return false;
    const char* s = text.c_str();
    const auto w = std::from_chars(s, s + x, width);
    const auto h = std::from_chars(s + x + 1, s + text.size(), height);
    return w.ec == std::errc() && w.ptr == s + x && h.ec == std::errc() && h.ptr == s + text.size() && width > 0 &&
           height > 0 && width <= 16384 && height <= 16384;
}

} // namespace

const char* ComposeOptions::usage() {
    return "usage: tovk-compose INPUT OUTPUT [--distortion MAP] [--blend MAP] [--matrix FILE] [--gamma G]\n"
           "                    [--exposure E] [--effect BITS] [--mesh] [--antialias] [--size WIDTHxHEIGHT]\n"
           "                    [--rtt readpixel|copysubtex|pbuffer|pbuffer-rtt|fbo]\n";
}

bool ComposeOptions::parse(int argc, char** argv, std::string& error) {
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Consumes the following argument and advances i past it. It fails when the option is the
        // last argument, so a value is never read from past argv.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = "option " + arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--distortion") {
            if (!value(distortionMap))
                return false;
        } else if (arg == "--blend") {
            if (!value(blendMap))
                return false;
        } else if (arg == "--matrix") {
            if (!value(matrixFile))
                return false;
        } else if (arg == "--gamma" || arg == "--exposure") {
            if (!value(v))
                return false;
            float f = 0.0f;
            if (!parseFloat(v, f)) {
                error = "option " + arg + " needs a number, not \"" + v + "\"";
                return false;
            }
            (arg == "--gamma" ? gamma : exposure) = f;
        } else if (arg == "--effect") {
            if (!value(v))
                return false;
            unsigned int bits = 0;
            if (!parseUnsigned(v, bits)) {
                error = "option --effect needs a whole number, not \"" + v + "\"";
                return false;
            }
            effect = bits;
        } else if (arg == "--mesh") {
            mesh = true;
        } else if (arg == "--antialias") {
            antialias = true;
        } else if (arg == "--size") {
            if (!value(v))
                return false;
            if (!parseSize(v, width, height)) {
                error = "option --size needs WIDTHxHEIGHT, not \"" + v + "\"";
                return false;
            }
        } else if (arg == "--rtt") {
            if (!value(v))
                return false;
            if (v == "readpixel")
                rtt = TOVK_RTT_READPIXEL;
            else if (v == "copysubtex")
                rtt = TOVK_RTT_COPYSUBTEX;
            else if (v == "pbuffer")
                rtt = TOVK_RTT_PBUFFER;
            else if (v == "pbuffer-rtt")
                rtt = TOVK_RTT_PBUFFER_RTT;
            else if (v == "fbo")
                rtt = TOVK_RTT_FBO;
            else {
                error = "unknown render-to-texture method \"" + v + "\"";
                return false;
            }
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
            error = "unknown option " + arg;
            return false;
        } else {
            positional.push_back(arg);
        }
    }
    // Fewer or more than two positional arguments fail here, after all options have already been
    // applied.
    if (positional.size() != 2) {
        error = "expected INPUT and OUTPUT";
        return false;
    }
    input = positional[0];
    output = positional[1];
    return true;
}
