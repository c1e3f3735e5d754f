// The sky lands where the fulldome conventions put it. Each source picture encodes its own
// texel position in its colour (red: 4 x column + 2, green: 4 x row + 2, so a read-back pixel
// tells the picture coordinate it shows to an eighth of a texel; blue: the cube face). Every
// render mode draws every layout on a view whose width and height differ by an odd number;
// each drawn pixel is compared with the analytic mapping: the dome master an azimuthal
// equidistant fisheye, zenith at the centre and front at the bottom; the horizon band and the
// full-sphere equirect in longitude and latitude, front in the middle column; the cube's
// standard faces. The per-pixel path must be within a quarter texel (median) and one texel
// (max); the meshes, the reference, must agree with it within their own error.
#include "tests/view/RendererFixture.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <vector>

using namespace viewtest;

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double Deg = Pi / 180.0;
constexpr int ViewWidth = 101; // 37 more than the height: odd
constexpr int ViewHeight = 64;

struct Vec {
    double x, y, z;
};
Vec normalised(Vec v) {
    const double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / l, v.y / l, v.z / l};
}
// Right-handed rotations about the X and Y axes.
Vec rotatedX(Vec v, double a) {
    return {v.x, v.y * std::cos(a) - v.z * std::sin(a), v.y * std::sin(a) + v.z * std::cos(a)};
}
Vec rotatedY(Vec v, double a) {
    return {v.x * std::cos(a) + v.z * std::sin(a), v.y, -v.x * std::sin(a) + v.z * std::cos(a)};
}

enum class Layout { DomeMaster, Band, Equirect, Cube };
struct PictureSize {
    int width, height;
};
PictureSize sizeOf(Layout l) {
    switch (l) {
    case Layout::DomeMaster: return {64, 64};
    case Layout::Band: return {64, 16};
    case Layout::Equirect: return {64, 32};
    case Layout::Cube: return {64, 64};
    }
    return {0, 0};
}

Rgb encoded(int x, int y, int face) {
    return {static_cast<std::uint8_t>(4 * x + 2), static_cast<std::uint8_t>(4 * y + 2),
            static_cast<std::uint8_t>(40 * face + 20)};
}

// Writes the layout's coordinate-encoded picture(s); returns the name to load.
// The coded picture of a layout as a still or, with a frame number, as a one-frame sequence
// (sequences are not mipmapped: a playing frame is drawn the way an unchanged view reuses).
std::string writeSource(Layout l, const std::string& frame = std::string()) {
    const PictureSize size = sizeOf(l);
    const std::string folder = testFolder() + "/";
    switch (l) {
    case Layout::DomeMaster:
        writeImage(folder + "coded_dome" + frame + ".png", size.width, size.height,
                   [](int x, int y) { return encoded(x, y, 0); });
        return folder + "coded_dome" + frame + ".png";
    case Layout::Band:
        writeImage(folder + "coded_band" + frame + ".png", size.width, size.height,
                   [](int x, int y) { return encoded(x, y, 0); });
        return folder + "coded_band" + frame + ".png";
    case Layout::Equirect:
        writeImage(folder + "coded_sphere" + frame + ".png", size.width, size.height,
                   [](int x, int y) { return encoded(x, y, 0); });
        return folder + "coded_sphere" + frame + ".png";
    case Layout::Cube: {
        const char* faces[] = {"front", "back", "left", "right", "top", "bottom"};
        for (int face = 0; face < 6; ++face)
            writeImage(folder + "coded@" + faces[face] + frame + ".png", size.width, size.height,
                       [face](int x, int y) { return encoded(x, y, face); });
        return folder + "coded@front" + frame + ".png";
    }
    }
    return {};
}

wexaMedia::SkyLayout skyLayout(Layout l) {
    switch (l) {
    case Layout::DomeMaster: return wexaMedia::SkyLayout::DomeMaster;
    case Layout::Band: return wexaMedia::SkyLayout::Panorama;
    case Layout::Equirect: return wexaMedia::SkyLayout::Equirect;
    case Layout::Cube: return wexaMedia::SkyLayout::CubeMap;
    }
    return wexaMedia::SkyLayout::DomeMaster;
}

// A picture coordinate in texels (0 .. width from the left edge, 0 .. height from the top),
// with the cube face; nullopt where the mapping has no reliable answer (within a texel of a
// picture edge, a seam or a pole, where filtering meets the edge clamp or the other side).
struct Coordinate {
    double u, v;
    int face;
};

std::optional<Coordinate> inside(double u, double v, int face, PictureSize size, double margin = 1.0) {
    if (u < margin || u > size.width - margin || v < margin || v > size.height - margin)
        return std::nullopt;
    return Coordinate{u, v, face};
}

// Picture coordinate of a dome direction d (front -z, right +x, up +y).
std::optional<Coordinate> analyticCoordinate(Layout l, Vec d) {
    const PictureSize size = sizeOf(l);
    const double longitude = std::atan2(d.x, -d.z); // 0 at the front, +90 degrees at the right
    const double latitude = std::asin(std::clamp(d.y, -1.0, 1.0));
    const double column = (longitude / (2.0 * Pi) + 0.5) * size.width; // front in the middle
    switch (l) {
    case Layout::DomeMaster: {
        // Azimuthal equidistant: the radius grows with the zenith angle; front at the bottom.
        const double across = std::hypot(d.x, d.z);
        const double r = (std::atan2(across, d.y) / (Pi / 2.0)) * size.width / 2.0;
        if (across == 0.0)
            return inside(size.width / 2.0, size.height / 2.0, 0, size);
        return inside(size.width / 2.0 + r * d.x / across, size.height / 2.0 - r * d.z / across, 0, size);
    }
    case Layout::Band: return inside(column, (1.0 - latitude / (Pi / 4.0)) * size.height, 0, size);
    case Layout::Equirect: return inside(column, (0.5 - latitude / Pi) * size.height, 0, size);
    case Layout::Cube: {
        // Standard faces, each seen upright from inside: front -z, back +z, left -x, right
        // +x, top +y (its top edge towards the back), bottom -y (its top edge towards the front).
        const double ax = std::abs(d.x), ay = std::abs(d.y), az = std::abs(d.z);
        double s = 0, t = 0;
        int face = 0;
        if (az >= ax && az >= ay) {
            face = d.z < 0 ? 0 : 1;
            s = d.z < 0 ? d.x / az : -d.x / az;
            t = -d.y / az;
        } else if (ax >= ay) {
            face = d.x < 0 ? 2 : 3;
            s = d.x < 0 ? -d.z / ax : d.z / ax;
            t = -d.y / ax;
        } else {
            face = d.y > 0 ? 4 : 5;
            s = d.x / ay;
            t = d.y > 0 ? -d.z / ay : d.z / ay;
        }
        // A cube still is mipmapped and filtered across its faces' edges: where a view shows
        // it minified, the texels within a few of an edge blend with the next face's, whose
        // coordinates (and face number) are another code altogether.
        return inside((s + 1.0) / 2.0 * size.width, (t + 1.0) / 2.0 * size.height, face, size, 4.0);
    }
    }
    return std::nullopt;
}

struct Case {
    const char* what;
    RenderMode mode;
    Layout layout;
    float angleX = 0, angleY = 0, zoom = 60; // Camera
    CubeFace face = CubeFace::Front;         // CubeFace
    float tilt = 0;
    float azimuth = 0, elevation = 0; // view offset
};

// The dome direction a view pixel (column x, row y from the top) shows, or nullopt where
// nothing of the dome is (outside the disc or the 2:1 rectangle, below the horizon) or the
// pixel sits within a margin of such an edge.
std::optional<Vec> viewDirection(const Case& c, int x, int y) {
    const double px = x + 0.5, py = y + 0.5;
    const int side = std::min(ViewWidth, ViewHeight);
    const double squareX = (ViewWidth - side) / 2.0, squareY = (ViewHeight - side) / 2.0;
    Vec world{};
    switch (c.mode) {
    case RenderMode::Camera: {
        const double h = std::tan(c.zoom / 2.0 * Deg);
        const double nx = (2.0 * px / ViewWidth - 1.0) * h * ViewWidth / ViewHeight;
        const double ny = (1.0 - 2.0 * py / ViewHeight) * h;
        world = rotatedY(rotatedX(normalised({nx, ny, -1.0}), c.angleX * Deg), c.angleY * Deg);
        break;
    }
    case RenderMode::CubeFace: {
        const double nx = 2.0 * (px - squareX) / side - 1.0;
        const double ny = 1.0 - 2.0 * (py - squareY) / side;
        if (std::abs(nx) > 1.0 || std::abs(ny) > 1.0)
            return std::nullopt;
        const Vec eye = normalised({nx, ny, -1.0});
        switch (c.face) {
        case CubeFace::Front: world = eye; break;
        case CubeFace::Back: world = rotatedY(eye, -Pi); break;
        case CubeFace::Left: world = rotatedY(eye, Pi / 2.0); break;
        case CubeFace::Right: world = rotatedY(eye, -Pi / 2.0); break;
        case CubeFace::Top: world = rotatedX(eye, Pi / 2.0); break;
        case CubeFace::Bottom: world = rotatedX(eye, -Pi / 2.0); break;
        }
        break;
    }
    case RenderMode::DomeMaster: {
        // Zenith at the centre, the horizon on the square's inscribed circle, front at the
        // bottom and right at the right.
        const double X = 2.0 * (px - squareX) / side - 1.0;
        const double Y = 2.0 * (py - squareY) / side - 1.0;
        const double rho = std::hypot(X, Y);
        if (rho > 0.97)
            return std::nullopt;
        const double e = (1.0 - rho) * Pi / 2.0;
        if (rho == 0.0)
            return Vec{0.0, 1.0, 0.0};
        return Vec{std::cos(e) * X / rho, std::sin(e), -std::cos(e) * Y / rho};
    }
    case RenderMode::Panorama: {
        const double w = std::min<double>(ViewWidth, 2.0 * ViewHeight), h = w / 2.0;
        const double u = (px - (ViewWidth - w) / 2.0) / w, v = (py - (ViewHeight - h) / 2.0) / h;
        if (u < 0.01 || u > 0.99 || v < 0.02 || v > 0.98)
            return std::nullopt;
        const double longitude = (u - 0.5) * 2.0 * Pi, latitude = (0.5 - v) * Pi;
        return Vec{std::cos(latitude) * std::sin(longitude), std::sin(latitude),
                   -std::cos(latitude) * std::cos(longitude)};
    }
    default: return std::nullopt;
    }
    // The dome is tilted forward by the tilt angle; only its upper half is drawn.
    const Vec dome = rotatedX(world, c.tilt * Deg);
    if (dome.y < std::sin(1.5 * Deg))
        return std::nullopt;
    return dome;
}

// The view offset turns the content: a dome direction shows the picture's direction turned
// by the azimuth about the vertical, then by the elevation about the side axis. Each layout
// takes the offset as its meshes always have: the dome master on the dome but not on its own
// disc; the horizon band in azimuth only, not on the disc; the cube and the equirect always.
Vec offsetApplied(const Case& c, Vec d) {
    double azimuth = c.azimuth, elevation = c.elevation;
    if (c.layout == Layout::Band)
        elevation = 0;
    if ((c.layout == Layout::DomeMaster || c.layout == Layout::Band) && c.mode == RenderMode::DomeMaster)
        azimuth = elevation = 0;
    if (c.layout == Layout::Cube)
        return rotatedY(rotatedX(d, -elevation * Deg), azimuth * Deg); // turned through the lookup
    return rotatedX(rotatedY(d, azimuth * Deg), -elevation * Deg);
}

struct Measure {
    std::vector<double> errors;                   // per measured pixel, texels
    std::vector<std::optional<Coordinate>> shown; // per view pixel, the coordinate read back
    int missing = 0;                              // pixels that should show the source but show the background
    int wrongFace = 0;
    double median() const {
        std::vector<double> e = errors;
        std::nth_element(e.begin(), e.begin() + e.size() / 2, e.end());
        return e.empty() ? 0.0 : e[e.size() / 2];
    }
    double max() const { return errors.empty() ? 0.0 : *std::max_element(errors.begin(), errors.end()); }
};

double texelDistance(const Coordinate& a, const Coordinate& b, Layout l) {
    double du = a.u - b.u;
    if (l == Layout::Band || l == Layout::Equirect) // longitude wraps
        du -= sizeOf(l).width * std::round(du / sizeOf(l).width);
    return std::hypot(du, a.v - b.v);
}

class SkyExactness : public RendererFixture {
protected:
    Measure render(const Case& c, bool perPixel) {
        renderer->setPerPixelSky(perPixel);
        renderer->setRenderMode(c.mode);
        renderer->setCameraAngles(c.angleX, c.angleY, c.zoom);
        renderer->setCubeFace(c.face);
        renderer->overlay().setTiltAngle(c.tilt);
        renderer->setViewOffsetAzimuth(c.azimuth);
        renderer->setViewOffsetElevation(c.elevation);
        renderer->draw(ViewWidth, ViewHeight);
        EXPECT_EQ(renderer->sky().drewPerPixel(), perPixel) << c.what;

        Measure m;
        m.shown.resize(static_cast<size_t>(ViewWidth) * ViewHeight);
        for (int y = 0; y < ViewHeight; ++y) {
            for (int x = 0; x < ViewWidth; ++x) {
                const EglOffscreen::Rgba p = gl.pixelFromTop(x, y);
                const std::optional<Vec> d = viewDirection(c, x, y);
                if (!d)
                    continue;
                const Vec source = offsetApplied(c, *d);
                // The unwrapped view shows nothing of a dome master below its horizon.
                if (c.mode == RenderMode::Panorama && c.layout == Layout::DomeMaster && source.y < std::sin(1.5 * Deg))
                    continue;
                const std::optional<Coordinate> expected = analyticCoordinate(c.layout, source);
                if (!expected)
                    continue;
                if (p[3] != 255) {
                    ++m.missing;
                    continue;
                }
                const Coordinate got{(p[0] - 2.0) / 4.0 + 0.5, (p[1] - 2.0) / 4.0 + 0.5, p[2] / 40};
                if (got.face != expected->face) {
                    ++m.wrongFace;
                    continue;
                }
                m.shown[static_cast<size_t>(y) * ViewWidth + x] = got;
                m.errors.push_back(texelDistance(got, *expected, c.layout));
            }
        }
        return m;
    }
};

const Case Cases[] = {
    {"camera, dome master, looking up", RenderMode::Camera, Layout::DomeMaster, 50, 0},
    {"camera, dome master, offset and tilt", RenderMode::Camera, Layout::DomeMaster, 35, 60, 70, CubeFace::Front, 10,
     30, 20},
    {"camera, horizon band", RenderMode::Camera, Layout::Band, 20, 30},
    {"camera, horizon band, turned", RenderMode::Camera, Layout::Band, 20, -100, 60, CubeFace::Front, 0, 40},
    {"camera, equirect", RenderMode::Camera, Layout::Equirect, 30, 150},
    {"camera, equirect, offset", RenderMode::Camera, Layout::Equirect, 40, -20, 60, CubeFace::Front, 0, 25, 15},
    {"camera, cube", RenderMode::Camera, Layout::Cube, 40, 45},
    {"camera, cube, offset and tilt", RenderMode::Camera, Layout::Cube, 30, 200, 60, CubeFace::Front, 15, 20, 10},
    {"cube face front, dome master", RenderMode::CubeFace, Layout::DomeMaster, 0, 0, 60, CubeFace::Front},
    {"cube face top, horizon band", RenderMode::CubeFace, Layout::Band, 0, 0, 60, CubeFace::Top},
    {"cube face right, equirect", RenderMode::CubeFace, Layout::Equirect, 0, 0, 60, CubeFace::Right},
    {"cube face top, cube", RenderMode::CubeFace, Layout::Cube, 0, 0, 60, CubeFace::Top},
    {"cube face back, cube", RenderMode::CubeFace, Layout::Cube, 0, 0, 60, CubeFace::Back},
    {"dome master, dome master", RenderMode::DomeMaster, Layout::DomeMaster},
    {"dome master, dome master, offset ignored", RenderMode::DomeMaster, Layout::DomeMaster, 0, 0, 60, CubeFace::Front,
     0, 30, 20},
    {"dome master, horizon band", RenderMode::DomeMaster, Layout::Band},
    {"dome master, equirect, offset", RenderMode::DomeMaster, Layout::Equirect, 0, 0, 60, CubeFace::Front, 0, 30, 10},
    {"dome master, cube", RenderMode::DomeMaster, Layout::Cube},
    {"panorama, dome master", RenderMode::Panorama, Layout::DomeMaster},
    {"panorama, horizon band", RenderMode::Panorama, Layout::Band},
    {"panorama, equirect", RenderMode::Panorama, Layout::Equirect},
    {"panorama, equirect, offset", RenderMode::Panorama, Layout::Equirect, 0, 0, 60, CubeFace::Front, 0, 90, 0},
    {"panorama, cube", RenderMode::Panorama, Layout::Cube},
};

TEST_F(SkyExactness, EveryModeAndLayoutLandsOnTheAnalyticMappingAndTheMeshesAgree) {
    gl.resize(ViewWidth, ViewHeight);
    renderer->resize(ViewWidth, ViewHeight);
    for (const Case& c : Cases) {
        ASSERT_TRUE(renderer->load(skyLayout(c.layout), writeSource(c.layout))) << c.what;
        const Measure exact = render(c, true);
        // Enough of the view is measured to mean something.
        EXPECT_GT(exact.errors.size(), 400u) << c.what;
        EXPECT_LE(exact.median(), 0.25) << c.what;
        EXPECT_LE(exact.max(), 1.0) << c.what;
        EXPECT_EQ(exact.missing, 0) << c.what;
        EXPECT_EQ(exact.wrongFace, 0) << c.what;

        if (c.mode == RenderMode::Panorama)
            continue; // the meshes have no unwrapped view
        const Measure mesh = render(c, false);
        std::vector<double> apart;
        for (size_t i = 0; i < exact.shown.size(); ++i)
            if (exact.shown[i] && mesh.shown[i])
                apart.push_back(texelDistance(*exact.shown[i], *mesh.shown[i], c.layout));
        ASSERT_FALSE(apart.empty()) << c.what;
        std::sort(apart.begin(), apart.end());
        EXPECT_LE(apart[apart.size() / 2], mesh.median() + 0.25)
            << c.what << ": the paths differ by " << apart[apart.size() / 2] << " (median)";
        EXPECT_LE(apart.back(), mesh.max() + 0.25)
            << c.what << ": the paths differ by " << apart.back() << " (max); the mesh's own error is " << mesh.max();
    }
}

// While the view stays the same, later draws read each pixel's source coordinate from the
// map made of the first ones: the picture must stay the one the direct path draws, and a view
// that changes must not show the old map.
TEST_F(SkyExactness, AnUnchangedViewDrawnThroughItsCoordinateMapShowsTheSamePicture) {
    gl.resize(ViewWidth, ViewHeight);
    renderer->resize(ViewWidth, ViewHeight);
    // Pixels whose coordinate differs between two draws; only pixels on a seam, where the
    // last bit of a float picks the picture's other edge or the cube's other face, may.
    const auto pixelsApart = [](const Measure& a, const Measure& b, Layout layout) {
        size_t apart = 0;
        for (size_t i = 0; i < a.shown.size(); ++i)
            if (a.shown[i].has_value() != b.shown[i].has_value() ||
                (a.shown[i] &&
                 (a.shown[i]->face != b.shown[i]->face || texelDistance(*a.shown[i], *b.shown[i], layout) > 0.05)))
                ++apart;
        return apart;
    };
    for (const Case& c : Cases) {
        renderer->sky().setCoordinateMapEnabled(false); // forget the previous case's view
        renderer->sky().setCoordinateMapEnabled(true);
        ASSERT_TRUE(renderer->load(skyLayout(c.layout), writeSource(c.layout, "#0001"))) << c.what;
        ASSERT_NE(renderer->sky().player(), nullptr) << c.what << ": not opened as a sequence";
        const Measure direct = render(c, true);
        EXPECT_FALSE(renderer->sky().drewThroughCoordinateMap()) << c.what;
        const Measure made = render(c, true); // the map is made here
        EXPECT_TRUE(renderer->sky().drewThroughCoordinateMap()) << c.what;
        const Measure reused = render(c, true); // and read again here
        EXPECT_TRUE(renderer->sky().drewThroughCoordinateMap()) << c.what;
        for (const Measure* m : {&made, &reused}) {
            EXPECT_LE(pixelsApart(direct, *m, c.layout), direct.errors.size() / 50) << c.what;
            EXPECT_LE(m->median(), 0.25) << c.what;
            EXPECT_LE(m->max(), 1.0) << c.what;
            EXPECT_EQ(m->missing, 0) << c.what;
            EXPECT_EQ(m->wrongFace, 0) << c.what;
        }
    }
    // Turning the camera and the offset shows the new view at once.
    const Case& c = Cases[5]; // camera, equirect, offset
    ASSERT_TRUE(renderer->load(skyLayout(c.layout), writeSource(c.layout, "#0001")));
    render(c, true);
    render(c, true);
    ASSERT_TRUE(renderer->sky().drewThroughCoordinateMap());
    Case turned = c;
    turned.angleY += 30;
    turned.azimuth += 10;
    const Measure after = render(turned, true);
    EXPECT_FALSE(renderer->sky().drewThroughCoordinateMap());
    EXPECT_LE(after.median(), 0.25);
    EXPECT_LE(after.max(), 1.0);
    EXPECT_EQ(after.missing, 0);
}

} // namespace
