#pragma once
// The three layouts a source's picture can have, which decide the meshes and the view-offset
// turn it is drawn with: cube faces, a dome master (fisheye disc), an equirectangular panorama.

namespace wexaMedia {

enum class SkyLayout { CubeMap, DomeMaster, Panorama };

} // namespace wexaMedia
