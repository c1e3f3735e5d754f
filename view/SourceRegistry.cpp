#include "view/SourceRegistry.h"

#include "media/ImageCubeGL.h"
#include "media/ImageGL.h"

namespace wexaMedia {

namespace {
template <typename Source>
std::unique_ptr<SkySource> makeSource(const EnvironmentConfig& config) {
    return std::make_unique<Source>(config);
}
} // namespace

const std::vector<SourceRegistration>& sourceRegistry() {
    static const std::vector<SourceRegistration> rows = {
        {SourceKind::CubicImage, SkyLayout::CubeMap, isCubeImageFile, makeSource<ImageCubeGL>},
        {SourceKind::DomeMasterImage, SkyLayout::DomeMaster, isStillImageFile, makeSource<ImageGL>},
        {SourceKind::PanoramaImage, SkyLayout::Panorama, isStillImageFile, makeSource<ImageGL>},
    };
    return rows;
}

SkyLayout layoutOfKind(SourceKind kind) {
    switch (kind) {
    case SourceKind::CubicImage:
    case SourceKind::CubicMovie: return SkyLayout::CubeMap;
    case SourceKind::PanoramaImage:
    case SourceKind::PanoramaMovie: return SkyLayout::Panorama;
    default: return SkyLayout::DomeMaster;
    }
}

} // namespace wexaMedia
