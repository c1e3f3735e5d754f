// A large still shown small is averaged, not sampled: a 4096 x 4096 field of one-pixel dots
// drawn as a dome master in a 512-pixel square keeps its mean brightness and matches the
// picture box-filtered to that size, through the per-pixel sky and through the meshes; and
// so does a cube map still of such fields shown a face at a time.
#include "tests/view/RendererFixture.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace viewtest;

namespace {

constexpr int SourceSize = 4096;
constexpr int ViewSize = 512;
constexpr int Block = SourceSize / ViewSize;

// About one texel in twelve lit, scattered without a pattern (a fixed sequence, so every run
// draws the same field).
std::vector<std::uint8_t> starField(int size = SourceSize, std::uint32_t seed = 20240607u) {
    std::vector<std::uint8_t> field(static_cast<std::size_t>(size) * size);
    std::uint32_t state = seed;
    for (auto& texel : field) {
        state = state * 1664525u + 1013904223u;
        texel = (state >> 24) < 21 ? 255 : 0;
    }
    return field;
}

struct Comparison {
    double shownMean = 0, sourceMean = 0, psnr = 0;
};

// Compares the drawn square (rows read bottom-up) with the field box-filtered to the view's
// size, over the disc within 0.9 of its radius (the rim meets the background).
Comparison compare(const std::vector<std::uint8_t>& field, const std::vector<std::uint8_t>& rgba) {
    Comparison c;
    double squaredError = 0;
    long count = 0;
    for (int row = 0; row < ViewSize; ++row)
        for (int column = 0; column < ViewSize; ++column) {
            const double dx = column + 0.5 - ViewSize / 2.0, dy = row + 0.5 - ViewSize / 2.0;
            if (std::hypot(dx, dy) > 0.9 * ViewSize / 2.0)
                continue;
            double box = 0;
            for (int y = 0; y < Block; ++y)
                for (int x = 0; x < Block; ++x)
                    box += field[static_cast<std::size_t>(row * Block + y) * SourceSize + column * Block + x];
            box /= Block * Block;
            // The dome-master view shows the picture upright: its top row at the top.
            const std::size_t at = (static_cast<std::size_t>(ViewSize - 1 - row) * ViewSize + column) * 4;
            const double shown = rgba[at];
            c.shownMean += shown;
            c.sourceMean += box;
            squaredError += (shown - box) * (shown - box);
            ++count;
        }
    c.shownMean /= count;
    c.sourceMean /= count;
    c.psnr = 10.0 * std::log10(255.0 * 255.0 / std::max(squaredError / count, 1e-9));
    return c;
}

class Minification : public RendererFixture {};

TEST_F(Minification, AStarFieldShownSmallKeepsItsBrightnessAndMatchesABoxFilter) {
    const std::vector<std::uint8_t> field = starField();
    const std::string path = testFolder() + "/stars.png";
    writeImage(path, SourceSize, SourceSize, [&](int x, int y) {
        const std::uint8_t v = field[static_cast<std::size_t>(y) * SourceSize + x];
        return Rgb{v, v, v};
    });
    gl.resize(ViewSize, ViewSize);
    renderer->resize(ViewSize, ViewSize);
    renderer->setRenderMode(RenderMode::DomeMaster);
    ASSERT_TRUE(renderer->loadDomeMaster(path));

    for (const bool perPixel : {true, false}) {
        SCOPED_TRACE(perPixel ? "per-pixel sky" : "meshes");
        renderer->setPerPixelSky(perPixel);
        renderer->draw(ViewSize, ViewSize);
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(ViewSize) * ViewSize * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, ViewSize, ViewSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        const Comparison c = compare(field, rgba);
        EXPECT_NEAR(c.shownMean, c.sourceMean, 0.05 * c.sourceMean);
        // Sampled without averaging, single dots come and go: about 17 dB here.
        EXPECT_GT(c.psnr, 30.0) << "mean shown " << c.shownMean << ", box-filtered " << c.sourceMean;
    }
}

// The front face of a cube of star fields (each face its own) shown in the CubeFace view,
// one view pixel to 8 x 8 texels, against the face box-filtered to the view's size.
TEST_F(Minification, ACubeMapStillShownSmallKeepsItsBrightnessAndMatchesABoxFilter) {
    constexpr int Face = 1024;
    constexpr int View = 128;
    constexpr int FaceBlock = Face / View;
    const char* names[] = {"front", "back", "left", "right", "top", "bottom"};
    std::vector<std::uint8_t> front;
    for (int i = 0; i < 6; ++i) {
        const std::vector<std::uint8_t> field = starField(Face, 1000u + static_cast<std::uint32_t>(i));
        writeImage(testFolder() + "/starcube@" + names[i] + ".png", Face, Face, [&](int x, int y) {
            const std::uint8_t v = field[static_cast<std::size_t>(y) * Face + x];
            return Rgb{v, v, v};
        });
        if (i == 0)
            front = field;
    }
    gl.resize(View, View);
    renderer->resize(View, View);
    renderer->setRenderMode(RenderMode::CubeFace);
    renderer->setCubeFace(CubeFace::Front);
    ASSERT_TRUE(renderer->loadCubeMap(testFolder() + "/starcube@front.png"));

    for (const bool perPixel : {true, false}) {
        SCOPED_TRACE(perPixel ? "per-pixel sky" : "meshes");
        renderer->setPerPixelSky(perPixel);
        // Twice: an unchanged view is drawn the same way again.
        for (int draw = 0; draw < 2; ++draw)
            renderer->draw(View, View);
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(View) * View * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, View, View, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        double shownMean = 0, sourceMean = 0, squaredError = 0;
        long count = 0;
        // The face's upper half (below the horizon is not on the dome), away from its edges,
        // where the neighbouring faces blend in.
        for (int row = 2; row < View / 2 - 2; ++row)
            for (int column = 2; column < View - 2; ++column) {
                double box = 0;
                for (int y = 0; y < FaceBlock; ++y)
                    for (int x = 0; x < FaceBlock; ++x)
                        box += front[static_cast<std::size_t>(row * FaceBlock + y) * Face + column * FaceBlock + x];
                box /= FaceBlock * FaceBlock;
                const double shown = rgba[(static_cast<std::size_t>(View - 1 - row) * View + column) * 4];
                shownMean += shown;
                sourceMean += box;
                squaredError += (shown - box) * (shown - box);
                ++count;
            }
        shownMean /= count;
        sourceMean /= count;
        const double psnr = 10.0 * std::log10(255.0 * 255.0 / std::max(squaredError / count, 1e-9));
        EXPECT_NEAR(shownMean, sourceMean, 0.05 * sourceMean);
        EXPECT_GT(psnr, 30.0) << "mean shown " << shownMean << ", box-filtered " << sourceMean;
    }
}

} // namespace
