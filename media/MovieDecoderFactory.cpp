// Chooses the movie decoder by its exact, case-sensitive name.
#include "media/FFMpegDecoder.h"
#include "media/FFMpegStepDecoder.h"
#include "media/MovieDecoder.h"

#include <cstdio>

namespace wexaMedia {

std::unique_ptr<MovieDecoder> makeMovieDecoder(const std::string& name) {
    if (name == "FFMpeg")
        return std::make_unique<FFMpegDecoder>();
    if (name == "FFMpegStep")
        return std::make_unique<FFMpegStepDecoder>();
    std::fprintf(stderr, "No movie decoder named \"%s\"\n", name.c_str());
    return nullptr;
}

} // namespace wexaMedia
