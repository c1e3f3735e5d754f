// Puts the compositor's map data into OpenGL: the map as a texture, and the distortion mesh and
// blend quads of tovk/MapGeometry.h compiled into display lists.
#ifndef TOVK_MAPUPLOAD_H
#define TOVK_MAPUPLOAD_H

#include "tovk/MapGeometry.h"
#include "tovk/MapImage.h"
#include "util/GlObject.h"

#include <vector>

namespace tovk {

// Uploads the map as a 2D texture, left bound to GL_TEXTURE_2D on the active unit; row 0 of the
// texture (t = 0) is the map's first stored row. Empty when the map holds no pixels.
wexaUtil::GlTexture createMapTexture(const MapImage& map);

// One display list drawing the mesh's quad strips at z = 0.
wexaUtil::GlDisplayLists compileDistortionMesh(const DistortionMesh& mesh);

// One display list drawing the blend quads at z = -1, each texture coordinate at its position.
wexaUtil::GlDisplayLists compileBlendQuads(const std::vector<BlendQuad>& quads);

} // namespace tovk

#endif
