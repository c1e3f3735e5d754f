/*
 * Maps movie names to files on this machine and opens decoders on them. resolveMovieName and
 * movieCubePattern both rewrite a name through the EnvironmentConfig substitutions, but in
 * opposite orders. openMovieDecoder checks the decoder name, then the file, before asking the
 * decoder to open, so each failure gets its own LoadStatus.
 */
#include "media/MovieOpen.h"

#include "media/MovieDecoder.h"
#include "media/PathCase.h"
#include "util/EnvironmentConfig.h"
#include "util/PathUtil.h"

#include <filesystem>
#include <unistd.h>

namespace wexaMedia {

std::string resolveMovieName(const std::string& name, const EnvironmentConfig& config) {
    // Stereo keywords are replaced before host names here. The case restore comes last because the
    // replacements lower-case the name.
    const std::string normalised = resolvePathCase(config.replaceHostNames(config.replaceStereoKeywords(name)));
    // With no stereo eye set, "hall_l.mp4" becomes "hallmp4": a movie that is no stereo
    // half then still opens under its own name.
    if (!fileExists(normalised) && fileExists(name))
        return name;
    return normalised;
}

std::string movieCubePattern(const std::string& name, const EnvironmentConfig& config) {
    // Host names first, then stereo keywords, and no case restore: the pattern stays lower case.
    const std::string normalised = config.replaceStereoKeywords(config.replaceHostNames(name));
    return config.keywords.toFacePattern(normalised);
}

std::unique_ptr<MovieDecoder> openMovieDecoder(const std::string& decoderName, const std::string& path, MovieLoop loop,
                                               wexaUtil::LoadStatus& status) {
    using wexaUtil::LoadFailure;
    using wexaUtil::LoadStatus;
    // The decoder is made first, so an unknown decoder name is reported even when the file is also
    // missing.
    std::unique_ptr<MovieDecoder> decoder = makeMovieDecoder(decoderName);
    if (!decoder) {
        status = LoadStatus::failure(LoadFailure::Unsupported, "no movie decoder is named \"" + decoderName + "\"");
        return nullptr;
    }
    std::error_code error;
    // This overload does not throw; any error leaves exists false, so the file is reported as
    // Missing.
    const std::filesystem::file_status file = std::filesystem::status(path, error);
    if (!std::filesystem::exists(file)) {
        status = LoadStatus::failure(LoadFailure::Missing);
        return nullptr;
    }
    // access checks with the process's real user and group ids.
    if (std::filesystem::is_directory(file) || access(path.c_str(), R_OK) != 0) {
        status = LoadStatus::failure(LoadFailure::Unreadable);
        return nullptr;
    }
    // Only MovieLoop::On sets looping, and it does so before open; Default leaves the decoder's
    // own setting.
    if (loop == MovieLoop::On)
        decoder->setLoop(true);
    if (!decoder->open(path)) {
        status = LoadStatus::failure(LoadFailure::NotAnImage, "no movie the " + decoderName + " decoder can play");
        return nullptr;
    }
    status = LoadStatus::success();
    return decoder;
}

} // namespace wexaMedia
