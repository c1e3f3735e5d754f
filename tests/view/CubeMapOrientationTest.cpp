// Where each quarter of each cube face lands on screen. Every face picture is split into four
// quadrants of their own colour (24 colours in all), so a face that is mirrored, turned,
// swapped with another or sampled from the wrong side of a seam shows a wrong colour.
//
// The expectations follow from the cube lookup: the front face is the one seen looking along
// -Z, each side face is seen upright and unmirrored when looked at straight on, the top
// face's top edge meets the back face, and only the upper half of each side face lies above
// the horizon (the dome is a hemisphere).
#include "tests/view/RendererFixture.h"

#include <sstream>

using namespace viewtest;

namespace {

enum Face { Front, Back, Left, Right, Top, Bottom, Background };
enum Quadrant { TL, TR, BL, BR };

const char* const FaceNames[] = {"front", "back", "left", "right", "top", "bottom", "background"};
const char* const QuadrantNames[] = {"top left", "top right", "bottom left", "bottom right"};

// 24 colours with channels from {0, 85, 170, 255}: any two differ by 85 in some channel, and
// none is the black background.
Rgb quadrantColour(int face, int quadrant) {
    const int k = face * 4 + quadrant + 1;
    return Rgb{static_cast<std::uint8_t>(85 * (k % 4)), static_cast<std::uint8_t>(85 * (k / 4 % 4)),
               static_cast<std::uint8_t>(85 * (k / 16))};
}

constexpr int FaceSize = 64;

std::string writeQuadrantCube() {
    static std::string front;
    if (front.empty()) {
        for (int face = Front; face <= Bottom; ++face)
            writeImage(testFolder() + "/quadrants@" + FaceNames[face] + ".png", FaceSize, FaceSize,
                       [face](int x, int y) {
                           const int q = (y < FaceSize / 2 ? 0 : 2) + (x < FaceSize / 2 ? 0 : 1);
                           return quadrantColour(face, q);
                       });
        front = testFolder() + "/quadrants@front.png";
    }
    return front;
}

// Names the face and quadrant whose colour the pixel has, for failure messages.
std::string identify(const EglOffscreen::Rgba& pixel) {
    std::ostringstream s;
    s << describe(pixel);
    if (near(pixel, Black, 24))
        return s.str() + " = background";
    for (int face = Front; face <= Bottom; ++face)
        for (int q = TL; q <= BR; ++q)
            if (near(pixel, quadrantColour(face, q), 24))
                return s.str() + " = " + FaceNames[face] + " " + QuadrantNames[q];
    return s.str() + " = no quadrant";
}

struct Probe {
    int x, yFromTop; // screen pixel, row counted from the top
    Face face;
    Quadrant quadrant;
};

std::string expectedName(const Probe& p) {
    return p.face == Background ? std::string("background")
                                : std::string(FaceNames[p.face]) + " " + QuadrantNames[p.quadrant];
}

class CubeMapOrientation : public RendererFixture {
protected:
    void SetUp() override {
        RendererFixture::SetUp();
        ASSERT_TRUE(renderer->loadCubeMap(writeQuadrantCube()));
    }

    void expectProbes(const std::vector<Probe>& probes, const std::string& what) {
        drawFrame();
        for (const Probe& p : probes) {
            const EglOffscreen::Rgba pixel = gl.pixelFromTop(p.x, p.yFromTop);
            const Rgb expected = p.face == Background ? Black : quadrantColour(p.face, p.quadrant);
            EXPECT_TRUE(near(pixel, expected, 24)) << what << " at (" << p.x << ", " << p.yFromTop << "): expected "
                                                   << expectedName(p) << ", got " << identify(pixel);
        }
    }
};

// Straight on, each side face fills the square as its picture does: its upper quadrants
// above the horizon (the middle row of the screen), nothing below.
std::vector<Probe> sideFaceProbes(Face f) {
    return {{6, 6, f, TL},   {121, 6, f, TR}, {58, 32, f, TL},  {69, 32, f, TR},           {32, 58, f, TL},
            {96, 58, f, TR}, {4, 60, f, TL},  {123, 60, f, TR}, {32, 100, Background, TL}, {96, 100, Background, TL}};
}

// A whole face seen upright: corners and both sides of both middle seams.
std::vector<Probe> wholeFaceProbes(Face f) {
    return {{6, 6, f, TL},   {121, 6, f, TR}, {6, 121, f, BL},  {121, 121, f, BR}, {58, 58, f, TL},  {69, 58, f, TR},
            {58, 69, f, BL}, {69, 69, f, BR}, {60, 6, f, TL},   {67, 6, f, TR},    {60, 121, f, BL}, {67, 121, f, BR},
            {6, 60, f, TL},  {6, 67, f, BL},  {121, 60, f, TR}, {121, 67, f, BR}};
}

TEST_F(CubeMapOrientation, EachCubeFaceViewShowsItsFaceUpright) {
    renderer->setRenderMode(RenderMode::CubeFace);
    const std::pair<CubeFace, Face> sides[] = {
        {CubeFace::Front, Front}, {CubeFace::Back, Back}, {CubeFace::Left, Left}, {CubeFace::Right, Right}};
    for (const auto& [cubeFace, face] : sides) {
        renderer->setCubeFace(cubeFace);
        expectProbes(sideFaceProbes(face), std::string("cube face ") + FaceNames[face]);
    }
    renderer->setCubeFace(CubeFace::Top);
    expectProbes(wholeFaceProbes(Top), "cube face top");
    // Straight down there is no dome.
    renderer->setCubeFace(CubeFace::Bottom);
    expectProbes(
        {{6, 6, Background, TL}, {121, 121, Background, TL}, {64, 64, Background, TL}, {6, 121, Background, TL}},
        "cube face bottom");
}

TEST_F(CubeMapOrientation, ViewOffsetBringsEveryFaceWholeAndUprightIntoTheTopView) {
    // The offset turns the lookup direction (elevation about X, then azimuth about Y): an
    // elevation of 90 degrees brings the face at the offset's azimuth overhead, 180 the
    // bottom face; each arrives upright as seen from below.
    renderer->setRenderMode(RenderMode::CubeFace);
    renderer->setCubeFace(CubeFace::Top);
    struct Offset {
        float azimuth, elevation;
        Face face;
    };
    const Offset offsets[] = {{0, 0, Top},    {0, 90, Front},   {180, 90, Back},
                              {90, 90, Left}, {-90, 90, Right}, {0, 180, Bottom}};
    for (const Offset& o : offsets) {
        renderer->setViewOffsetAzimuth(o.azimuth);
        renderer->setViewOffsetElevation(o.elevation);
        std::ostringstream what;
        what << "offset azimuth " << o.azimuth << ", elevation " << o.elevation;
        expectProbes(wholeFaceProbes(o.face), what.str());
    }
}

TEST_F(CubeMapOrientation, CameraSeesTheRightQuadrantsOnBothSidesOfEverySeam) {
    renderer->setRenderMode(RenderMode::Camera);
    struct Look {
        float angleX, angleY;
        std::vector<Probe> probes;
        const char* what;
    };
    const Look looks[] = {
        // The four vertical seams, 20 degrees up: left of centre one face's right edge, right
        // of centre the next face's left edge.
        {20, -45, {{56, 64, Front, TR}, {72, 64, Right, TL}, {56, 48, Front, TR}, {72, 48, Right, TL}}, "front|right"},
        {20, -135, {{56, 64, Right, TR}, {72, 64, Back, TL}, {56, 48, Right, TR}, {72, 48, Back, TL}}, "right|back"},
        {20, 135, {{56, 64, Back, TR}, {72, 64, Left, TL}, {56, 48, Back, TR}, {72, 48, Left, TL}}, "back|left"},
        {20, 45, {{56, 64, Left, TR}, {72, 64, Front, TL}, {56, 48, Left, TR}, {72, 48, Front, TL}}, "left|front"},
        // Looking up at the top face's edges: the top face above the centre, the side face
        // below it.
        {45, 0, {{56, 56, Top, BL}, {72, 56, Top, BR}, {56, 72, Front, TL}, {72, 72, Front, TR}}, "top over front"},
        {45, 180, {{56, 56, Top, TR}, {72, 56, Top, TL}, {56, 72, Back, TL}, {72, 72, Back, TR}}, "top over back"},
        {45, 90, {{56, 56, Top, TL}, {72, 56, Top, BL}, {56, 72, Left, TL}, {72, 72, Left, TR}}, "top over left"},
        {45, -90, {{56, 56, Top, BR}, {72, 56, Top, TR}, {56, 72, Right, TL}, {72, 72, Right, TR}}, "top over right"},
        // Straight up with the front below the screen: the top face upright.
        {90, 0, {{44, 44, Top, TL}, {84, 44, Top, TR}, {44, 84, Top, BL}, {84, 84, Top, BR}}, "zenith"},
        // Just above the horizon straight ahead: the front face's upper quadrants; below
        // the horizon nothing.
        {0,
         0,
         {{40, 58, Front, TL}, {88, 58, Front, TR}, {40, 70, Background, TL}, {88, 70, Background, TL}},
         "horizon"},
    };
    for (const Look& look : looks) {
        lookAt(look.angleX, look.angleY);
        expectProbes(look.probes, look.what);
    }
}

TEST_F(CubeMapOrientation, DomeMasterLayoutPutsEachFaceInItsSectorWithTheTopInTheCentre) {
    renderer->setRenderMode(RenderMode::DomeMaster);
    // The front at the bottom of the disc, the back at its top, the left face on the left,
    // the top face upright in the middle; going round the rim each face's edge meets the
    // matching edge of the next.
    expectProbes({{56, 56, Top, TL},
                  {72, 56, Top, TR},
                  {56, 72, Top, BL},
                  {72, 72, Top, BR},
                  {58, 120, Front, TL},
                  {70, 120, Front, TR},
                  {120, 70, Right, TL},
                  {120, 58, Right, TR},
                  {70, 8, Back, TL},
                  {58, 8, Back, TR},
                  {8, 58, Left, TL},
                  {8, 70, Left, TR},
                  {2, 2, Background, TL},
                  {125, 125, Background, TL}},
                 "dome master layout");
}

} // namespace
