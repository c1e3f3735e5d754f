/*
 * Returns the label the information text shows for each source kind. Every enumerator has its own
 * case; a value outside them, reachable only by casting another integer to SourceKind, falls
 * through to the final "None".
 */
#include "view/SourceKind.h"

namespace wexaMedia {

const char* sourceKindDescription(SourceKind kind) {
    switch (kind) {
    case SourceKind::None: return "None";
    case SourceKind::CubicImage: return "Cubic Image Files";
    case SourceKind::CubicMovie: return "Cubic Movie Files";
    case SourceKind::DomeMasterImage: return "Dome Master Image File";
    case SourceKind::DomeMasterMovie: return "Dome Master Movie File";
    case SourceKind::PanoramaImage: return "Panorama Image File";
    case SourceKind::PanoramaMovie: return "Panorama Movie File";
    case SourceKind::EquirectImage: return "Equirectangular Image File";
    case SourceKind::EquirectMovie: return "Equirectangular Movie File";
    }
    return "None";
}

} // namespace wexaMedia
