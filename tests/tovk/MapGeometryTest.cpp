// The compositor's map geometry as plain data, without an OpenGL context: decoding map pixels,
// sampling the distortion mesh and choosing the tiles of the blend pass.
#include "tests/support/DistortionMapPixel.h"
#include "tovk/MapGeometry.h"
#include "tovk/MapImage.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds a tightly packed three-channel map, calling pixel with a pointer to each pixel's three
// bytes; row 0 is the first row in memory.
tovk::MapImage makeMap(int width, int height, const std::function<void(int x, int row, unsigned char rgb[3])>& pixel) {
    tovk::MapImage map;
    map.width = width;
    map.height = height;
    map.channels = 3;
    map.pixels.resize(static_cast<size_t>(width) * height * 3);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x)
            pixel(x, row, &map.pixels[(static_cast<size_t>(row) * width + x) * 3]);
    return map;
}

TEST(MapGeometryTest, MapPixelsDecodeToTextureCoordinates) {
    const unsigned char documented[3] = {0x12, 0x80, 0x40};
    float s = 0, t = 0;
    tovk::decodeMapPixel(documented, s, t);
    // Each coordinate is a whole part out of 16 plus a byte fraction of one sixteenth, 16 × 256 =
    // 4096 steps, which is the 12-bit precision used below.
    EXPECT_FLOAT_EQ(s, (2.0f + 64.0f / 255.0f) / 16.0f);
    // t counts from the other edge, as 1 minus the decoded value.
    EXPECT_FLOAT_EQ(t, 1.0f - (1.0f + 128.0f / 255.0f) / 16.0f);

    // The code the tests write maps with decodes back to the point within its 12-bit precision.
    const struct {
        double u, v;
    } points[] = {{0, 0}, {1, 1}, {0.5, 0.25}, {0.3, 0.9}, {0.999, 0.001}, {0.0625, 0.9375}};
    for (const auto& p : points) {
        unsigned char rgb[3];
        encodeMapPixel(p.u, p.v, rgb);
        tovk::decodeMapPixel(rgb, s, t);
        // The tolerance is one step of the 12-bit code, and t is compared with 1 − v because
        // decoding flips the vertical direction.
        EXPECT_NEAR(s, p.u, 1.0 / 4096) << p.u << "," << p.v;
        EXPECT_NEAR(t, 1.0 - p.v, 1.0 / 4096) << p.u << "," << p.v;
    }
}

TEST(MapGeometryTest, MeshSamplesTheMapAtItsGridPoints) {
    // Every map pixel names its own position, so each vertex tells which pixel it sampled.
    const int width = 5, height = 4;
    const tovk::MapImage map =
        makeMap(width, height, [](int x, int row, unsigned char rgb[3]) { encodeMapPixel(x / 16.0, row / 16.0, rgb); });
    const int columns = 3, rows = 2;
    const tovk::DistortionMesh mesh = tovk::buildDistortionMesh(map, columns, rows);
    // One strip per grid row, each holding (columns + 1) × 2 = 8 vertices: a top and a bottom
    // vertex per grid column.
    ASSERT_EQ(mesh.stripLength(), 8u);
    ASSERT_EQ(mesh.vertices.size(), mesh.stripLength() * rows);
    // Grid column i samples pixel trunc(i * 4 / 3): 0, 1, 2, 4; grid row k trunc(k * 3 / 2): 0, 1, 3.
    const int sampledX[4] = {0, 1, 2, 4};
    const int sampledRow[3] = {0, 1, 3};
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i <= columns; ++i)
            for (int k = j; k <= j + 1; ++k) {
                SCOPED_TRACE(testing::Message() << "strip " << j << " column " << i << " grid row " << k);
                // Within strip j, column i's two vertices sit at i × 2 and i × 2 + 1, the upper
                // grid row k = j first and the lower k = j + 1 second.
                const tovk::MeshVertex& v = mesh.vertices[j * mesh.stripLength() + i * 2 + (k - j)];
                // x and y are the grid position scaled to 0..1, whatever pixel was sampled.
                EXPECT_FLOAT_EQ(v.x, static_cast<float>(i) / columns);
                EXPECT_FLOAT_EQ(v.y, static_cast<float>(k) / rows);
                EXPECT_NEAR(v.s, sampledX[i] / 16.0, 1e-6);
                EXPECT_NEAR(v.t, 1.0 - sampledRow[k] / 16.0, 1e-6);
            }
}

// Zero columns, zero rows or an empty map give no vertices; a 1 by 1 grid gives one strip of two
// columns × two vertices = 4.
TEST(MapGeometryTest, MeshOfNoCellsOrOfAnEmptyMapHasNoVertices) {
    const tovk::MapImage map = makeMap(4, 4, [](int, int, unsigned char rgb[3]) { rgb[0] = rgb[1] = rgb[2] = 9; });
    EXPECT_TRUE(tovk::buildDistortionMesh(map, 0, 4).vertices.empty());
    EXPECT_TRUE(tovk::buildDistortionMesh(map, 4, 0).vertices.empty());
    EXPECT_TRUE(tovk::buildDistortionMesh(tovk::MapImage(), 4, 4).vertices.empty());
    EXPECT_EQ(tovk::buildDistortionMesh(map, 1, 1).vertices.size(), 4u);
}

struct BlendCase {
    const char* name;
    int width, height;
    std::function<bool(int x, int row)> grey; // the pixels that are not white
    std::vector<tovk::BlendQuad> expected;
};

TEST(MapGeometryTest, BlendQuadsCoverTheTilesThatAreNotWhite) {
    // With 32-pixel tiles, 64 by 40 has two tile rows, the second only 8 pixels tall, ending at 1.
    // In the 100 by 100 case tile edges fall at 0, 32, 64 and 96, so x ≥ 75 marks tiles from 64
    // (0.64) to the edge in every tile row, and the white tile at 32..64 keeps the top-left spot a
    // separate quad. Quads come out row by row, left to right, and grey tiles are never merged
    // across tile rows.
    const BlendCase cases[] = {
        {"all white", 64, 64, [](int, int) { return false; }, {}},
        {"all grey: one run per row of tiles",
         64,
         40,
         [](int, int) { return true; },
         {{0, 0, 1, 32 / 40.0f}, {0, 32 / 40.0f, 1, 1}}},
        {"a band down the right edge and a spot at the top left",
         100,
         100,
         [](int x, int row) { return x >= 75 || (x < 5 && row < 5); },
         {{0, 0, 0.32f, 0.32f},
          {0.64f, 0, 1, 0.32f},
          {0.64f, 0.32f, 1, 0.64f},
          {0.64f, 0.64f, 1, 0.96f},
          {0.64f, 0.96f, 1, 1}}},
        {"white tiles between split a run",
         96,
         32,
         [](int x, int) { return x < 32 || x >= 64; },
         {{0, 0, 1 / 3.0f, 1}, {2 / 3.0f, 0, 1, 1}}},
        {"one grey pixel marks its whole tile",
         64,
         64,
         [](int x, int row) { return x == 40 && row == 63; },
         {{0.5f, 0.5f, 1, 1}}},
    };
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(c.name);
        const tovk::MapImage map = makeMap(c.width, c.height, [&](int x, int row, unsigned char rgb[3]) {
            // 128 counts as not white and 255 as white.
            rgb[0] = rgb[1] = rgb[2] = c.grey(x, row) ? 128 : 255;
        });
        // 32 is the tile size in pixels.
        const std::vector<tovk::BlendQuad> quads = tovk::buildBlendQuads(map, 32);
        ASSERT_EQ(quads.size(), c.expected.size());
        for (size_t i = 0; i < quads.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "quad " << i);
            EXPECT_FLOAT_EQ(quads[i].s0, c.expected[i].s0);
            EXPECT_FLOAT_EQ(quads[i].t0, c.expected[i].t0);
            EXPECT_FLOAT_EQ(quads[i].s1, c.expected[i].s1);
            EXPECT_FLOAT_EQ(quads[i].t1, c.expected[i].t1);
        }
    }
}

TEST(MapGeometryTest, BlendQuadsOfAnRgbaMapLookAtAlphaToo) {
    tovk::MapImage map;
    map.width = 64;
    map.height = 32;
    map.channels = 4;
    map.pixels.assign(static_cast<size_t>(64) * 32 * 4, 255);
    // The pixel sits at x 50, row 5; "* 4 + 3" picks its alpha byte, while its colour bytes stay
    // 255.
    map.pixels[(static_cast<size_t>(5) * 64 + 50) * 4 + 3] = 0; // a transparent pixel in the second tile
    const auto quads = tovk::buildBlendQuads(map, 32);
    // A 32-pixel-tall map is one tile row, and x 50 lies in the tile spanning 32..64, so a single
    // quad runs from s 0.5 to 1.
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].s0, 0.5f);
    EXPECT_FLOAT_EQ(quads[0].s1, 1.0f);
}

} // namespace
