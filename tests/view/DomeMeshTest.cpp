// The sky meshes as plain vertex data, without a GL context: how many vertices each mesh has
// and in which groups, and the texture coordinates at the zenith, on the horizon and at
// known elevations, which decide where each part of a picture lands on the dome.
#include "view/DomeMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace mesh = wexaMedia::DomeMesh;
using Primitive = mesh::MeshData::Primitive;

namespace {

constexpr int N = 8;
constexpr double Pi = 3.14159265358979323846;
constexpr float Eps = 1e-5f;

struct Vertex {
    float tex[3];
    float pos[3];
};

Vertex vertexAt(const mesh::MeshData& m, int v) {
    Vertex out{};
    for (int i = 0; i < m.texCoordSize; ++i)
        out.tex[i] = m.texCoords[static_cast<std::size_t>(v * m.texCoordSize + i)];
    for (int i = 0; i < 3; ++i)
        out.pos[i] = m.positions[static_cast<std::size_t>(v * 3 + i)];
    return out;
}

// Every vertex whose position is within Eps of (x, y, z).
std::vector<Vertex> verticesAt(const mesh::MeshData& m, double x, double y, double z) {
    std::vector<Vertex> found;
    for (int v = 0; v < m.vertexCount(); ++v) {
        const Vertex vx = vertexAt(m, v);
        if (std::abs(vx.pos[0] - x) < Eps && std::abs(vx.pos[1] - y) < Eps && std::abs(vx.pos[2] - z) < Eps)
            found.push_back(vx);
    }
    return found;
}

// Elevation of a vertex position in degrees (accurate near the zenith too).
double elevationOf(const Vertex& v) {
    return std::atan2(v.pos[1], std::hypot(v.pos[0], v.pos[2])) * 180.0 / Pi;
}

void expectTex(const mesh::MeshData& m, double x, double y, double z, std::vector<float> tex, const char* what) {
    const std::vector<Vertex> found = verticesAt(m, x, y, z);
    ASSERT_FALSE(found.empty()) << what << ": no vertex at (" << x << ", " << y << ", " << z << ")";
    for (const Vertex& v : found)
        for (std::size_t i = 0; i < tex.size(); ++i)
            EXPECT_NEAR(v.tex[i], tex[i], 1e-5) << what << ", texture coordinate " << i;
}

struct Shape {
    const char* name;
    std::function<mesh::MeshData()> make;
    Primitive primitive;
    int texCoordSize;
    int groups;
    int groupSize;
};

TEST(DomeMesh, EachMeshHasItsPrimitiveGroupsAndVertexCount) {
    const Shape shapes[] = {
        {"cube sphere", [] { return mesh::cubeSphere(N); }, Primitive::QuadStrip, 3, N, 2 * (N + 1)},
        {"dome master sphere", [] { return mesh::domeMasterSphere(N, 0, 0); }, Primitive::QuadStrip, 2, N, 2 * (N + 1)},
        {"panorama sphere", [] { return mesh::panoramaSphere(N, 0.25f, 0.5f); }, Primitive::QuadStrip, 2, N,
         2 * (N + 1)},
        {"cube disc", [] { return mesh::cubeDisc(N); }, Primitive::Quads, 3, 1, 4 * N * N},
        {"dome master disc", [] { return mesh::domeMasterDisc(N); }, Primitive::Quads, 2, 1, 4 * N * N},
        {"panorama disc", [] { return mesh::panoramaDisc(N, 0.25f, 0.5f); }, Primitive::Quads, 2, 1, 4 * N * N},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        const mesh::MeshData m = s.make();
        EXPECT_EQ(m.primitive, s.primitive);
        EXPECT_EQ(m.texCoordSize, s.texCoordSize);
        EXPECT_EQ(m.groupSizes, std::vector<int>(static_cast<std::size_t>(s.groups), s.groupSize));
        EXPECT_EQ(m.vertexCount(), s.groups * s.groupSize);
        EXPECT_EQ(m.texCoords.size(), static_cast<std::size_t>(m.vertexCount() * s.texCoordSize));
        // Every vertex lies on the unit hemisphere (spheres) or the unit disc (discs).
        for (int v = 0; v < m.vertexCount(); ++v) {
            const Vertex vx = vertexAt(m, v);
            if (s.primitive == Primitive::QuadStrip) {
                EXPECT_NEAR(std::hypot(vx.pos[0], vx.pos[1], vx.pos[2]), 1.0, 1e-5) << v;
                EXPECT_GE(vx.pos[1], -Eps) << v;
            } else {
                EXPECT_LE(std::hypot(vx.pos[0], vx.pos[1]), 1.0 + 1e-5) << v;
            }
        }
    }
}

TEST(DomeMesh, CubeSphereLooksUpTheDirectionWithZNegated) {
    const mesh::MeshData m = mesh::cubeSphere(N);
    // Each strip starts at the zenith and ends on the horizon, first at its sector's
    // start angle.
    const Vertex first = vertexAt(m, 0);
    EXPECT_NEAR(first.pos[1], 1.0, 1e-6);
    EXPECT_NEAR(vertexAt(m, 2 * N).pos[1], 0.0, 1e-6);
    for (int v = 0; v < m.vertexCount(); ++v) {
        const Vertex vx = vertexAt(m, v);
        EXPECT_FLOAT_EQ(vx.tex[0], vx.pos[0]);
        EXPECT_FLOAT_EQ(vx.tex[1], vx.pos[1]);
        EXPECT_FLOAT_EQ(vx.tex[2], -vx.pos[2]);
    }
    // Straight ahead (-Z, the camera's default view) looks up +Z, the front face; to the
    // left (-X) the left face.
    expectTex(m, 0, 0, -1, {0, 0, 1}, "front on the horizon");
    expectTex(m, -1, 0, 0, {-1, 0, 0}, "left on the horizon");
}

TEST(DomeMesh, DomeMasterSphereIsAnEquidistantFisheye) {
    const mesh::MeshData m = mesh::domeMasterSphere(N, 0, 0);
    expectTex(m, 0, 1, 0, {0.5f, 0.5f}, "zenith");
    expectTex(m, 1, 0, 0, {1.0f, 0.5f}, "horizon at azimuth 0");
    expectTex(m, 0, 0, 1, {0.5f, 0.0f}, "horizon at azimuth 90");
    expectTex(m, -1, 0, 0, {0.0f, 0.5f}, "horizon at azimuth 180");
    expectTex(m, 0, 0, -1, {0.5f, 1.0f}, "horizon straight ahead");
    // The radius from the centre grows linearly from the zenith down: (90 - e) / 90 of the
    // disc radius 0.5 at elevation e, in every direction.
    for (int v = 0; v < m.vertexCount(); ++v) {
        const Vertex vx = vertexAt(m, v);
        const double elevation = elevationOf(vx);
        const double radius = std::hypot(vx.tex[0] - 0.5, vx.tex[1] - 0.5);
        EXPECT_NEAR(radius, 0.5 * (90.0 - elevation) / 90.0, 1e-4) << "vertex " << v << " at elevation " << elevation;
    }
    // The offset's elevation tilts the content: the dome then reaches outside the circle.
    const mesh::MeshData tilted = mesh::domeMasterSphere(N, 0, 30);
    double largest = 0;
    for (int v = 0; v < tilted.vertexCount(); ++v) {
        const Vertex vx = vertexAt(tilted, v);
        largest = std::max(largest, std::hypot(vx.tex[0] - 0.5, vx.tex[1] - 0.5));
    }
    EXPECT_NEAR(largest, 0.5 * 120.0 / 90.0, 1e-3);
    expectTex(tilted, 0, 1, 0, {0.5f, static_cast<float>(0.5 + 0.5 * 30.0 / 90.0)}, "zenith, tilted 30");
}

TEST(DomeMesh, DiscsPutTheZenithInTheCentreAndTheHorizonOnTheRim) {
    const mesh::MeshData cube = mesh::cubeDisc(N);
    expectTex(cube, 0, 0, 1, {0, 1, 0}, "cube disc centre");
    expectTex(cube, 1, 0, 0, {1, 0, 0}, "cube disc rim at 0");
    expectTex(cube, 0, 1, 0, {0, 0, 1}, "cube disc rim at 90");
    expectTex(cube, -1, 0, 0, {-1, 0, 0}, "cube disc rim at 180");

    const mesh::MeshData dome = mesh::domeMasterDisc(N);
    expectTex(dome, 0, 0, 1, {0.5f, 0.5f}, "dome master disc centre");
    expectTex(dome, 1, 0, 0, {1.0f, 0.5f}, "dome master disc rim at 0");
    expectTex(dome, 0, 1, 0, {0.5f, 1.0f}, "dome master disc rim at 90");

    // The panorama's bottom row on the rim, its top row (45 degrees) at half the radius,
    // its middle row at three quarters; its left edge at azimuth 0.
    const mesh::MeshData pano = mesh::panoramaDisc(N, 0.25f, 0.5f);
    for (int v = 0; v < pano.vertexCount(); ++v) {
        const Vertex vx = vertexAt(pano, v);
        const double radius = std::hypot(vx.pos[0], vx.pos[1]);
        EXPECT_NEAR(vx.tex[1], 1.0 - 2.0 * (1.0 - radius), 1e-5) << v;
    }
}

TEST(DomeMesh, PanoramaSphereRunsFromTheBottomRowAtTheHorizonToTheTopRowAt45Degrees) {
    const mesh::MeshData m = mesh::panoramaSphere(N, 0.25f, 0.5f);
    for (int v = 0; v < m.vertexCount(); ++v) {
        const Vertex vx = vertexAt(m, v);
        const double elevation = elevationOf(vx);
        EXPECT_NEAR(vx.tex[1], 1.0 - elevation / 45.0, 1e-5) << v;
    }
    // The picture's left edge (s = 0) lies behind the viewer (+Z), its middle in front.
    const Vertex first = vertexAt(m, 0);
    EXPECT_FLOAT_EQ(first.tex[0], 0.0f);
    EXPECT_NEAR(first.pos[2], 1.0, 1e-6);
    expectTex(m, 0, 0, -1, {0.5f, 1.0f}, "panorama straight ahead");
}

} // namespace
