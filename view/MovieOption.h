#pragma once
// Movie export options kept with the viewer settings ("MovieOption" group). The command
// line's "-encoder" writes the encoder name.
#include <string>

struct MovieOption {
    int width = 512;
    int height = 512;
    bool withAlpha = false;
    std::string encoder;
    std::string format;
    std::string videoCodec;
    int frameRateDen = 30;
    int frameRateNum = 1;
    int bitRate = 4000000;
    bool showOption = true;
};
