// Off-screen rendering of the dome view: a coordinate-encoded equirect converted to a dome
// master and back lands where the analytic mapping puts it; outside the dome circle the dome
// master is black (transparent with alpha); pictures are written and read back as files.
#include "tests/view/RendererFixture.h"
#include "view/OffscreenImageFile.h"
#include "view/OffscreenRender.h"

#include <OpenImageIO/imageio.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

using namespace viewtest;

namespace {

constexpr double Pi = 3.14159265358979323846;

// The encoded equirect: red 4x + 2, green 8y + 4, so a bilinear sample decodes to the
// place read (in texels) to an eighth texel.
constexpr int EquirectWidth = 64;
constexpr int EquirectHeight = 32;

struct Place {
    double x, y;
};

Place decode(const std::uint8_t* rgba) {
    return {(rgba[0] - 2.0) / 4.0, (rgba[1] - 4.0) / 8.0};
}

// Where the pixel (column i, row j from the top) of a size x size dome master looks in the
// equirect, in texels: zenith at the centre, front at the bottom, the horizon on the circle.
bool domeMasterToEquirect(int i, int j, int size, Place& place) {
    const double x = (i + 0.5) / size * 2.0 - 1.0;
    const double y = (j + 0.5) / size * 2.0 - 1.0; // +1 at the bottom: the front
    const double rho = std::hypot(x, y);
    if (rho > 1.0)
        return false;
    const double e = (1.0 - rho) * Pi / 2.0;
    const double px = rho > 0 ? std::cos(e) * x / rho : 0.0;
    const double pz = rho > 0 ? -std::cos(e) * y / rho : 0.0;
    const double py = std::sin(e);
    double u = (std::atan2(pz, px) - Pi / 2.0) / (2.0 * Pi);
    u -= std::floor(u);
    const double v = 0.5 - std::asin(py) / Pi;
    place = {u * EquirectWidth - 0.5, v * EquirectHeight - 0.5};
    return true;
}

std::string writeEncodedEquirect() {
    const std::string path = testFolder() + "/encoded_equirect.png";
    writeImage(path, EquirectWidth, EquirectHeight, [](int x, int y) {
        return Rgb{static_cast<std::uint8_t>(4 * x + 2), static_cast<std::uint8_t>(8 * y + 4), 0};
    });
    return path;
}

const std::uint8_t* pixelOf(const OffscreenPicture& p, int x, int y) {
    return p.rgba.data() + (static_cast<std::size_t>(y) * p.width + x) * 4;
}

class OffscreenRenderTest : public RendererFixture {
protected:
    OffscreenRender offscreen;
};

TEST_F(OffscreenRenderTest, EquirectToDomeMasterAndBackFollowsTheAnalyticMapping) {
    ASSERT_TRUE(renderer->load(wexaMedia::SkyLayout::Equirect, writeEncodedEquirect()));
    renderer->setRenderMode(RenderMode::DomeMaster);
    constexpr int Size = 256;
    OffscreenPicture dome;
    ASSERT_TRUE(offscreen.render(*renderer, Size, Size, true, dome)) << offscreen.error();
    ASSERT_EQ(dome.width, Size);
    ASSERT_EQ(dome.height, Size);

    double worst = 0.0;
    int checked = 0;
    for (int j = 0; j < Size; ++j)
        for (int i = 0; i < Size; ++i) {
            const std::uint8_t* px = pixelOf(dome, i, j);
            Place expected;
            if (!domeMasterToEquirect(i, j, Size, expected)) {
                // Outside the dome circle (a pixel's width off it): black and transparent.
                const double rho = std::hypot((i + 0.5) / Size * 2.0 - 1.0, (j + 0.5) / Size * 2.0 - 1.0);
                if (rho > 1.0 + 2.0 / Size) {
                    ASSERT_TRUE(px[0] == 0 && px[1] == 0 && px[2] == 0 && px[3] == 0)
                        << i << "," << j << ": " << int(px[0]) << " " << int(px[1]) << " " << int(px[3]);
                }
                continue;
            }
            // The seam at the back and the rows at the poles have no linear neighbourhood.
            if (expected.x < 1.0 || expected.x > EquirectWidth - 2.0 || expected.y < 1.0)
                continue;
            EXPECT_EQ(px[3], 255);
            const Place got = decode(px);
            const double error = std::max(std::abs(got.x - expected.x), std::abs(got.y - expected.y));
            worst = std::max(worst, error);
            ++checked;
        }
    EXPECT_GT(checked, Size * Size / 2);
    EXPECT_LE(worst, 0.5) << "worst distance from the analytic place, texels";
    // Zenith in the centre (the top row of the equirect), front at the bottom (its middle column).
    EXPECT_NEAR(decode(pixelOf(dome, Size / 2, Size / 2)).y, 0.0, 1.0);
    EXPECT_NEAR(decode(pixelOf(dome, Size / 2, Size - 4)).x, EquirectWidth / 2.0 - 0.5, 1.0);
    EXPECT_NEAR(decode(pixelOf(dome, Size / 2, Size - 4)).y, EquirectHeight / 2.0 - 0.5, 1.5);

    // Back: the dome master, as a file, to an equirect four times the first one's size (each
    // pixel then reads the dome master at about its own scale, without minification).
    const std::string domePath = testFolder() + "/encoded_domemaster.png";
    std::string error;
    ASSERT_TRUE(writeOffscreenPicture(domePath, dome, 95, error)) << error;
    ASSERT_TRUE(renderer->loadDomeMaster(domePath));
    constexpr int Scale = 4;
    OffscreenPicture back;
    ASSERT_TRUE(
        offscreen.renderUnwrapped(*renderer, EquirectWidth * Scale, EquirectHeight * Scale, true, 90.0, -90.0, back))
        << offscreen.error();
    worst = 0.0;
    checked = 0;
    for (int y = 0; y < back.height; ++y) {
        const double latitude = 90.0 - 180.0 * (y + 0.5) / back.height;
        const double expectedY = (y + 0.5) / Scale - 0.5;
        for (int x = 0; x < back.width; ++x) {
            const double expectedX = (x + 0.5) / Scale - 0.5;
            const std::uint8_t* px = pixelOf(back, x, y);
            if (latitude < -2.0) {
                // Below the horizon there is no dome.
                ASSERT_EQ(px[3], 0) << x << "," << y;
                continue;
            }
            if (latitude < 8.0 || latitude > 80.0 || expectedX < 2.0 || expectedX > EquirectWidth - 3.0)
                continue;
            const Place got = decode(px);
            worst = std::max(worst, std::max(std::abs(got.x - expectedX), std::abs(got.y - expectedY)));
            ++checked;
        }
    }
    EXPECT_GT(checked, back.width * back.height / 4);
    EXPECT_LE(worst, 0.5) << "worst distance of the round trip, texels";
}

TEST_F(OffscreenRenderTest, WithoutAlphaTheBackgroundIsOpaqueAndTheOverlaysComeBack) {
    // A fade from the empty black view is running: it belongs to the screen, not to the file.
    renderer->setRenderMode(RenderMode::DomeMaster);
    renderer->setTransitionEnabled(true);
    renderer->setTransitionDuration(600.0);
    drawFrame();
    renderer->startTransition();
    ASSERT_TRUE(renderer->loadDomeMaster(writeDomeMaster()));
    drawFrame();
    ASSERT_TRUE(renderer->isBusy() || renderer->transition().isActive());
    renderer->overlay().setHorizonVisible(true);
    renderer->setShowInfo(true);
    OffscreenPicture picture;
    ASSERT_TRUE(offscreen.render(*renderer, 200, 100, false, picture)) << offscreen.error();
    EXPECT_EQ(pixelOf(picture, 2, 2)[3], 255);
    EXPECT_EQ(pixelOf(picture, 2, 2)[0], 0);
    // The disc fills the centred 100 x 100 square: red at the bottom, green at the top.
    EXPECT_GT(pixelOf(picture, 100, 90)[0], 200);
    EXPECT_GT(pixelOf(picture, 100, 10)[1], 200);
    // The view's own settings are as they were.
    EXPECT_TRUE(renderer->overlay().horizonVisible());
    EXPECT_TRUE(renderer->showInfo());
    EXPECT_TRUE(renderer->fadeDrawn());
}

TEST_F(OffscreenRenderTest, ImpossibleSizesAreRefusedWithAReason) {
    OffscreenPicture picture;
    EXPECT_FALSE(offscreen.render(*renderer, 0, 64, false, picture));
    EXPECT_FALSE(offscreen.error().empty());
    EXPECT_FALSE(offscreen.render(*renderer, 1 << 20, 64, false, picture));
    EXPECT_NE(offscreen.error().find("size"), std::string::npos) << offscreen.error();
}

TEST_F(OffscreenRenderTest, PicturesAreWrittenInTheFormatOfTheSuffix) {
    ASSERT_TRUE(renderer->loadDomeMaster(writeDomeMaster()));
    renderer->setRenderMode(RenderMode::DomeMaster);
    OffscreenPicture picture;
    ASSERT_TRUE(offscreen.render(*renderer, 64, 64, true, picture)) << offscreen.error();
    struct Case {
        const char* name;
        const char* format;
        int channels;
    };
    const Case cases[] = {
        {"out.png", "png", 4}, {"out.jpg", "jpeg", 3}, {"out.tif", "tiff", 4}, {"out.exr", "openexr", 4}};
    for (const Case& c : cases) {
        const std::string path = testFolder() + "/" + c.name;
        std::string error;
        ASSERT_TRUE(writeOffscreenPicture(path, picture, 90, error)) << c.name << ": " << error;
        auto in = OIIO::ImageInput::open(path);
        ASSERT_TRUE(in) << c.name;
        EXPECT_EQ(in->format_name(), std::string(c.format));
        EXPECT_EQ(in->spec().width, 64);
        EXPECT_EQ(in->spec().height, 64);
        EXPECT_EQ(in->spec().nchannels, c.channels) << c.name;
        std::vector<float> pixels(64 * 64 * c.channels);
        ASSERT_TRUE(in->read_image(0, 0, 0, c.channels, OIIO::TypeDesc::FLOAT, pixels.data()));
        // Row 60 from the top is the front of the dome: red; the corner is outside it.
        const float* front = &pixels[(60 * 64 + 32) * c.channels];
        EXPECT_GT(front[0], 0.7f) << c.name;
        EXPECT_LT(front[1], 0.3f) << c.name;
        if (c.channels == 4) {
            EXPECT_LT(pixels[3], 0.01f) << c.name << ": the corner is transparent";
        }
    }
    std::string error;
    EXPECT_FALSE(writeOffscreenPicture(testFolder() + "/out.unknownformat", picture, 90, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(writeOffscreenPicture(testFolder() + "/no/such/folder/out.png", picture, 90, error));
    EXPECT_FALSE(std::filesystem::exists(testFolder() + "/no/such/folder/out.png"));
}

} // namespace
