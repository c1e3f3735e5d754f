/*
 * Turns the argument list into a ConvertOptions record in one pass. Arguments not starting with
 * "--" are collected as file names. Every option except --alpha and --help takes the next argument
 * as its value, and each value goes through a range-checked parser that reports failure without
 * throwing. Checks on the whole command run after the loop: two names, --to and --size both
 * present, and not both --quality and --bitrate. The first error stops parsing and leaves its
 * message in error.
 */
#include "app/convert/ConvertOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace wexaConvert {

namespace {

// Accepts the text only when strtol used all of it and the result lies in low..high, so "12a" and
// out-of-range values fail; value is written only on success.
bool parseInt(const std::string& text, long low, long high, int& value) {
    if (text.empty())
        return false;
    // Cleared first so that an overflow that strtol reports in errno is not confused with a value
    // left over from earlier calls.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high)
        return false;
    value = static_cast<int>(v);
    return true;
}

bool parseFloat(const std::string& text, double low, double high, float& value) {
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // isfinite is needed because strtod accepts NaN as text, and a NaN compares false against both
    // bounds, so it would pass the range test.
    if (errno != 0 || *end != '\0' || !std::isfinite(v) || v < low || v > high)
        return false;
    value = static_cast<float>(v);
    return true;
}

bool parseInputLayout(const std::string& name, wexaMedia::SkyLayout& layout) {
    if (name == "domemaster")
        layout = wexaMedia::SkyLayout::DomeMaster;
    else if (name == "panorama")
        layout = wexaMedia::SkyLayout::Panorama;
    else if (name == "equirect")
        layout = wexaMedia::SkyLayout::Equirect;
    else if (name == "cubemap")
        layout = wexaMedia::SkyLayout::CubeMap;
    else
        return false;
    return true;
}

bool parseOutputLayout(const std::string& name, OutputLayout& layout) {
    if (name == "domemaster")
        layout = OutputLayout::DomeMaster;
    else if (name == "panorama")
        layout = OutputLayout::Panorama;
    else if (name == "equirect")
        layout = OutputLayout::Equirect;
    else if (name == "cubemap")
        layout = OutputLayout::CubeMap;
    else if (name == "camera")
        layout = OutputLayout::Camera;
    else
        return false;
    return true;
}

// "WxH" with both sides 1..16384.
bool parseSize(const std::string& text, int& width, int& height) {
    // For "2048x2048" the separator is at position 4 and both halves parse as 2048; either "x" or
    // "X" separates.
    const std::size_t x = text.find_first_of("xX");
    return x != std::string::npos && parseInt(text.substr(0, x), 1, 16384, width) &&
           parseInt(text.substr(x + 1), 1, 16384, height);
}

} // namespace

std::string convertUsage() {
    return "usage: varnel-convert INPUT OUTPUT --to domemaster|panorama|equirect|cubemap|camera --size WxH\n"
           "                      [--from domemaster|panorama|equirect|cubemap] [--tilt DEG] [--offset AZ,EL]\n"
           "                      [--fov DEG] [--frames A-B] [--alpha] [--quality Q] [--codec NAME] [--bitrate N]\n"
           "INPUT is a still, a numbered sequence (pic#0001.png) or a movie; OUTPUT a still or a numbered\n"
           "sequence (dm#0001.jpg: numbered from there). --from defaults to the layout the input name's\n"
           "keywords give (dome master when none). Frames are counted from 0 in the input's order.\n";
}

bool parseConvertOptions(const std::vector<std::string>& args, ConvertOptions& options, std::string& error) {
    std::vector<std::string> names;
    bool haveTo = false;
    bool haveSize = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Help wins over everything: it returns at once, before the file names and the required
        // options are checked.
        if (arg == "--help" || arg == "-h") {
            options.showHelp = true;
            return true;
        }
        // Handled before the option test because, with --help, it is one of the two "--" options
        // that take no value.
        if (arg == "--alpha") {
            options.withAlpha = true;
            continue;
        }
        // Anything shorter than two characters or not starting with "--", including "-" or "-x",
        // is taken as a file name.
        if (arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            names.push_back(arg);
            continue;
        }
        // An option as the last argument: a known name is reported as lacking its value, and any
        // other name as unknown.
        if (i + 1 >= args.size()) {
            error = arg == "--from" || arg == "--to" || arg == "--size" || arg == "--tilt" || arg == "--offset" ||
                            arg == "--fov" || arg == "--frames" || arg == "--codec" || arg == "--bitrate" ||
                            arg == "--quality"
                        ? arg + " needs a value"
                        : "unknown option " + arg;
            return false;
        }
        const std::string& value = args[++i];
        if (arg == "--from") {
            wexaMedia::SkyLayout layout;
            if (!parseInputLayout(value, layout)) {
                error = "--from " + value + ": not one of domemaster, panorama, equirect, cubemap";
                return false;
            }
            options.from = layout;
        } else if (arg == "--to") {
            // parseOutputLayout writes options.to directly; haveTo only records that --to
            // appeared, since DomeMaster is also the default value.
            if (!parseOutputLayout(value, options.to)) {
                error = "--to " + value + ": not one of domemaster, panorama, equirect, cubemap, camera";
                return false;
            }
            haveTo = true;
        } else if (arg == "--size") {
            if (!parseSize(value, options.width, options.height)) {
                error = "--size " + value + ": give WIDTHxHEIGHT, each 1 to 16384 (e.g. 2048x2048)";
                return false;
            }
            haveSize = true;
        } else if (arg == "--tilt") {
            if (!parseFloat(value, -180.0, 180.0, options.tilt)) {
                error = "--tilt " + value + ": give degrees from -180 to 180";
                return false;
            }
        } else if (arg == "--offset") {
            const std::size_t comma = value.find(',');
            if (comma == std::string::npos ||
                !parseFloat(value.substr(0, comma), -360.0, 360.0, options.offsetAzimuth) ||
                !parseFloat(value.substr(comma + 1), -90.0, 90.0, options.offsetElevation)) {
                error = "--offset " + value + ": give AZIMUTH,ELEVATION in degrees (-360..360, -90..90)";
                return false;
            }
        } else if (arg == "--fov") {
            if (!parseFloat(value, 1.0, 179.0, options.fov)) {
                error = "--fov " + value + ": give degrees from 1 to 179";
                return false;
            }
        } else if (arg == "--frames") {
            // The search starts at 1, so a leading '-' is never the separator. "10-20" gives 10
            // and 20, "10-" leaves lastFrame at -1 (to the end), and "-5" fails.
            const std::size_t dash = value.find('-', 1);
            bool ok = dash != std::string::npos && parseInt(value.substr(0, dash), 0, 100000000, options.firstFrame);
            if (ok && dash + 1 < value.size())
                ok = parseInt(value.substr(dash + 1), 0, 100000000, options.lastFrame) &&
                     options.lastFrame >= options.firstFrame;
            if (!ok) {
                error = "--frames " + value + ": give FIRST-LAST (or FIRST-) with FIRST <= LAST, counted from 0";
                return false;
            }
        } else if (arg == "--codec") {
            options.codec = value;
        } else if (arg == "--bitrate") {
            if (!parseInt(value, 1000, 2000000000, options.bitRate)) {
                error = "--bitrate " + value + ": give bits a second from 1000 to 2000000000";
                return false;
            }
        } else if (arg == "--quality") {
            if (!parseInt(value, 1, 100, options.quality)) {
                error = "--quality " + value + ": give 1 to 100";
                return false;
            }
            options.qualityGiven = true;
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    // With three or more names the third is quoted, since it is the first one not accounted for.
    if (names.size() != 2) {
        error = names.size() < 2 ? "give an INPUT and an OUTPUT file" : "more than one INPUT and OUTPUT: " + names[2];
        return false;
    }
    // Checked after the loop, so the order of the two options on the command line does not matter.
    if (options.qualityGiven && options.bitRate != 0) {
        error = "--quality and --bitrate both set how a movie is compressed: give one of them";
        return false;
    }
    // Stored before the --to and --size checks, so a failure there still leaves input and output
    // filled in.
    options.input = names[0];
    options.output = names[1];
    if (!haveTo) {
        error = "--to is missing: say which layout to write";
        return false;
    }
    if (!haveSize) {
        error = "--size is missing: say the output's WIDTHxHEIGHT";
        return false;
    }
    return true;
}

} // namespace wexaConvert
