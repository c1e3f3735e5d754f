/*
 * Turns a loaded map into drawing geometry as plain data. decodeMapPixel unpacks one distortion
 * pixel into a texture coordinate; buildDistortionMesh applies it at each point of a regular grid
 * to make quad-strip vertices, and buildBlendQuads scans a blend map tile by tile for the parts
 * that are not pure white. Both builders return an empty result for bad counts or an empty map,
 * and both results feed the display-list compilers.
 */
#include "tovk/MapGeometry.h"

#include <algorithm>

namespace tovk {

void decodeMapPixel(const unsigned char* rgb, float& s, float& t) {
    const int r = rgb[0], g = rgb[1], b = rgb[2];
    // Red's low nibble is the coarse step of u and blue its fine part; red's high nibble and green
    // do the same for v. E.g. r = 0x35 and b = 255 give u = (5 + 1) / 16 = 0.375, and v = (3 + g /
    // 255) / 16.
    const float u = (static_cast<float>(r % 16) + static_cast<float>(b) / 255.0f) / 16.0f;
    const float v = (static_cast<float>(r / 16) + static_cast<float>(g) / 255.0f) / 16.0f;
    s = u;
    t = 1.0f - v;
}

DistortionMesh buildDistortionMesh(const MapImage& map, int columns, int rows) {
    DistortionMesh mesh;
    mesh.columns = columns;
    mesh.rows = rows;
    // The counts are stored even when the mesh stays empty.
    if (columns < 1 || rows < 1 || map.pixels.empty())
        return mesh;
    const long w = map.width, h = map.height;
    mesh.vertices.reserve(mesh.stripLength() * static_cast<size_t>(rows));
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i <= columns; ++i)
            for (int k = j; k <= j + 1; ++k) {
                // Integer division keeps px within 0..w - 1: with w = 100 and columns = 3, i = 1
                // gives 99 / 3 = 33 and i = 3 gives 99, the last column.
                const long px = static_cast<long>(i) * (w - 1) / columns;
                const long py = static_cast<long>(k) * (h - 1) / rows;
                MeshVertex vertex;
                decodeMapPixel(map.pixel(static_cast<int>(px), static_cast<int>(py)), vertex.s, vertex.t);
                vertex.x = static_cast<float>(i) / static_cast<float>(columns);
                vertex.y = static_cast<float>(k) / static_cast<float>(rows);
                mesh.vertices.push_back(vertex);
            }
    return mesh;
}

std::vector<BlendQuad> buildBlendQuads(const MapImage& map, int tileSize) {
    std::vector<BlendQuad> quads;
    const int w = map.width, h = map.height;
    if (tileSize < 1 || w <= 0 || h <= 0)
        return quads;
    // Rounded up so a partial last tile counts: w = 70 with tileSize 32 gives 3 tiles.
    const int tilesAcross = (w + tileSize - 1) / tileSize;
    for (int r0 = 0; r0 < h; r0 += tileSize) {
        const int r1 = std::min(r0 + tileSize, h);
        int runStart = -1;
        // The extra pass at tx == tilesAcross is never covered, so it closes a run that reaches
        // the right edge.
        for (int tx = 0; tx <= tilesAcross; ++tx) {
            const int c0 = tx * tileSize;
            const bool covered = tx < tilesAcross && !map.isWhite(c0, r0, tileSize, tileSize);
            if (covered && runStart < 0)
                runStart = c0;
            if (!covered && runStart >= 0) {
                // The last tile can reach past the width, so the run's end is clamped to w.
                const int c1 = std::min(c0, w);
                // Divided in double, then narrowed to float; e.g. a run from 64 to 70 in a 70-wide
                // map gives s0 ≈ 0.914 and s1 = 1.
                quads.push_back({static_cast<float>(static_cast<double>(runStart) / w),
                                 static_cast<float>(static_cast<double>(r0) / h),
                                 static_cast<float>(static_cast<double>(c1) / w),
                                 static_cast<float>(static_cast<double>(r1) / h)});
                runStart = -1;
            }
        }
    }
    return quads;
}

} // namespace tovk
