#pragma once
// Opening movie files for the movie sources: the file a movie name stands for on this machine,
// and a decoder opened on it with the reason when that fails.
#include "util/LoadStatus.h"

#include <memory>
#include <string>

class EnvironmentConfig;

namespace wexaMedia {

class MovieDecoder;

// The flat movie a name stands for: the stereo keywords, then the host names of config are
// replaced (which lower-cases the name) and the letter case of the file on disk is restored.
// When the substitutions lead nowhere but the name as given exists, the name as given.
std::string resolveMovieName(const std::string& name, const EnvironmentConfig& config);

// The face pattern ("...@face...") of a cube movie name: the host names, then the stereo
// keywords of config replaced, then a face name's keyword turned into "@face". Lower case.
std::string movieCubePattern(const std::string& name, const EnvironmentConfig& config);

// A new decoder named decoderName, told to loop or not when loop is "set", opened on path.
// Null when no decoder has that name or it cannot open the file; status then says why
// (Unsupported, Missing, Unreadable or NotAnImage), else success.
enum class MovieLoop { Default, On };
std::unique_ptr<MovieDecoder> openMovieDecoder(const std::string& decoderName, const std::string& path, MovieLoop loop,
                                               wexaUtil::LoadStatus& status);

} // namespace wexaMedia
