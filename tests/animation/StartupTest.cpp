// First use of the animation singletons in a fresh process, and the state manager on its own.
// CTest runs every test in a process of its own.
#include "animation/AnimationTick.h"
#include "animation/Fiber.h"
#include "animation/GlobalTime.h"
#include "animation/Player.h"
#include "animation/Script.h"
#include "animation/StateContainer.h"
#include "animation/StateManager.h"
#include "animation/Timeline.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
std::string global(const char* expression) {
    lua_State* L = Script::instance()->state();
    const std::string code = std::string("return tostring(") + expression + ")";
    luaL_dostring(L, code.c_str());
    std::string result = lua_tostring(L, -1);
    lua_pop(L, 1);
    return result;
}
} // namespace

// Must run first in this process: nothing exists before the clock's first use. The clock, a
// play head on it and the tick (what media and the renderer use) start no script engine; the
// engine, once started, finds that clock and has the tick create and step the timeline.
TEST(Startup, TheClockStartsNoScriptEngine) {
    ASSERT_EQ(Script::existing(), nullptr);
    ASSERT_EQ(StateManager::existing(), nullptr);
    ASSERT_EQ(wexaAnimation::Timeline::existing(), nullptr);
    wexaAnimation::GlobalTime* clock = wexaAnimation::GlobalTime::instance();
    clock->setConstantInterval(true);
    clock->setFps(25.0f);
    wexaAnimation::Player sequence;
    sequence.setFrameMode(true);
    sequence.setFrameRate(25.0);
    sequence.setFrameLength(10);
    sequence.play();
    for (int i = 0; i < 5; ++i) {
        wexaAnimation::animationTick();
        sequence.update();
    }
    EXPECT_EQ(sequence.getFrame(), 5);
    EXPECT_EQ(Script::existing(), nullptr);
    EXPECT_EQ(StateManager::existing(), nullptr);
    EXPECT_EQ(wexaAnimation::Timeline::existing(), nullptr); // no engine: the tick has no timeline
    {
        // State text runs in the script engine; a state manager does not start one itself.
        StateManager early;
        early.set("early = true");
        EXPECT_EQ(Script::existing(), nullptr);
    }

    Script* script = Script::instance();
    ASSERT_EQ(Script::existing(), script);
    ASSERT_NE(StateManager::existing(), nullptr);
    EXPECT_EQ(wexaAnimation::GlobalTime::instance(), clock); // the engine made no clock of its own
    EXPECT_EQ(global("GlobalTime == wexaAnimation.GlobalTime:instance()"), "true");
    EXPECT_EQ(global("GlobalTime.fps"), "25");
    EXPECT_EQ(global("State == StateManager:instance()"), "true");
    EXPECT_EQ(global("early"), "nil");
    EXPECT_EQ(wexaAnimation::Timeline::existing(), nullptr);
    wexaAnimation::animationTick(); // the first tick with an engine creates the timeline
    ASSERT_NE(wexaAnimation::Timeline::existing(), nullptr);
    EXPECT_EQ(global("Timeline == wexaAnimation.Timeline:instance()"), "true");
    EXPECT_EQ(global("Timeline.frameLength .. ' ' .. tostring(Timeline.loop) .. ' ' .. Timeline.frameRate"),
              "150 false 30");
    EXPECT_EQ(wexaAnimation::Timeline::instance()->serialize(), "Timeline:clear();\n");
    // From now on the tick steps the timeline: a frame script runs on the tick after the move.
    EXPECT_EQ(script->eval("Timeline:setFrameScript(2, 'ticked = Timeline.frame'); Timeline:nextFrame(); "
                           "Timeline:nextFrame()"),
              "");
    EXPECT_EQ(global("ticked"), "nil");
    wexaAnimation::animationTick();
    EXPECT_EQ(global("ticked"), "2");
}

TEST(Startup, DeletingAnInstanceFromScriptMakesTheNextUseCreateAFreshOne) {
    wexaAnimation::GlobalTime::instance();
    Script* script = Script::instance();
    EXPECT_EQ(script->eval("GlobalTime:setFps(12); GlobalTime:delete()"), "");
    wexaAnimation::GlobalTime* fresh = wexaAnimation::GlobalTime::instance();
    EXPECT_FLOAT_EQ(fresh->getFps(), 30.0f);
    EXPECT_EQ(global("GlobalTime == wexaAnimation.GlobalTime:instance()"), "true");
    // A clock made by script with new becomes the one everybody reads.
    EXPECT_EQ(script->eval("local c = wexaAnimation.GlobalTime:new(); c.fps = 50"), "");
    EXPECT_FLOAT_EQ(wexaAnimation::GlobalTime::instance()->getFps(), 50.0f);
    EXPECT_EQ(script->eval("GlobalTime:delete()"), "");
}

namespace {
struct TempFolder {
    TempFolder() : path(fs::temp_directory_path() / ("varnel-state-" + std::to_string(::getpid()))) {
        fs::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
} // namespace

namespace {
class NamedContainer : public StateContainer {
public:
    explicit NamedContainer(std::string state) : state_(std::move(state)) {}
    std::string getClassName() const override { return "Named"; }
    std::string getState() const override { return state_; }

private:
    std::string state_;
};
} // namespace

TEST(StateManagerAlone, CollectsStoresAndRestores) {
    StateManager manager; // a fresh manager: containers of this test die with it
    EXPECT_EQ(manager.get(), "");
    manager.store();
    EXPECT_FALSE(manager.canRestore());

    StateContainer base;
    EXPECT_EQ(base.getClassName(), "undefined");
    NamedContainer a("restored = (restored or 0) + 1;\n"), b("percent = '100%';\n");
    manager.registerContainer(&base);
    manager.registerContainer(nullptr);
    manager.registerContainer(&a);
    manager.registerContainer(&b);
    EXPECT_EQ(manager.getNumContainers(), 3);
    EXPECT_EQ(manager.get(), "restored = (restored or 0) + 1;\npercent = '100%';\n");
    manager.store();
    EXPECT_TRUE(manager.canRestore());
    Script::instance(); // state text runs in the script engine
    manager.restore();
    manager.restore();
    lua_State* L = Script::instance()->state();
    luaL_dostring(L, "return restored");
    EXPECT_EQ(lua_tonumber(L, -1), 2);
    lua_pop(L, 1);

    TempFolder folder;
    const fs::path before = fs::current_path();
    fs::current_path(folder.path);
    EXPECT_FALSE(manager.storeAsInit()); // no "state" folder yet
    fs::create_directory("state");
    EXPECT_TRUE(manager.storeAsInit());
    EXPECT_EQ(readFile("state/init.lua"), manager.get());
    manager.resetInit();
    EXPECT_TRUE(fs::exists("state/init.lua"));
    EXPECT_EQ(fs::file_size("state/init.lua"), 0u);
    fs::current_path(before);
}
