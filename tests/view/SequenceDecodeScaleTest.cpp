// The decode size of a playing JPEG sequence frame per layout, render mode, view size and zoom:
// the smallest of 1/1, 1/2, 1/4 and 1/8 that keeps at least one texel per screen pixel where
// the view is densest; whole while paused and where the view's projection is not known.
#include "view/SequenceDecodeScale.h"

#include "animation/GlobalTime.h"
#include "animation/Player.h"
#include "tests/view/RendererFixture.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

namespace {

using wexaMedia::DecodeView;
using wexaMedia::SkyLayout;

TEST(SequenceDecodeScale, SmallestDecodeThatStillFillsTheView) {
    struct Case {
        const char* what;
        SkyLayout layout;
        unsigned width, height;
        DecodeView view;
        bool playing;
        int denominator;
    };
    const Case cases[] = {
        // A 4K dome master in the flat dome-master view: the disc is the view's shorter side.
        {"4K dome master, 800 x 640", SkyLayout::DomeMaster, 4096, 4096, {RenderMode::DomeMaster, 800, 640}, true, 4},
        {"4K dome master, 1920 x 1080",
         SkyLayout::DomeMaster,
         4096,
         4096,
         {RenderMode::DomeMaster, 1920, 1080},
         true,
         2},
        {"4K dome master, 400 x 300", SkyLayout::DomeMaster, 4096, 4096, {RenderMode::DomeMaster, 400, 300}, true, 8},
        {"exactly 1/4: 1024 texels on 1024 pixels",
         SkyLayout::DomeMaster,
         4096,
         4096,
         {RenderMode::DomeMaster, 1024, 1024},
         true,
         4},
        {"one pixel more than 1/4 gives",
         SkyLayout::DomeMaster,
         4096,
         4096,
         {RenderMode::DomeMaster, 1025, 1025},
         true,
         2},
        {"a picture smaller than the view",
         SkyLayout::DomeMaster,
         512,
         512,
         {RenderMode::DomeMaster, 800, 640},
         true,
         1},
        {"paused: whole", SkyLayout::DomeMaster, 4096, 4096, {RenderMode::DomeMaster, 800, 640}, false, 1},
        {"Sliced: projection unknown, whole",
         SkyLayout::DomeMaster,
         4096,
         4096,
         {RenderMode::Sliced, 800, 640},
         true,
         1},
        {"empty view", SkyLayout::DomeMaster, 4096, 4096, {RenderMode::DomeMaster, 0, 0}, true, 1},
        {"empty picture", SkyLayout::DomeMaster, 0, 0, {RenderMode::DomeMaster, 800, 640}, true, 1},
        // Camera: a perspective view is densest in its corners; a narrower zoom magnifies.
        {"camera, 60 degrees, 800 x 640",
         SkyLayout::DomeMaster,
         4096,
         4096,
         {RenderMode::Camera, 800, 640, 60.0f},
         true,
         1},
        {"camera, 60 degrees, 400 x 320",
         SkyLayout::DomeMaster,
         4096,
         4096,
         {RenderMode::Camera, 400, 320, 60.0f},
         true,
         2},
        {"camera, 20 degrees, 400 x 320",
         SkyLayout::DomeMaster,
         4096,
         4096,
         {RenderMode::Camera, 400, 320, 20.0f},
         true,
         1},
        {"camera, 100 degrees, 200 x 160",
         SkyLayout::DomeMaster,
         4096,
         4096,
         {RenderMode::Camera, 200, 160, 100.0f},
         true,
         4},
        // The unwrapped view of a full-sphere equirect: 2:1 over the view's width.
        {"equirect unwrapped, 800 x 640", SkyLayout::Equirect, 3840, 1920, {RenderMode::Panorama, 800, 640}, true, 4},
        {"equirect unwrapped, 800 x 300", SkyLayout::Equirect, 3840, 1920, {RenderMode::Panorama, 800, 300}, true, 4},
        {"equirect in the dome master, 800 x 640",
         SkyLayout::Equirect,
         3840,
         1920,
         {RenderMode::DomeMaster, 800, 640},
         true,
         1},
        {"equirect 8K in the dome master, 800 x 640",
         SkyLayout::Equirect,
         7680,
         3840,
         {RenderMode::DomeMaster, 800, 640},
         true,
         2},
        {"horizon band in the dome master",
         SkyLayout::Panorama,
         8192,
         1024,
         {RenderMode::DomeMaster, 400, 400},
         true,
         4},
        {"cube faces of 2048 on a 320-pixel face",
         SkyLayout::CubeMap,
         2048,
         2048,
         {RenderMode::CubeFace, 400, 320},
         true,
         2},
        {"cube faces of 2048 on a 640-pixel face",
         SkyLayout::CubeMap,
         2048,
         2048,
         {RenderMode::CubeFace, 640, 640},
         true,
         1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wexaMedia::sequenceDecodeScale(c.layout, c.width, c.height, c.view, c.playing), c.denominator)
            << c.what;
}

TEST(SequenceDecodeScale, DensitiesOfTheViewAndThePicture) {
    // The disc's rim: a 640-pixel disc has 320 pixels per radian there.
    EXPECT_NEAR(wexaMedia::densestPixelsPerDegree({RenderMode::DomeMaster, 800, 640}), 320.0 * 3.14159265 / 180.0,
                1e-6);
    // A 90-degree face is densest in its corners, three times its centre.
    EXPECT_NEAR(wexaMedia::densestPixelsPerDegree({RenderMode::CubeFace, 512, 512}), 3 * 256.0 * 3.14159265 / 180.0,
                1e-6);
    EXPECT_EQ(wexaMedia::densestPixelsPerDegree({RenderMode::Sliced, 800, 640}), 0.0);
    EXPECT_NEAR(wexaMedia::sparsestTexelsPerDegree(SkyLayout::DomeMaster, 3600, 3600), 20.0, 1e-9);
    EXPECT_NEAR(wexaMedia::sparsestTexelsPerDegree(SkyLayout::Equirect, 3600, 1800), 10.0, 1e-9);
    EXPECT_NEAR(wexaMedia::sparsestTexelsPerDegree(SkyLayout::Panorama, 3600, 450), 10.0, 1e-9);
    EXPECT_NEAR(wexaMedia::sparsestTexelsPerDegree(SkyLayout::Panorama, 3600, 180), 4.0, 1e-9);
}

// The renderer tells a playing JPEG sequence its view: in a 128-pixel dome-master view a
// 1024-pixel dome master plays decoded at an eighth (128 texels across the disc); paused, the
// frame is decoded whole; with adaptive decoding off it plays whole.
class AdaptiveDecoding : public viewtest::RendererFixture {};

TEST_F(AdaptiveDecoding, ThePlayingViewDecidesTheSizeAndAPausedFrameIsWhole) {
    const std::string folder = viewtest::testFolder() + "/adaptive";
    std::filesystem::create_directories(folder);
    for (int n = 1; n <= 6; ++n)
        viewtest::writeImage(folder + "/dm#000" + std::to_string(n) + ".jpg", 1024, 1024, [n](int, int) {
            return viewtest::Rgb{static_cast<std::uint8_t>(n * 40), 128, 64};
        });
    renderer->setRenderMode(RenderMode::DomeMaster);
    wexaAnimation::GlobalTime& clock = *wexaAnimation::GlobalTime::instance();
    clock.setConstantInterval(true);
    clock.setFps(30.0f);
    for (bool adaptive : {true, false}) {
        renderer->setAdaptiveDecoding(adaptive);
        ASSERT_TRUE(renderer->load(SkyLayout::DomeMaster, folder + "/dm#0001.jpg"));
        wexaAnimation::Player& player = *renderer->sky().player();
        player.play();
        unsigned smallest = 1024;
        for (int step = 0; step < 40; ++step) {
            clock.update();
            renderer->update();
            drawFrame();
            smallest = std::min(smallest, renderer->sky().source()->width());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(smallest, adaptive ? 128u : 1024u) << adaptive;
        player.pause();
        renderer->update();
        // The frame on screen, decoded small or as planes while playing, asks for its whole
        // interleaved decode to be drawn.
        EXPECT_TRUE(renderer->needsRedraw()) << adaptive;
        drawFrame();
        EXPECT_FALSE(renderer->needsRedraw()) << adaptive;
        EXPECT_EQ(renderer->sky().source()->width(), 1024u) << adaptive;
        EXPECT_EQ(renderer->sky().source()->height(), 1024u) << adaptive;
    }
    clock.setConstantInterval(false);
}

// Playing, colour JPEG frames come as their Y, Cb and Cr planes and the sky program converts
// them: the picture matches the interleaved frame shown once paused, within the rounding of
// the two conversions. With the meshes chosen, frames stay interleaved.
TEST_F(AdaptiveDecoding, PlayingFramesDrawnFromTheirPlanesMatchTheInterleavedPicture) {
    const std::string folder = viewtest::testFolder() + "/planes";
    std::filesystem::create_directories(folder);
    for (int n = 1; n <= 6; ++n)
        viewtest::writeImage(folder + "/pl#000" + std::to_string(n) + ".jpg", 256, 256, [](int x, int y) {
            return viewtest::Rgb{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                 static_cast<std::uint8_t>(255 - (x + y) / 2)};
        });
    renderer->setRenderMode(RenderMode::DomeMaster);
    renderer->setAdaptiveDecoding(false);
    wexaAnimation::GlobalTime& clock = *wexaAnimation::GlobalTime::instance();
    clock.setConstantInterval(true);
    clock.setFps(30.0f);
    const auto readAll = [&] {
        std::vector<EglOffscreen::Rgba> pixels;
        for (int y = 0; y < gl.height(); ++y)
            for (int x = 0; x < gl.width(); ++x)
                pixels.push_back(gl.pixelFromTop(x, y));
        return pixels;
    };
    for (bool perPixel : {true, false}) {
        renderer->setPerPixelSky(perPixel);
        ASSERT_TRUE(renderer->load(SkyLayout::DomeMaster, folder + "/pl#0001.jpg"));
        wexaAnimation::Player& player = *renderer->sky().player();
        player.play();
        bool sawPlanes = false;
        std::vector<EglOffscreen::Rgba> playing;
        for (int step = 0; step < 40 && !sawPlanes; ++step) {
            clock.update();
            renderer->update();
            drawFrame();
            if (renderer->sky().source()->planesBound()) {
                sawPlanes = true;
                playing = readAll();
                EXPECT_EQ(renderer->sky().source()->width(), 256u);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(sawPlanes, perPixel);
        player.pause();
        renderer->update();
        drawFrame();
        EXPECT_FALSE(renderer->sky().source()->planesBound());
        if (!perPixel)
            continue;
        const std::vector<EglOffscreen::Rgba> paused = readAll();
        long sum = 0;
        int largest = 0;
        for (size_t i = 0; i < paused.size(); ++i)
            for (int k = 0; k < 3; ++k) {
                const int d = std::abs(int(paused[i][k]) - int(playing[i][k]));
                sum += d;
                largest = std::max(largest, d);
            }
        EXPECT_LE(double(sum) / (paused.size() * 3), 1.5);
        EXPECT_LE(largest, 12);
    }
    renderer->setPerPixelSky(true);
    clock.setConstantInterval(false);
}

} // namespace
