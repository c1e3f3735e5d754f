#pragma once
// The geometry of the sky meshes: for each source layout (cube map, dome master, horizon-band
// panorama, full-sphere equirect) a sphere mesh on the inside of the unit hemisphere and a disc
// mesh for the flat dome-master layout. Each function returns its mesh as plain vertex data,
// no GL involved (emitMesh in view/MeshGL.h draws it). n is the number of sectors in azimuth
// and of rings in elevation.
#include <vector>

namespace wexaMedia::DomeMesh {

// Texture coordinate (s, t) of the dome-master sphere for the dome point at azimuth
// parameter phi and elevation theta (radians), turned by the view offset (degrees).
struct TexCoord {
    double s;
    double t;
};
TexCoord domeMasterTexCoord(double phi, double theta, float azimuthDeg, float elevationDeg);
// Texture coordinate of the full-sphere equirect for the dome direction (x, y, z), turned by
// the view offset as the dome master is: longitude across (front, -z, in the middle column,
// s in [0, 1)), latitude down (+90 degrees at t = 0, -90 at t = 1).
TexCoord equirectTexCoord(double x, double y, double z, float azimuthDeg, float elevationDeg);

// Vertices with texture coordinates, in groups drawn as one primitive each: quad strips
// (each group one strip) or separate quads (one group of 4 vertices a quad).
struct MeshData {
    enum class Primitive { QuadStrip, Quads };
    Primitive primitive = Primitive::Quads;
    int texCoordSize = 2;         // 2: (s, t) into a flat picture; 3: a cube-map direction
    std::vector<float> texCoords; // texCoordSize floats a vertex
    std::vector<float> positions; // x, y, z a vertex
    std::vector<int> groupSizes;  // vertices of each primitive group, in order
    int vertexCount() const { return static_cast<int>(positions.size() / 3); }
};

MeshData cubeSphere(int n);
MeshData cubeDisc(int n);
MeshData domeMasterSphere(int n, float azimuthDeg, float elevationDeg);
MeshData domeMasterDisc(int n);
MeshData panoramaSphere(int n, float verticalScale, float verticalOffset);
MeshData panoramaDisc(int n, float verticalScale, float verticalOffset);
// Separate quads, like the discs, so that each quad may unwrap the longitude seam on its own.
MeshData equirectSphere(int n, float azimuthDeg, float elevationDeg);
MeshData equirectDisc(int n, float azimuthDeg, float elevationDeg);

} // namespace wexaMedia::DomeMesh
