// Chooses the movie decoder by its exact, case-sensitive name.
#include "media/DShowDecoder.h"
#include "media/FFMpegDecoder.h"
#include "media/FFMpegStepDecoder.h"
#include "media/MovieDecoder.h"

namespace wexaMedia {

std::unique_ptr<MovieDecoder> makeMovieDecoder(const std::string& name) {
    if (name == "FFMpeg")
        return std::make_unique<FFMpegDecoder>();
    if (name == "FFMpegStep")
        return std::make_unique<FFMpegStepDecoder>();
    return std::make_unique<DShowDecoder>();
}

} // namespace wexaMedia
