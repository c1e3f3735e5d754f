/*
 * Builds the sky meshes as plain arrays: small helpers append texture coordinates and positions to
 * a MeshData and count them into the current group, so each vertex call must follow a beginGroup.
 * Sphere meshes give one quad-strip group per azimuth sector; discs and equirect meshes give a
 * single group of separate quads. Dome-master and equirect texture coordinates come from the
 * direction turned by the view offset, while cube meshes use the direction itself.
 */
#include "view/DomeMesh.h"

#include <algorithm>
#include <cmath>

namespace wexaMedia::DomeMesh {

namespace {
constexpr double Pi = 3.14159265358979323846;

// Steps of n sectors over the full circle and n rings over a quarter circle.
double azimuthStep(int n) {
    return 2.0 * Pi / n;
}
double elevationStep(int n) {
    return Pi / (2.0 * n);
}

void beginGroup(MeshData& mesh) {
    mesh.groupSizes.push_back(0);
}
void vertex(MeshData& mesh, double s, double t, double x, double y, double z) {
    mesh.texCoords.insert(mesh.texCoords.end(), {static_cast<float>(s), static_cast<float>(t)});
    mesh.positions.insert(mesh.positions.end(), {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
    // Increments the last group's count, which needs a group opened by beginGroup first.
    ++mesh.groupSizes.back();
}
// This overload carries a three-component cube-map direction as the texture coordinate.
void vertex(MeshData& mesh, double s, double t, double r, double x, double y, double z) {
    mesh.texCoords.insert(mesh.texCoords.end(), {static_cast<float>(s), static_cast<float>(t), static_cast<float>(r)});
    mesh.positions.insert(mesh.positions.end(), {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
    ++mesh.groupSizes.back();
}
} // namespace

namespace {
struct Direction {
    double x, y, z;
};
// The dome direction turned by the view offset: azimuth about y, then elevation about x.
Direction turned(double x, double y, double z, float azimuthDeg, float elevationDeg) {
    // Azimuth turns about y by the negated angle; elevation then tilts about x, mixing y with the
    // turned z.
    const double a = -azimuthDeg * Pi / 180.0;
    const double e = elevationDeg * Pi / 180.0;
    const double x1 = x * std::cos(a) - z * std::sin(a);
    const double z1 = x * std::sin(a) + z * std::cos(a);
    return {x1, y * std::cos(e) + z1 * std::sin(e), z1 * std::cos(e) - y * std::sin(e)};
}
} // namespace

TexCoord equirectTexCoord(double x, double y, double z, float azimuthDeg, float elevationDeg) {
    const Direction d = turned(x, y, z, azimuthDeg, elevationDeg);
    double s = 0.5;
    // Straight up or down the longitude has no value; those points get the middle column.
    if (d.x != 0.0 || d.z != 0.0) {
        // -z gives 0.5: atan2(-1, 0) = -pi/2, (-pi/2 - pi/2) / 2pi = -0.5, and subtracting
        // floor(-0.5) = -1 leaves 0.5.
        s = (std::atan2(d.z, d.x) - Pi / 2.0) / (2.0 * Pi);
        s -= std::floor(s);
    }
    const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // The clamp keeps rounding from pushing the ratio past 1 or -1, where asin has no value; y = 1
    // gives t = 0.
    return {s, 0.5 - std::asin(std::max(-1.0, std::min(1.0, d.y / length))) / Pi};
}

TexCoord domeMasterTexCoord(double phi, double theta, float azimuthDeg, float elevationDeg) {
    const double x = std::cos(theta) * std::cos(phi);
    const double y = std::sin(theta);
    const double z = std::cos(theta) * std::sin(phi);
    const double a = -azimuthDeg * Pi / 180.0;
    const double e = elevationDeg * Pi / 180.0;
    const double x1 = x * std::cos(a) - z * std::sin(a);
    const double z1 = x * std::sin(a) + z * std::cos(a);
    const double y2 = y * std::cos(e) + z1 * std::sin(e);
    const double z2 = z1 * std::cos(e) - y * std::sin(e);
    // The zenith angle runs from 0 at the turned zenith to pi, so with r = angle / pi the horizon
    // lands on radius 0.5 and points turned below it fall outside the disc instead of folding
    // back.
    const double zenithAngle = std::atan2(std::sqrt(x1 * x1 + z2 * z2), y2);
    const double r = zenithAngle / Pi;
    const double psi = std::atan2(z2, x1);
    // With no offset, phi 0 and theta 0 give (1, 0, 0), zenith angle pi/2, r 0.5, psi 0, so (1.0,
    // 0.5); the zenith gives the centre (0.5, 0.5).
    return {0.5 + r * std::cos(psi), 1.0 - (0.5 + r * std::sin(psi))};
}

MeshData cubeSphere(int n) {
    MeshData mesh{MeshData::Primitive::QuadStrip, 3, {}, {}, {}};
    const double dPhi = azimuthStep(n);
    const double dTheta = elevationStep(n);
    for (int d = 0; d < n; ++d) {
        const double phis[2] = {d * dPhi, (d + 1) * dPhi};
        beginGroup(mesh);
        // Each strip runs from the zenith (i = 0) down to the horizon, two vertices a ring, 2(n +
        // 1) vertices in all.
        for (int i = 0; i <= n; ++i) {
            const double theta = Pi / 2.0 - i * dTheta;
            for (double phi : phis) {
                const auto px = static_cast<float>(std::cos(theta) * std::cos(phi));
                const auto py = static_cast<float>(std::sin(theta));
                const auto pz = static_cast<float>(std::cos(theta) * std::sin(phi));
                // The cube-map direction is the position with z negated; the values pass through
                // float first.
                vertex(mesh, px, py, pz, px, py, -pz);
            }
        }
    }
    return mesh;
}

MeshData domeMasterSphere(int n, float azimuthDeg, float elevationDeg) {
    MeshData mesh{MeshData::Primitive::QuadStrip, 2, {}, {}, {}};
    const double dPhi = azimuthStep(n);
    const double dTheta = elevationStep(n);
    for (int b = 0; b < n; ++b) {
        const double phis[2] = {b * dPhi, (b + 1) * dPhi};
        beginGroup(mesh);
        for (int j = 0; j <= n; ++j) {
            // Unlike cubeSphere, these strips start at the horizon and climb to the zenith.
            const double theta = j * dTheta;
            for (double phi : phis) {
                const TexCoord tc = domeMasterTexCoord(phi, theta, azimuthDeg, elevationDeg);
                vertex(mesh, tc.s, tc.t, std::cos(theta) * std::cos(phi), std::sin(theta),
                       std::cos(theta) * std::sin(phi));
            }
        }
    }
    return mesh;
}

MeshData panoramaSphere(int n, float verticalScale, float verticalOffset) {
    MeshData mesh{MeshData::Primitive::QuadStrip, 2, {}, {}, {}};
    const double dPhi = azimuthStep(n);
    const double dTheta = elevationStep(n);
    for (int b = 0; b < n; ++b) {
        // Sectors start a quarter turn on, so s = 0 sits at phi = pi/2; s grows linearly as b / n,
        // so no strip crosses the picture's seam.
        const double phi0 = b * dPhi + Pi / 2.0;
        const double phi1 = (b + 1) * dPhi + Pi / 2.0;
        const auto s0 = static_cast<float>(static_cast<double>(b) / n);
        const auto s1 = static_cast<float>(static_cast<double>(b + 1) / n);
        beginGroup(mesh);
        for (int i = 0; i <= n; ++i) {
            const double theta = i * dTheta;
            const auto t =
                static_cast<float>(0.5 - (static_cast<double>(i) / n) * 0.5 / verticalScale + verticalOffset);
            vertex(mesh, s0, t, std::cos(phi0) * std::cos(theta), std::sin(theta), std::sin(phi0) * std::cos(theta));
            vertex(mesh, s1, t, std::cos(phi1) * std::cos(theta), std::sin(theta), std::sin(phi1) * std::cos(theta));
        }
    }
    return mesh;
}

namespace {
// The n x n separate quads of a disc: ring i (outer loop), sector j (inner loop),
// corners (phi_j, theta_i), (phi_j+1, theta_i), (phi_j+1, theta_i+1), (phi_j, theta_i+1).
template <typename Corner>
MeshData disc(int n, int texCoordSize, Corner corner) {
    // All n * n quads share one group of 4n^2 vertices; theta 0 is the rim (rho 1) and theta pi/2
    // the centre, where the position's z, sin(theta), is 1.
    MeshData mesh{MeshData::Primitive::Quads, texCoordSize, {}, {}, {}};
    beginGroup(mesh);
    const double dPhi = azimuthStep(n);
    const double dTheta = elevationStep(n);
    for (int i = 0; i < n; ++i) {
        const double theta0 = i * dTheta;
        const double theta1 = (i + 1) * dTheta;
        for (int j = 0; j < n; ++j) {
            const double phi0 = j * dPhi;
            const double phi1 = (j + 1) * dPhi;
            corner(mesh, phi0, theta0);
            corner(mesh, phi1, theta0);
            corner(mesh, phi1, theta1);
            corner(mesh, phi0, theta1);
        }
    }
    return mesh;
}
} // namespace

MeshData cubeDisc(int n) {
    return disc(n, 3, [](MeshData& mesh, double phi, double theta) {
        const auto rho = static_cast<float>(std::cos(theta));
        // Elevation is linear in the radius (equidistant): the rim rho = 1 gives e = 0, the
        // horizon, and rho = 0 gives e = pi/2, the zenith.
        const auto e = static_cast<float>((1.0f - rho) * Pi / 2.0);
        vertex(mesh, std::cos(e) * std::cos(phi), std::sin(e), std::cos(e) * std::sin(phi), rho * std::cos(phi),
               rho * std::sin(phi), std::sin(theta));
    });
}

MeshData domeMasterDisc(int n) {
    return disc(n, 2, [](MeshData& mesh, double phi, double theta) {
        const auto rho = static_cast<float>(std::cos(theta));
        const auto x = static_cast<float>(rho * std::cos(phi));
        const auto y = static_cast<float>(rho * std::sin(phi));
        // Disc x and y in -1..1 map to 0..1; the rim point at phi = 0 samples (1, 0.5).
        vertex(mesh, (x + 1.0) * 0.5, (y + 1.0) * 0.5, x, y, std::sin(theta));
    });
}

MeshData panoramaDisc(int n, float verticalScale, float verticalOffset) {
    return disc(n, 2, [verticalScale, verticalOffset](MeshData& mesh, double phi, double theta) {
        const auto rho = static_cast<float>(std::cos(theta));
        // s falls from 1 at phi = 0 to 0 after a full turn, and positions turn a quarter back, so
        // phi = 0 lies at (0, -rho); t takes (1 - rho) / 2 as the elevation fraction, as
        // panoramaSphere takes i / n.
        vertex(mesh, 1.0 - phi / (2.0 * Pi),
               0.5 - (1.0 - rho) * (Pi / 2.0) * (1.0 / Pi) / verticalScale + verticalOffset,
               rho * std::cos(phi - Pi / 2.0), rho * std::sin(phi - Pi / 2.0), std::sin(theta));
    });
}

namespace {
// Quads of an equirect mesh: the picture coordinates of a quad's corners, with the longitude
// of corners 2 to 4 unwrapped to lie within half a turn of the first corner's, so that no quad
// spans the picture's width at the seam.
template <typename Corner>
MeshData equirectQuads(int n, float azimuthDeg, float elevationDeg, Corner corner) {
    MeshData mesh{MeshData::Primitive::Quads, 2, {}, {}, {}};
    beginGroup(mesh);
    const double dPhi = azimuthStep(n);
    const double dTheta = elevationStep(n);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double corners[4][2] = {{j * dPhi, i * dTheta},
                                          {(j + 1) * dPhi, i * dTheta},
                                          {(j + 1) * dPhi, (i + 1) * dTheta},
                                          {j * dPhi, (i + 1) * dTheta}};
            double first = 0.0;
            for (int k = 0; k < 4; ++k) {
                Direction position{};
                Direction direction{};
                corner(corners[k][0], corners[k][1], position, direction);
                TexCoord tc = equirectTexCoord(direction.x, direction.y, direction.z, azimuthDeg, elevationDeg);
                if (k == 0)
                    first = tc.s;
                else
                    tc.s -= std::round(tc.s - first);
                vertex(mesh, tc.s, tc.t, position.x, position.y, position.z);
            }
        }
    }
    return mesh;
}
} // namespace

MeshData equirectSphere(int n, float azimuthDeg, float elevationDeg) {
    return equirectQuads(n, azimuthDeg, elevationDeg, [](double phi, double theta, Direction& p, Direction& d) {
        p = {std::cos(theta) * std::cos(phi), std::sin(theta), std::cos(theta) * std::sin(phi)};
        // On the sphere the sampled direction is the position itself.
        d = p;
    });
}

MeshData equirectDisc(int n, float azimuthDeg, float elevationDeg) {
    // The disc shows the dome as the dome master does: equidistant, front at the bottom.
    return equirectQuads(n, azimuthDeg, elevationDeg, [](double phi, double theta, Direction& p, Direction& d) {
        const double rho = std::cos(theta);
        // Radius gives elevation as in cubeDisc; the direction's z is negated, so phi = pi/2,
        // drawn at disc y = rho, looks along -z.
        const double e = (1.0 - rho) * Pi / 2.0;
        p = {rho * std::cos(phi), rho * std::sin(phi), std::sin(theta)};
        d = {std::cos(e) * std::cos(phi), std::sin(e), -std::cos(e) * std::sin(phi)};
    });
}

} // namespace wexaMedia::DomeMesh
