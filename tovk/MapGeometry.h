// The geometry the compositor draws for its maps, computed from the map as plain data (no
// OpenGL): the distortion mesh and the tiles of the blend pass.
#ifndef TOVK_MAPGEOMETRY_H
#define TOVK_MAPGEOMETRY_H

#include "tovk/MapImage.h"

#include <cstddef>
#include <vector>

namespace tovk {

// Texture coordinate of one distortion-map pixel (its first three bytes), with exact integer
// nibbles: s is the horizontal source position u from the left edge, t = 1 - v with v measured
// from the top edge.
void decodeMapPixel(const unsigned char* rgb, float& s, float& t);

// One mesh vertex: the texture coordinate it samples and its position in the unit square
// (x to the right, y from the first map row; drawing shifts the square into the view).
struct MeshVertex {
    float s, t;
    float x, y;
};

// The distortion mesh: `rows` quad strips, one per row of cells, each of 2 * (columns + 1)
// vertices alternating between the cell row's upper and lower grid line.
struct DistortionMesh {
    int columns = 0;
    int rows = 0;
    std::vector<MeshVertex> vertices;

    std::size_t stripLength() const { return 2 * static_cast<std::size_t>(columns + 1); }
};

// Samples the map at each grid point (i, k) of a columns x rows mesh: pixel
// (trunc(i * (w - 1) / columns), trunc(k * (h - 1) / rows)), decoded as the vertex's texture
// coordinate. Columns and rows must be at least 1 and the map must hold pixels.
DistortionMesh buildDistortionMesh(const MapImage& map, int columns, int rows);

// One quad of the blend pass, as map texture coordinates (s along a row, t down from the first
// stored row); it is drawn at the position (s - 0.5, t - 0.5), where the full quad puts them.
struct BlendQuad {
    float s0, t0;
    float s1, t1;
};

// Blend maps are white but for their edge ramps, and multiplying by white changes nothing: the
// quads cover only the tiles of tileSize pixels that hold other values, joined in runs along
// each row of tiles.
std::vector<BlendQuad> buildBlendQuads(const MapImage& map, int tileSize = 32);

} // namespace tovk

#endif
