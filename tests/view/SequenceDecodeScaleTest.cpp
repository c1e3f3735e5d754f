// The decode size of a playing JPEG sequence frame per layout, render mode, view size and zoom:
// the smallest of 1/1, 1/2, 1/4 and 1/8 that keeps at least one texel per screen pixel where
// the view is densest; whole while paused and where the view's projection is not known.
#include "view/SequenceDecodeScale.h"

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

} // namespace
