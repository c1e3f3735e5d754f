#pragma once
// Names of the files varnel-convert writes: a numbered sequence is named the way the viewer
// reads sequences ("dm#0001.jpg": the digits after the first '#' are the first number and
// their count the width), and the faces of a cube map carry the face keywords.
#include <string>

class EnvironmentConfig;

namespace wexaConvert {

class OutputNames {
public:
    explicit OutputNames(const std::string& name);

    // Whether the name holds the sequence mark '#' in its file part.
    bool numbered() const { return numbered_; }
    // The name of the index-th file written (0 the first): the first number plus index, with
    // at least as many digits as the name gave (4 when it gave none). An unnumbered name is
    // returned as it is.
    std::string name(int index) const;

private:
    std::string before_; // up to and with the '#'
    std::string after_;  // after the digits
    std::string whole_;
    int first_ = 0;
    int digits_ = 4;
    bool numbered_ = false;
};

// The name of one face of a cube map: the face keyword (face 0..5, of config) put where the
// name holds a face keyword already, else just before the suffix ("sky.png" -> "sky@front.png").
std::string faceOutputName(const std::string& name, int face, const EnvironmentConfig& config);

} // namespace wexaConvert
