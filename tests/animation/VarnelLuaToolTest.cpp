// The varnel-lua tool as a user runs it: code and files in order, print to standard output,
// errors to standard error with exit code 1, and a timeline played headless with --frames.
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class Tool : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("varnel-lua-test-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    ToolRun launch(const std::vector<std::string>& args) {
        std::string command = shellQuote(VARNEL_LUA_PATH);
        for (const std::string& a : args)
            command += " " + shellQuote(a);
        return runTool(command, dir.string());
    }
    fs::path dir;
};

} // namespace

TEST_F(Tool, RunsCodeAndFilesThenPlaysTheTimelineHeadless) {
    const fs::path file = dir / "show.lua";
    std::ofstream(file) << "Scene = {Dome = {}}\n"
                           "Timeline:addProperty('Scene.Dome.tilt', 'float', true)\n"
                           "Timeline:addKey(0, '0', 2)\n"
                           "Timeline:addKey(10, '45', 2)\n"
                           "Timeline:addFrameScript(5, \"print('five ' .. Scene.Dome.tilt)\")\n"
                           "Timeline:addFrameScript(10, \"print('ten ' .. Scene.Dome.tilt)\")\n"
                           "Timeline:play()\n";
    const ToolRun r = launch({"-e", "print('hello')", file.string(), "--frames", "10", "-e", "print(GlobalTime.fps)"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Frame scripts run before the keys of their frame are applied.
    EXPECT_EQ(r.out, "hello\n30\nfive 18\nten 40.5\n");
    EXPECT_EQ(r.err.find("error"), std::string::npos) << r.err;
}

TEST_F(Tool, ErrorsGoToStandardErrorAndFailTheRun) {
    const ToolRun r = launch({"-e", "x = ", "-e", "print('still runs')", "-e", "error('__abort__ quietly')"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "still runs\n");
    EXPECT_NE(r.err.find("error: [string \"x = \"]:1:"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("__abort__ quietly"), std::string::npos) << r.err;

    const ToolRun missing = launch({(dir / "absent.lua").string()});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("absent.lua"), std::string::npos);

    EXPECT_EQ(launch({"--frames", "many"}).exitCode, 2);
    EXPECT_EQ(launch({"-e"}).exitCode, 2);
    EXPECT_EQ(launch({"--help"}).exitCode, 0);
}

TEST_F(Tool, FramesPlayOnTheClockThatIsCurrentAfterTheScripts) {
    // The scripts delete the clock the tool started with; --frames sets the constant interval
    // of the fresh one, which the ticks then read.
    const ToolRun r = launch({"-e", "Timeline:setFrameScript(3, \"print('three at ' .. GlobalTime.time)\")", "-e",
                              "Timeline:play(); GlobalTime:delete()", "--frames", "3"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "three at 0.1\n");
}
