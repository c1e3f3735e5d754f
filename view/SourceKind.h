#pragma once
// The kind of source the sky currently shows, and its description for the information text.

namespace wexaMedia {

enum class SourceKind : int {
    None = 0,
    CubicImage = 1,
    CubicMovie = 2,
    DomeMasterImage = 3,
    DomeMasterMovie = 4,
    PanoramaImage = 5,
    PanoramaMovie = 6,
    EquirectImage = 7,
    EquirectMovie = 8,
};

// "None", "Cubic Image Files", "Cubic Movie Files", "Dome Master Image File",
// "Dome Master Movie File", "Panorama Image File", "Panorama Movie File",
// "Equirectangular Image File", "Equirectangular Movie File".
const char* sourceKindDescription(SourceKind kind);

} // namespace wexaMedia
