// The scene holder: its time rule with and without loop, the frame step, the camera list,
// the stereo eye offset under each STEREO value, and clearing; drawn in a real GL context.
#include "media/LWScene.h"
#include "tests/support/EglOffscreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

namespace {

using wexaMedia::LWScene;

// What the holder did to its items: the times handed over and, per draw, the sideways
// translation of the model-view matrix the item was drawn under.
struct ItemLog {
    // Each time the holder passes to this item, in call order; the time-rule test empties it after
    // setting the start time, so only the call under test is counted.
    std::vector<double> times;
    // Element 12 of the column-major model-view matrix read at draw time, which is its x
    // translation.
    std::vector<float> drawnAtX;
    // Sine of the turn about the vertical axis the item was drawn under.
    std::vector<float> turnSine;
    // Counts destructor runs; the clear test gives two items the same log, so it expects 2.
    int destroyed = 0;
};

// A scene item that records what it receives.
class LoggedItem : public wexaMedia::LWSceneItem {
public:
    explicit LoggedItem(ItemLog& log) : log_(log) {}
    ~LoggedItem() override { ++log_.destroyed; }
    void setTime(double seconds) override { log_.times.push_back(seconds); }
    // Reads the model-view matrix current while the holder draws this item, so the test sees the
    // offsets and turns the holder applied, not the caller's matrix alone.
    void draw() override {
        float m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        log_.drawnAtX.push_back(m[12]);
        // In column-major order element 8 is row 0 of the third column; for a turn of angle a
        // about +Y that entry is sin a.
        log_.turnSine.push_back(m[8]);
    }

private:
    ItemLog& log_;
};

void loadScene(LWScene& scene, double duration, double fps = 25.0) {
    auto record = std::make_unique<wexaMedia::LWSceneRecord>();
    record->framesPerSecond = fps;
    scene.setScene(std::move(record), "show.lws", duration);
}

// Sets STEREO (or removes it) for the holder made in its lifetime, and restores it.
class StereoVariable {
public:
    // Keeps any earlier STEREO value, so the destructor can put it back; a null value removes the
    // variable instead of setting it.
    explicit StereoVariable(const char* value) {
        if (const char* old = std::getenv("STEREO"))
            saved_ = std::make_unique<std::string>(old);
        if (value)
            ::setenv("STEREO", value, 1);
        else
            ::unsetenv("STEREO");
    }
    // Restoring after each case keeps one case's STEREO from reaching the holder made in the next.
    ~StereoVariable() {
        if (saved_)
            ::setenv("STEREO", saved_->c_str(), 1);
        else
            ::unsetenv("STEREO");
    }

private:
    std::unique_ptr<std::string> saved_;
};

TEST(LWSceneTest, EmptyAfterConstruction) {
    LWScene scene;
    EXPECT_FALSE(scene.isLoaded());
    EXPECT_EQ(scene.camera(), 0);
    EXPECT_EQ(scene.cameraCount(), 0);
    EXPECT_DOUBLE_EQ(scene.time(), 0.0);
    EXPECT_DOUBLE_EQ(scene.duration(), 0.0);
    EXPECT_FALSE(scene.isPlaying());
    EXPECT_FALSE(scene.loop());
    // Stereo starts on, but the separation is 0, so a new holder draws with no eye offset.
    EXPECT_TRUE(scene.stereo());
    EXPECT_FLOAT_EQ(scene.eyeSeparation(), 0.0f);
    EXPECT_TRUE(scene.fileName().empty());
}

TEST(LWSceneTest, SetTimeKeepsTheTimeWithinTheScene) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        double duration;
        bool loop;
        double start; // the time before
        double set;
        double expected;
        bool itemsTold; // whether the items receive the new time
    };
    // Worked numbers: 23.5 s in a 10 s scene with loop is 23.5 - 2 × 10 = 3.5; without loop it
    // clamps to 10. The loop case at exactly 10 starts from 2, so the wrap to 0 is a change and
    // the items are told. With duration 0 the time stays at its earlier 0, and no item is told.
    const Case cases[] = {
        {"inside the scene", 10, false, 0, 4.25, 4.25, true},
        {"past the end with loop wraps", 10, true, 0, 23.5, 3.5, true},
        {"past the end without loop stops at the end", 10, false, 0, 23.5, 10, true},
        {"exactly the end with loop is the start", 10, true, 2, 10, 0, true},
        {"exactly the end without loop is the end", 10, false, 0, 10, 10, true},
        {"duration 0: every time is 0", 0, false, 0, 5, 0, false},
        {"duration 0 with loop: 0 as well", 0, true, 0, 123.25, 0, false},
        {"the same time again tells no item", 10, false, 4, 4, 4, false},
        {"before the start is the start", 10, true, 3, -2, 0, true},
        {"not a number is the start", 10, false, 3, std::nan(""), 0, true},
        {"endless without loop is the end", 10, false, 0, inf, 10, true},
        {"endless with loop stops at the end", 10, true, 0, inf, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LWScene scene;
        ItemLog log;
        loadScene(scene, c.duration);
        scene.addItem(std::make_unique<LoggedItem>(log));
        scene.setLoop(c.loop);
        // The start time is set first and the log cleared after it, so the "same time again" case,
        // where start equals set, can show that an unchanged time tells no item.
        scene.setTime(c.start);
        log.times.clear();
        scene.setTime(c.set);
        EXPECT_DOUBLE_EQ(scene.time(), c.expected);
        if (c.itemsTold) {
            ASSERT_EQ(log.times.size(), 1u);
            EXPECT_DOUBLE_EQ(log.times[0], c.expected);
        } else {
            EXPECT_TRUE(log.times.empty());
        }
    }
}

TEST(LWSceneTest, NextFrameStepsByTheScenesFrameRate) {
    LWScene empty;
    empty.nextFrame();
    EXPECT_DOUBLE_EQ(empty.time(), 0.0) << "no scene, no step";

    LWScene scene;
    loadScene(scene, 1.0, 25.0);
    scene.nextFrame();
    scene.nextFrame();
    // Two steps at 25 frames a second are 2 × 1/25 = 0.08; the sum of two doubles is compared
    // within a tolerance rather than exactly.
    EXPECT_NEAR(scene.time(), 0.08, 1e-12);
    // From 0.99 one step would reach 1.03, past the 1.0 s length, so the time is held at the end.
    scene.setTime(0.99);
    scene.nextFrame();
    EXPECT_DOUBLE_EQ(scene.time(), 1.0) << "stops at the end without loop";

    LWScene still;
    loadScene(still, 10.0, 0.0);
    still.nextFrame();
    EXPECT_DOUBLE_EQ(still.time(), 0.0) << "a scene without a frame rate does not step";
}

TEST(LWSceneTest, CameraNamesByIndex) {
    LWScene scene;
    scene.addCamera("Camera");
    scene.addCamera("Dome Cam");
    EXPECT_EQ(scene.cameraCount(), 2);
    EXPECT_EQ(scene.cameraName(0), "Camera");
    EXPECT_EQ(scene.cameraName(1), "Dome Cam");
    // Indices outside 0..count-1, on either side, give an empty name.
    EXPECT_EQ(scene.cameraName(2), "");
    EXPECT_EQ(scene.cameraName(-1), "");
    scene.setCamera(1);
    EXPECT_EQ(scene.camera(), 1);
}

TEST(LWSceneTest, StereoOffsetFollowsTheEyeOfTheStereoVariable) {
    EglOffscreen gl(8, 8);
    ASSERT_TRUE(gl.ok());
    struct Case {
        const char* what;
        const char* stereoVariable; // null: not set
        bool stereo;
        float separation;
        float expectedX;
    };
    // Only the exact value "l" picks the left eye, which negates the offset. The caller's
    // translation of 1 is kept under it, so "l" with 0.25 draws at 1 - 0.25 = 0.75.
    const Case cases[] = {
        {"not set: right eye", nullptr, true, 0.25f, 0.25f},
        {"l: left eye, the other way", "l", true, 0.25f, -0.25f},
        {"r: right eye", "r", true, 0.25f, 0.25f},
        {"left is not l", "left", true, 0.25f, 0.25f},
        {"L is not l", "L", true, 0.25f, 0.25f},
        {"empty value", "", true, 0.25f, 0.25f},
        {"stereo off: no offset", "l", false, 0.25f, 0.0f},
        {"stereo off, right eye: no offset", nullptr, false, 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StereoVariable variable(c.stereoVariable);
        LWScene scene;
        ItemLog first, second;
        scene.addItem(std::make_unique<LoggedItem>(first));
        scene.addItem(std::make_unique<LoggedItem>(second));
        scene.setStereo(c.stereo);
        scene.setEyeSeparation(c.separation);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(1.0f, 0.0f, 0.0f);
        scene.draw();
        ASSERT_EQ(first.drawnAtX.size(), 1u);
        ASSERT_EQ(second.drawnAtX.size(), 1u);
        EXPECT_FLOAT_EQ(first.drawnAtX[0], 1.0f + c.expectedX);
        // Both items get the same x, so the eye offset is applied once for the whole draw and does
        // not add up from one item to the next.
        EXPECT_FLOAT_EQ(second.drawnAtX[0], 1.0f + c.expectedX);
        float m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        EXPECT_FLOAT_EQ(m[12], 1.0f) << "the matrix is restored after drawing";
    }
}

TEST(LWSceneTest, VergenceTurnsEachEyeInwardAboutItself) {
    EglOffscreen gl(8, 8);
    ASSERT_TRUE(gl.ok());
    struct Case {
        const char* what;
        const char* stereoVariable;
        bool stereo;
        float vergence;
        float expectedTurn; // degrees about +Y
    };
    const Case cases[] = {
        {"right eye turns the scene one way", nullptr, true, 10.0f, 10.0f},
        {"left eye the other way", "l", true, 10.0f, -10.0f},
        {"no vergence: no turn", nullptr, true, 0.0f, 0.0f},
        {"stereo off: no turn", nullptr, false, 10.0f, 0.0f},
    };
    // The separation is held fixed, so the position check below depends only on the eye and the
    // turn.
    const float separation = 0.2f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StereoVariable variable(c.stereoVariable);
        LWScene scene;
        ItemLog log;
        scene.addItem(std::make_unique<LoggedItem>(log));
        scene.setStereo(c.stereo);
        scene.setEyeSeparation(separation);
        scene.setStereoVergence(c.vergence);
        EXPECT_FLOAT_EQ(scene.stereoVergence(), c.vergence);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        scene.draw();
        ASSERT_EQ(log.turnSine.size(), 1u);
        // Degrees to radians. The right eye at 10° expects a sine of about 0.1736, the left eye
        // about -0.1736, and no vergence or stereo off expects 0.
        const float turn = c.expectedTurn * static_cast<float>(M_PI) / 180.0f;
        EXPECT_NEAR(log.turnSine[0], std::sin(turn), 1e-6f);
        // The shift is made before the turn: the eye stays where the separation puts it.
        const float shift = c.stereo ? separation * scene.eyeSign() : 0.0f;
        // The shift comes out turned in the combined matrix, so x is shift × cos(turn): 0.2 × cos
        // 10° ≈ 0.197 for the right eye. Its sign follows eyeSign(), and with no turn x is the
        // plain shift.
        EXPECT_NEAR(log.drawnAtX[0], shift * std::cos(turn), 1e-6f);
    }
}

TEST(LWSceneTest, ClearDestroysEverythingAndLeavesTheHolderEmpty) {
    LWScene scene;
    ItemLog log;
    loadScene(scene, 10.0);
    scene.addItem(std::make_unique<LoggedItem>(log));
    scene.addItem(std::make_unique<LoggedItem>(log));
    scene.addCamera("Camera");
    scene.setCamera(0);
    scene.setLoop(true);
    scene.setEyeSeparation(0.1f);
    scene.setStereoVergence(2.0f);
    scene.setTime(4.0);
    scene.play();

    // Clearing must destroy both items, as well as reset the scene, cameras, time and playing
    // state.
    scene.clear();
    EXPECT_EQ(log.destroyed, 2);
    EXPECT_FALSE(scene.isLoaded());
    EXPECT_EQ(scene.itemCount(), 0u);
    EXPECT_EQ(scene.cameraCount(), 0);
    EXPECT_DOUBLE_EQ(scene.time(), 0.0);
    EXPECT_DOUBLE_EQ(scene.duration(), 0.0);
    EXPECT_FALSE(scene.isPlaying());
    EXPECT_TRUE(scene.fileName().empty());
    // Loop, separation and vergence were set before the clear and are expected to survive it.
    EXPECT_TRUE(scene.loop()) << "the play settings stay";
    EXPECT_FLOAT_EQ(scene.eyeSeparation(), 0.1f);
    EXPECT_FLOAT_EQ(scene.stereoVergence(), 2.0f);
    scene.setTime(3.0);
    // After the clear the duration is 0, so the duration-0 rule of the time test keeps any set
    // time at 0.
    EXPECT_DOUBLE_EQ(scene.time(), 0.0) << "an empty holder has no length";
}

} // namespace
