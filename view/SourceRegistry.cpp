/*
 * Builds the single table of sky sources and maps each kind back to its layout. Each layout has an
 * image row followed by a movie row whose test is the negation of the image test, so exactly one
 * row of a layout accepts any name. Makers are template instances, so rows naming the same source
 * class share one function pointer, which Varnel uses as the key of its kept objects.
 */
#include "view/SourceRegistry.h"

#include "media/ImageCubeGL.h"
#include "media/ImageGL.h"
#include "media/MovieCubeGL.h"
#include "media/MovieGL.h"

namespace wexaMedia {

namespace {
// Names that no image source reads go to the movie sources, which let the decoder decide.
bool isCubeMovieName(const std::string& name) {
    return !isCubeImageFile(name);
}

bool isMovieName(const std::string& name) {
    return !isStillImageFile(name);
}

// One instance per source class, so its address stands for that class wherever rows are compared
// or keyed.
template <typename Source>
std::unique_ptr<SkySource> makeSource(const EnvironmentConfig& config) {
    return std::make_unique<Source>(config);
}
} // namespace

const std::vector<SourceRegistration>& sourceRegistry() {
    // Built on the first call and kept for the program's life, so callers may hold the returned
    // reference.
    static const std::vector<SourceRegistration> rows = {
        {SourceKind::CubicImage, SkyLayout::CubeMap, isCubeImageFile, makeSource<ImageCubeGL>},
        {SourceKind::DomeMasterImage, SkyLayout::DomeMaster, isStillImageFile, makeSource<ImageGL>},
        {SourceKind::PanoramaImage, SkyLayout::Panorama, isStillImageFile, makeSource<ImageGL>},
        {SourceKind::EquirectImage, SkyLayout::Equirect, isStillImageFile, makeSource<ImageGL>},
        {SourceKind::CubicMovie, SkyLayout::CubeMap, isCubeMovieName, makeSource<MovieCubeGL>},
        {SourceKind::DomeMasterMovie, SkyLayout::DomeMaster, isMovieName, makeSource<MovieGL>},
        {SourceKind::PanoramaMovie, SkyLayout::Panorama, isMovieName, makeSource<MovieGL>},
        {SourceKind::EquirectMovie, SkyLayout::Equirect, isMovieName, makeSource<MovieGL>},
    };
    return rows;
}

SkyLayout layoutOfKind(SourceKind kind) {
    switch (kind) {
    case SourceKind::CubicImage:
    case SourceKind::CubicMovie: return SkyLayout::CubeMap;
    case SourceKind::PanoramaImage:
    case SourceKind::PanoramaMovie: return SkyLayout::Panorama;
    case SourceKind::EquirectImage:
    case SourceKind::EquirectMovie: return SkyLayout::Equirect;
    // Covers both dome-master kinds as well as None.
    default: return SkyLayout::DomeMaster;
    }
}

} // namespace wexaMedia
