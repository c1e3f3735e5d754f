#pragma once
// The layouts a source's picture can have, which decide the meshes and the view-offset turn it
// is drawn with: cube faces, a dome master (fisheye disc), a horizon-band panorama (elevation 0
// to 45 degrees over its height), a full-sphere equirect (2:1, +90 to -90 degrees).

namespace wexaMedia {

enum class SkyLayout { CubeMap, DomeMaster, Panorama, Equirect };

} // namespace wexaMedia
