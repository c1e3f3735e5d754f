#pragma once
// Classification and parsing of content file names with the keywords of EnvironmentConfig:
// cube face / dome master / panorama, face patterns, and numbered sequences.
#include "util/FileNameKeywords.h"

#include <string>

class EnvironmentConfig;

// The parsed form of a media file name.
struct MediaName {
    FaceKind kind = FaceKind::None;
    std::string pattern;   // normalised, lower-cased name; for a sequence a printf pattern
    int first = 0;         // lowest number of the sequence, 0 otherwise
    int count = 0;         // number of consecutive files, 0 otherwise
    std::string firstFile; // the file to load first
};

// FileNameKeywords::faceKind and toFacePattern with the process's configuration.
FaceKind faceKind(const std::string& name);
std::string toFacePattern(const std::string& name);
// Parses a name with the keywords, host names and stereo keywords of config (of the
// process's configuration when none is given); numbered sequences are measured on disk.
MediaName parseMediaName(const std::string& name, const EnvironmentConfig& config);
MediaName parseMediaName(const std::string& name);
// Formats a sequence pattern (one integer conversion) with a frame number.
std::string formatSequenceName(const std::string& pattern, int number);
