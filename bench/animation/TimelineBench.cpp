// Timeline playback cost: 100 objects with 10 float properties each, keyed every 10 frames
// over 1000 frames, played frame by frame. Reports microseconds per Timeline::update() and
// the ratio against running the very same key statements straight through luaL_dostring
// (the floor for applying keys as script statements). Goal: a ratio of at most 1.5.
#include "animation/GlobalTime.h"
#include "animation/Script.h"
#include "animation/Timeline.h"

#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;
using wexaAnimation::Timeline;

namespace {

constexpr int Objects = 100;
constexpr int Properties = 10;
constexpr int Frames = 1000;
constexpr int KeyEvery = 10;
constexpr int Rounds = 7;

void buildTimeline(Timeline* timeline, Script* script) {
    std::string tables = "Scene = {}\n";
    for (int o = 0; o < Objects; ++o)
        tables += "Scene.O" + std::to_string(o) + " = {}\n";
    script->eval(tables);
    timeline->clear();
    timeline->setFrameLength(Frames);
    for (int o = 0; o < Objects; ++o) {
        for (int p = 0; p < Properties; ++p) {
            timeline->addProperty("Scene.O" + std::to_string(o) + ".p" + std::to_string(p), "float", true);
            for (int f = 0; f <= Frames; f += KeyEvery) {
                char value[32];
                std::snprintf(value, sizeof value, "%g", std::sin(o * 0.37 + p * 1.3 + f * 0.01) * 100.0);
                timeline->addKey(f, value);
            }
        }
    }
}

struct Round {
    double timeline = 0.0; // seconds in Timeline::update()
    double baseline = 0.0; // seconds running the same statements with luaL_dostring
};

// Plays frames 1..Frames once, each frame's update() followed by its statements run
// directly, so that both see the same machine load.
Round playOnce(Timeline* timeline, lua_State* L, const std::vector<std::vector<std::string>>& statements) {
    timeline->setFrame(0);
    timeline->update();
    Round round;
    for (int f = 1; f <= Frames; ++f) {
        timeline->nextFrame();
        auto start = Clock::now();
        timeline->update();
        round.timeline += std::chrono::duration<double>(Clock::now() - start).count();
        start = Clock::now();
        for (const std::string& s : statements[static_cast<std::size_t>(f)])
            if (luaL_dostring(L, s.c_str()) != 0)
                lua_pop(L, 1);
        round.baseline += std::chrono::duration<double>(Clock::now() - start).count();
    }
    return round;
}

} // namespace

int main() {
    wexaAnimation::GlobalTime::instance()->setConstantInterval(true);
    Script* script = Script::instance();
    Timeline* timeline = Timeline::instance();
    buildTimeline(timeline, script);

    // The statements one playback evaluates, frame by frame.
    std::vector<std::vector<std::string>> statements(Frames + 1);
    int capturing = 0;
    script->setPreEvalHook(
        [&](const std::string& code) { statements[static_cast<std::size_t>(capturing)].push_back(code); });
    timeline->setFrame(0);
    timeline->update();
    for (int f = 1; f <= Frames; ++f) {
        capturing = f;
        timeline->nextFrame();
        timeline->update();
    }
    script->setPreEvalHook({});
    std::size_t count = 0;
    for (int f = 1; f <= Frames; ++f)
        count += statements[static_cast<std::size_t>(f)].size();

    lua_State* L = script->state();
    std::vector<Round> rounds;
    for (int round = 0; round < Rounds; ++round)
        rounds.push_back(playOnce(timeline, L, statements));
    std::sort(rounds.begin(), rounds.end(),
              [](const Round& a, const Round& b) { return a.timeline / a.baseline < b.timeline / b.baseline; });
    const Round& median = rounds[rounds.size() / 2];

    std::printf("timeline: %d objects x %d float properties, keys every %d frames, %d frames\n", Objects, Properties,
                KeyEvery, Frames);
    std::printf("statements per frame: %.1f\n", static_cast<double>(count) / Frames);
    std::printf("median of %d rounds, each frame's two measurements taken back to back:\n", Rounds);
    std::printf("Timeline::update():            %9.1f us per frame\n", median.timeline / Frames * 1e6);
    std::printf("baseline luaL_dostring:        %9.1f us per frame\n", median.baseline / Frames * 1e6);
    std::printf("ratio update / luaL_dostring:  %9.2f (goal <= 1.5)\n", median.timeline / median.baseline);
    return 0;
}
