// Fuzzes the reading of global.ini: the input is written as the file, loaded (with its
// write-back) and the keyword tests run with what was read.
#include "tests/fuzz/FuzzFile.h"
#include "util/EnvironmentConfig.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The per-user folder the loader asks for (Documents/tamberly/) lands in the fuzz folder.
    static const bool homeSet = setenv("HOME", varnelFuzz::folder().path().c_str(), 1) == 0;
    if (!homeSet)
        std::abort();
    // A new file name each time: the settings library caches files by name and time stamp.
    static unsigned counter = 0;
    const std::string path = varnelFuzz::writeInput("global-" + std::to_string(counter++) + ".ini", data, size);

    EnvironmentConfig config;
    config.load(path);
    if (config.keywords.faces.size() != 6 || config.clientNames.empty())
        __builtin_trap(); // defaults fill what the file leaves empty
    config.isCubeFaceName("sky@front#0001.png");
    config.replaceHostNames("%hostname%/show_l.mp4");
    config.replaceStereoKeywords("show_r.mp4");
    std::remove(path.c_str());
    return 0;
}
