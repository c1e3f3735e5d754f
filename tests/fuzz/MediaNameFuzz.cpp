// Fuzzes the media-name parser and the keyword tests. The first line of the input is the name;
// the following lines, when present, replace the keywords and names of the configuration in
// the order of `fields` below, as global.ini would give them.
#include "tests/fuzz/FuzzFile.h"
#include "util/EnvironmentConfig.h"
#include "util/MediaName.h"
#include "util/PathUtil.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Sequence numbers are probed as files relative to the working directory: the empty folder.
    static const bool inFolder = chdir(varnelFuzz::folder().path().c_str()) == 0;
    if (!inFolder)
        std::abort();

    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    std::string name;
    std::getline(lines, name);

    EnvironmentConfig config;
    config.keywords.faces = {"@front", "@back", "@left", "@right", "@top", "@bottom"};
    config.keywords.domeMaster = "@dmst";
    config.keywords.panorama = "@pano";
    config.keywords.equirect = "@equi";
    config.keywords.sequencePrefix = "#";
    config.stereoLeftKeyword = "_l.";
    config.stereoRightKeyword = "_r.";
    config.serverName = EnvironmentConfig::DefaultServerName;
    config.clientNames = {EnvironmentConfig::DefaultClientNames[0], EnvironmentConfig::DefaultClientNames[1]};
    config.hostName = "node1";
    std::string* const fields[] = {
        &config.keywords.sequencePrefix, &config.keywords.domeMaster, &config.keywords.panorama,
        &config.keywords.faces[0],       &config.keywords.faces[3],   &config.stereoLeftKeyword,
        &config.stereoRightKeyword,      &config.stereo,              &config.serverName,
        &config.clientNames[0],          &config.hostName,
    };
    // Lower-cased like the keywords read from the file; server and client names are kept.
    for (std::string* field : fields) {
        std::string line;
        if (!std::getline(lines, line))
            break;
        const bool asRead = field == &config.serverName || field == &config.clientNames[0];
        *field = asRead ? line : toLower(line);
    }

    const MediaName media = parseMediaName(name, config);
    if (media.count < 0 || (media.count > 0 && media.firstFile != formatSequenceName(media.pattern, media.first)))
        __builtin_trap();
    for (int i = 0; i < 6; ++i)
        config.keywords.faceName(media.pattern, i);
    config.keywords.toFacePattern(name);
    return 0;
}
