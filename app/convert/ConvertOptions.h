#pragma once
// The command line of varnel-convert: input and output names, the layouts, the picture size
// and the view and encoding options, checked and turned into one record.
#include "view/SkyLayout.h"

#include <optional>
#include <string>
#include <vector>

namespace wexaConvert {

// What the output shows: a layout of the whole dome, or the camera's view inside it.
enum class OutputLayout { DomeMaster, Panorama, Equirect, CubeMap, Camera };

struct ConvertOptions {
    std::string input;
    std::string output;
    std::optional<wexaMedia::SkyLayout> from; // none: by the input name's keywords
    OutputLayout to = OutputLayout::DomeMaster;
    int width = 0;
    int height = 0;
    float tilt = 0.0f;          // dome tilt, degrees
    float offsetAzimuth = 0.0f; // view offset, degrees
    float offsetElevation = 0.0f;
    float fov = 60.0f;         // vertical field of view of the camera output, degrees
    int firstFrame = 0;        // frames counted from 0 in the input's order
    int lastFrame = -1;        // -1: to the end
    std::string codec;         // movie output only
    int bitRate = 0;           // movie output only; 0: the encoder's choice
    int quality = 95;          // 1..100, lossy outputs
    bool qualityGiven = false; // --quality was given (a movie then encodes at that quality)
    bool withAlpha = false;
    bool showHelp = false;
};

// The usage text printed by --help and after an argument error.
std::string convertUsage();

// Parses the arguments after the program name. False with a message naming the argument
// when one is unknown, missing its value, out of range or contradicting another.
bool parseConvertOptions(const std::vector<std::string>& args, ConvertOptions& options, std::string& error);

} // namespace wexaConvert
