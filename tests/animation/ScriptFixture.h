#pragma once
// Shared fixture of the script tests: the one engine of the test process, with the echo
// hook captured and every hook and flag reset after each test.
#include "animation/GlobalTime.h"
#include "animation/Script.h"
#include "animation/StateManager.h"
#include "animation/Timeline.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

class ScriptFixture : public ::testing::Test {
protected:
    void SetUp() override {
        clock = wexaAnimation::GlobalTime::instance();
        script = Script::instance();
        timeline = wexaAnimation::Timeline::instance();
        script->setEchoHook([this](const std::string& text) { echoed.push_back(text); });
        timeline->clear();
        // Objects outlive clear(): start every test from the bare root and Scene.
        for (wexaAnimation::Object* parent : {timeline->root(), timeline->root()->child("Scene")}) {
            for (std::size_t i = parent->children().size(); i-- > 0;)
                if (parent->children()[i]->isPersistent())
                    timeline->removeObject(parent->children()[i]->fullName());
        }
        timeline->setFrameRate(30.0);
        timeline->setFrameLength(150);
        timeline->setLoop(false);
        clock->setConstantInterval(true);
        clock->setFps(30.0f);
        clock->setTime(0.0);
    }
    void TearDown() override {
        script->setEchoHook({});
        script->setPreEvalHook({});
        script->setPostEvalHook({});
        script->setSyncHook({});
        script->setWaitHook({});
        script->setRecordTransform({});
        script->setSyncTransform({});
        script->setNoRecord(false);
        script->setEcho(false);
        StateManager::instance()->setLocked(false);
        timeline->clear();
        clock->setConstantInterval(false);
    }

    // Runs code that must succeed.
    void run(const std::string& code) {
        const std::string error = script->eval(code);
        ASSERT_EQ(error, "") << code;
    }
    // The value of a global expression, through tostring.
    std::string value(const std::string& expression) {
        lua_State* L = script->state();
        const std::string code = "return tostring(" + expression + ")";
        if (luaL_dostring(L, code.c_str()) != 0) {
            std::string message = lua_tostring(L, -1);
            lua_pop(L, 1);
            return "<error " + message + ">";
        }
        std::string result = lua_tostring(L, -1);
        lua_pop(L, 1);
        return result;
    }

    wexaAnimation::GlobalTime* clock = nullptr;
    Script* script = nullptr;
    wexaAnimation::Timeline* timeline = nullptr;
    std::vector<std::string> echoed;
};
