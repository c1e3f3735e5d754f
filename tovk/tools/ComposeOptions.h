// Command line of tovk-compose: INPUT OUTPUT and the compositor settings.
#ifndef TOVK_TOOLS_COMPOSEOPTIONS_H
#define TOVK_TOOLS_COMPOSEOPTIONS_H

#include <optional>
#include <string>

struct ComposeOptions {
    std::string input;
    std::string output;
    std::string distortionMap;
    std::string blendMap;
    std::string matrixFile;
    std::optional<float> gamma;
    std::optional<float> exposure;
    std::optional<unsigned int> effect;
    bool mesh = false;
    bool antialias = false;
    int width = 0; // 0: the input's size
    int height = 0;
    int rtt = 5; // TOVK_RTT_FBO

    // False with `error` set when the command line is not understood.
    bool parse(int argc, char** argv, std::string& error);
    static const char* usage();
};

#endif
