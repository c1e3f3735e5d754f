#pragma once
// The container formats and encoders FFmpeg can write, for the movie-save options: lists
// sorted by name in byte order, each name once.
#include <string>
#include <vector>

namespace wexaMedia {

struct OutputFormatName {
    std::string shortName;
    std::string longName;
};

// Every output container format as (short name, long name), by short name.
std::vector<OutputFormatName> outputFormatNames();
// The names of the video encoders (video true) or of the audio encoders (video false).
std::vector<std::string> encoderNames(bool video);
// The long name of the encoder of that name; empty when there is no such encoder.
std::string encoderLongName(const std::string& name);

} // namespace wexaMedia
