// The renderer with a LightWave scene shown instead of the sky: loads empty the scene, the
// play operations and the tick act on it, it is drawn in the Camera, Sliced and cube-face
// views but not on the flat dome master; and the Sliced view without correction files,
// which draws the Camera picture (a translucent sky once, not twice).
#include "tests/view/RendererFixture.h"
#include "util/SystemClock.h"

#include <OpenImageIO/imageio.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace viewtest {
namespace {

// A scene item: a flat square of one colour in front of the dome's front (-Z), a third of
// the way out; it keeps the times it is given.
class SquareItem : public wexaMedia::LWSceneItem {
public:
    SquareItem(Rgb colour, std::vector<double>& times) : colour_(colour), times_(times) {}
    void setTime(double seconds) override { times_.push_back(seconds); }
    void draw() override {
        glColor3ub(colour_[0], colour_[1], colour_[2]);
        glBegin(GL_QUADS);
        glVertex3f(-0.1f, -0.1f, -0.33f);
        glVertex3f(0.1f, -0.1f, -0.33f);
        glVertex3f(0.1f, 0.1f, -0.33f);
        glVertex3f(-0.1f, 0.1f, -0.33f);
        glEnd();
    }

private:
    Rgb colour_;
    std::vector<double>& times_;
};

class DomeRendererScene : public RendererFixture {
protected:
    void SetUp() override {
        RendererFixture::SetUp();
        renderer->setBackgroundColor(0, 0, 1);
        renderer->setBackgroundAlpha(1);
    }
    // Puts a 10-second, 25-frames-per-second scene with one cyan square in the holder and
    // shows it.
    void showScene() {
        auto record = std::make_unique<wexaMedia::LWSceneRecord>();
        record->framesPerSecond = 25.0;
        renderer->scene().setScene(std::move(record), "show.lws", 10.0);
        renderer->scene().addItem(std::make_unique<SquareItem>(Cyan, times));
        renderer->setShowSky(false);
    }
    std::vector<double> times;
};

TEST_F(DomeRendererScene, ALoadEmptiesTheSceneAndShowsTheSky) {
    showScene();
    EXPECT_EQ(renderer->fileName(), "show.lws");
    EXPECT_EQ(renderer->sourceKind(), wexaMedia::SourceKind::None);
    ASSERT_TRUE(renderer->loadDomeMaster(writeDomeMaster()));
    EXPECT_TRUE(renderer->showSky());
    EXPECT_FALSE(renderer->scene().isLoaded());
    EXPECT_EQ(renderer->scene().itemCount(), 0u);
    EXPECT_EQ(renderer->sourceKind(), wexaMedia::SourceKind::DomeMasterImage);

    showScene();
    EXPECT_FALSE(renderer->loadDomeMaster(testFolder() + "/missing.png"));
    EXPECT_TRUE(renderer->showSky()) << "a failed load shows the (empty) sky too";
    EXPECT_FALSE(renderer->scene().isLoaded());
}

TEST_F(DomeRendererScene, PlayOperationsActOnTheShownScene) {
    showScene();
    DomeRenderer& r = *renderer;
    EXPECT_DOUBLE_EQ(r.duration(), 10.0);
    r.play();
    EXPECT_TRUE(r.scene().isPlaying());
    EXPECT_TRUE(r.isPlaying());
    EXPECT_TRUE(r.isPlayerPlaying());
    r.pause();
    EXPECT_FALSE(r.isPlaying());
    r.seek(4.0);
    EXPECT_DOUBLE_EQ(r.currentTime(), 4.0);
    ASSERT_FALSE(times.empty());
    EXPECT_DOUBLE_EQ(times.back(), 4.0);
    r.step();
    EXPECT_DOUBLE_EQ(r.currentTime(), 4.04);
    r.setLoop(true);
    r.seek(12.5);
    EXPECT_DOUBLE_EQ(r.currentTime(), 2.5);
    r.goToStart();
    EXPECT_DOUBLE_EQ(r.currentTime(), 0.0);

    // With the sky shown (and nothing loaded) the same operations leave the scene alone.
    r.setShowSky(true);
    r.seek(3.0);
    r.play();
    EXPECT_DOUBLE_EQ(r.scene().time(), 0.0);
    EXPECT_FALSE(r.scene().isPlaying());
    EXPECT_FALSE(r.isPlaying());
    EXPECT_DOUBLE_EQ(r.currentTime(), 0.0);
    EXPECT_DOUBLE_EQ(r.duration(), 0.0);
}

TEST_F(DomeRendererScene, TheTickAdvancesAPlayingSceneByTheClockAlsoAcrossItsWrap) {
    showScene();
    DomeRenderer& r = *renderer;
    struct Case {
        const char* what;
        std::uint32_t clockBefore; // the clock reading when play is pressed
        std::uint32_t step;        // how far the clock is moved before the tick
    };
    const Case cases[] = {
        {"a quarter second", 1000000u, 250u},
        {"across the wrap of the clock", 0xFFFFFF00u, 300u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        r.goToStart();
        wexaUtil::setClockOffsetForTesting(0);
        const std::uint32_t offset = c.clockBefore - wexaUtil::clockMilliseconds();
        wexaUtil::setClockOffsetForTesting(offset);
        r.play();
        wexaUtil::setClockOffsetForTesting(offset + c.step);
        r.update();
        // Real time passes as well, but never seconds.
        EXPECT_GE(r.currentTime(), c.step * 0.001);
        EXPECT_LT(r.currentTime(), c.step * 0.001 + 5.0);
        r.pause();
        const double paused = r.currentTime();
        wexaUtil::setClockOffsetForTesting(offset + 2 * c.step);
        r.update();
        EXPECT_DOUBLE_EQ(r.currentTime(), paused) << "a paused scene stays";
    }
    wexaUtil::setClockOffsetForTesting(0);
}

TEST_F(DomeRendererScene, TheSceneIsDrawnInsteadOfTheSkyExceptOnTheFlatDomeMaster) {
    ASSERT_TRUE(renderer->loadDomeMaster(writeDomeMaster()));
    showScene();
    renderer->setCameraAngles(0, 0, 60);
    struct Case {
        RenderMode mode;
        Rgb centre;
    };
    const Case cases[] = {
        {RenderMode::Camera, Cyan},
        {RenderMode::Sliced, Cyan},
        {RenderMode::CubeFace, Cyan},
        {RenderMode::DomeMaster, Blue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        renderer->setRenderMode(c.mode);
        renderer->setCubeFace(CubeFace::Front);
        drawFrame();
        EXPECT_TRUE(near(centre(), c.centre)) << describe(centre());
        EXPECT_TRUE(near(gl.pixel(3, 3), Blue)) << "the background around it: " << describe(gl.pixel(3, 3));
    }
}

TEST_F(DomeRendererScene, WithoutCorrectionFilesTheSlicedViewIsTheCameraPictureOfATranslucentSky) {
    // Half-transparent red everywhere over the blue background.
    const std::string path = testFolder() + "/halfred.png";
    {
        std::vector<std::uint8_t> pixels(64 * 64 * 4);
        for (size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = 255;
            pixels[i + 3] = 128;
        }
        auto out = OIIO::ImageOutput::create(path);
        ASSERT_TRUE(out);
        ASSERT_TRUE(out->open(path, OIIO::ImageSpec(64, 64, 4, OIIO::TypeDesc::UINT8)));
        ASSERT_TRUE(out->write_image(OIIO::TypeDesc::UINT8, pixels.data()));
        out->close();
    }
    renderer->setProgramFolder(testFolder());
    ASSERT_TRUE(renderer->loadDomeMaster(path));
    ASSERT_TRUE(renderer->sky().hasAlpha());
    renderer->setRenderMode(RenderMode::Camera);
    drawFrame();
    const EglOffscreen::Rgba camera = centre();
    EXPECT_NEAR(camera[0], 128, 4);
    EXPECT_NEAR(camera[2], 127, 4);
    renderer->setRenderMode(RenderMode::Sliced);
    drawFrame();
    EXPECT_TRUE(renderer->correction().isReady());
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(centre()[i], camera[i], 2) << describe(centre());
}

} // namespace
} // namespace viewtest
