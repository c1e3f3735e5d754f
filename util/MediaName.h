#pragma once
// Classification and parsing of content file names with the keywords of EnvironmentConfig:
// cube face / dome master / panorama, face patterns, and numbered sequences.
#include <string>

enum class FaceKind { None = 0, CubeFace = 1, DomeMaster = 2, Panorama = 3 };

// The parsed form of a media file name.
struct MediaName {
    FaceKind kind = FaceKind::None;
    std::string pattern;   // normalised, lower-cased name; for a sequence a printf pattern
    int first = 0;         // lowest number of the sequence, 0 otherwise
    int count = 0;         // number of consecutive files, 0 otherwise
    std::string firstFile; // the file to load first
};

// DomeMaster, else Panorama, else CubeFace, else None.
FaceKind faceKind(const std::string& name);
// For a cube-face name: lower-cased, every face keyword replaced by "@face". Else unchanged.
std::string toFacePattern(const std::string& name);
// Parses a name; numbered sequences are measured on disk.
MediaName parseMediaName(const std::string& name);
// Formats a sequence pattern (one integer conversion) with a frame number.
std::string formatSequenceName(const std::string& pattern, int number);
