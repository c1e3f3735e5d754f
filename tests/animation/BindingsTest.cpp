// The script-visible API: overload order, the fixed error texts, variables with their type
// checks, and the results that carry string arguments back.
#include "tests/animation/ScriptFixture.h"

#include "animation/StateContainer.h"

using Bindings = ScriptFixture;

TEST_F(Bindings, OverloadsTryTheLaterFormFirst) {
    run("Timeline:addLabel(42, 'intro'); Timeline:jumpTo(7); a = Timeline.frame; "
        "ok, label = Timeline:jumpTo('intro'); b = Timeline.frame");
    EXPECT_EQ(value("a .. ' ' .. b .. ' ' .. tostring(ok) .. ' ' .. label"), "7 42 true intro");
    const std::string error = script->eval("Timeline:jumpTo(true)");
    EXPECT_NE(error.find("error in function 'jumpTo'.\n     argument #2 is 'boolean'; 'string' expected."),
              std::string::npos)
        << error;

    run("Timeline:addProperty('Scene.A.x', 'float', true); Timeline:enableProperty('Scene.A.x', false)");
    EXPECT_FALSE(timeline->selectProperty("Scene.A.x")->isEnabled());
    run("Timeline:enableProperty(true)");
    EXPECT_TRUE(timeline->selectProperty("Scene.A.x")->isEnabled());

    run("Timeline:addProperty('Scene.A.y', 'int', true)");
    run("Timeline:addKey(3, '5')");                 // the selected property, its type's default mode
    run("Timeline:addKey('Scene.A.x', 4, '6', 2)"); // selects Scene.A.x first
    run("Timeline:addKey(8, 1.5, 0)");              // three numbers: still the frame form
    EXPECT_EQ(timeline->selectProperty("Scene.A.y")->track().find(3)->mode, 1);
    const auto* x4 = timeline->selectProperty("Scene.A.x")->track().find(4);
    ASSERT_NE(x4, nullptr);
    EXPECT_EQ(x4->mode, 2);
    const auto* x8 = timeline->selectProperty("Scene.A.x")->track().find(8);
    ASSERT_NE(x8, nullptr);
    EXPECT_EQ(x8->toString(), "1.5");
}

TEST_F(Bindings, FixedErrorTexts) {
    const struct {
        const char* code;
        const char* message;
    } cases[] = {
        {"GlobalTime.update()",
         "error in function 'update'.\n     argument #1 is '[no object]'; 'wexaAnimation::GlobalTime' expected."},
        {"wexaAnimation.Timeline.update(nil)", "invalid 'self' in function 'update'"},
        {"wexaAnimation.GlobalTime.getFps(nil)", "invalid 'self' in function 'getFps'"},
        // Raised before the string arguments are converted (the leak checker sees them otherwise).
        {"wexaAnimation.Timeline.addKey(nil, 'a path long enough for the heap', 1, 'and a value as long')",
         "invalid 'self' in function 'addKey'"},
        {"Script.eval(nil, 'code long enough to live on the heap')", "invalid 'self' in function 'eval'"},
        {"Timeline:addKey(true)", "error in function 'addKey'."},
        {"Timeline:addKey(1, 'v', 'mode')", "error in function 'addKey'."},
        {"Timeline:setFrame(1, 2)", "error in function 'setFrame'."},
        {"Script:instance():eval()", "error in function 'eval'."},
        {"State:registerContainer(5)", "error in function 'registerContainer'."},
        {"wexaAnimation.GlobalTime.instance(5)", "error in function 'instance'."},
        {"Timeline:new(1)", "error in function 'new'."},
        {"Timeline.loop = 'yes'", "invalid type in variable assignment."},
        {"GlobalTime.fps = 'fast'", "invalid type in variable assignment."},
        {"GlobalTime.constantInterval = 1", "invalid type in variable assignment."},
        {"__g_bResult = 3", "invalid type in variable assignment."},
        {"wexaAnimation.Timeline['.get'].frame(nil)", "invalid 'self' in accessing variable 'frame'"},
        {"wexaAnimation.Timeline['.set'].loop(nil, true)", "invalid 'self' in accessing variable 'loop'"},
    };
    for (const auto& c : cases) {
        const std::string error = script->eval(c.code);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.code << "\n  gave: " << error;
        EXPECT_EQ(error.rfind("error: ", 0), 0u) << c.code;
    }
}

TEST_F(Bindings, VariablesReadAndWriteThroughTheAccessors) {
    run("GlobalTime.fps = 25; GlobalTime.constantInterval = true; GlobalTime.time = 4; GlobalTime.dt = 0.5");
    EXPECT_FLOAT_EQ(clock->getFps(), 25.0f);
    EXPECT_TRUE(clock->getConstantInterval());
    EXPECT_DOUBLE_EQ(clock->getTime(), 4.0);
    EXPECT_EQ(value("GlobalTime.dt"), "0.04"); // constant interval: 1/fps
    run("GlobalTime:setFps(0)");
    EXPECT_EQ(value("GlobalTime.fps"), "30");
    run("Timeline.frameLength = 99.9; Timeline.frameRate = 24.5; Timeline.loop = true; Timeline.frame = 12.7");
    EXPECT_EQ(timeline->getFrameLength(), 99);
    EXPECT_DOUBLE_EQ(timeline->getFrameRate(), 24.5);
    EXPECT_TRUE(timeline->getLoop());
    EXPECT_EQ(value("Timeline.frame"), "12");
    EXPECT_EQ(value("Timeline:getFrame() .. Timeline:getFrameLength() .. tostring(Timeline:getLoop())"), "1299true");
    run("__g_bResult = true");
    EXPECT_TRUE(scriptConditionResult);
    run("__g_bResult = nil");
    EXPECT_FALSE(scriptConditionResult);
}

TEST_F(Bindings, ResultsCarryStringArgumentsBack) {
    const struct {
        const char* call;
        const char* results;
    } cases[] = {
        {"Script:instance():eval('ev = 1')", ",ev = 1"},
        {"Script:instance():eval('ev = ', false, true)",
         "error: [string \"ev = \"]:1: unexpected symbol near '<eof>',ev = "},
        {"Script:instance():evalIf('1 == 1')", "true,1 == 1"},
        {"Script:instance():evalFile('/no/such/file.lua')", ",/no/such/file.lua"},
        {"Script:instance():output('out')", "out"},
        {"Script:instance():record('r')", ""},
        {"Script:instance():sync('s')", ""},
        {"State:set('st = 1')", ""},
        {"Timeline:addLabel(3, 'lab')", "true,lab"},
        {"Timeline:addLabel(-3, 'lab')", "false,lab"},
        {"Timeline:setFrameScript(3, 'code')", "true,code"},
        {"Timeline:addFrameScript(3, 'more', 0)", "true,more"},
        {"Timeline:removeObject('Scene.Gone')", "false,Scene.Gone"},
        {"Timeline:selectObject('Scene.Gone')", "nil,Scene.Gone"},
        {"Timeline:getSelectedObject()", "nil"},
        {"type(Timeline:addObject('Scene.Here'))", "userdata"},
        {"select(2, Timeline:addObject('Scene.Here'))", "Scene.Here"},
        {"select(2, Timeline:addProperty('Scene.Here.p', 'float', true))", "Scene.Here.p,float"},
        {"select(2, Timeline:addFuncProperty('Scene.Here.f', 'vec3', false, 'setF', 'getF'))",
         "Scene.Here.f,vec3,setF,getF"},
        {"select(2, Timeline:selectProperty('Scene.Here.p'))", "Scene.Here.p"},
        {"Timeline:enableProperty('Scene.Here.p', true)", "Scene.Here.p"},
        {"Timeline:addKey(2, '5')", "true,5"},
        {"Timeline:addKey('Scene.Here.p', 4, '6', 2)", "true,Scene.Here.p,6"},
        {"Timeline:setSelectedValue('7')", "7"},
        {"Timeline:serialize() == Timeline:serialize()", "true"},
        {"State:getNumContainers()", "0"},
        {"State:canRestore()", "false"},
    };
    run("function joined(...) local t = {} for i = 1, select('#', ...) do t[i] = tostring((select(i, ...))) end "
        "return table.concat(t, ',') end");
    for (const auto& c : cases)
        EXPECT_EQ(value(std::string("joined(") + c.call + ")"), c.results) << c.call;
    echoed.clear();
}

TEST_F(Bindings, TheRunningEngineCannotBeDeletedByItsOwnCode) {
    const std::string error = script->eval("Script:instance():delete()");
    EXPECT_NE(error.find("cannot delete the script engine that runs this code"), std::string::npos) << error;
    EXPECT_EQ(Script::instance(), script);
    const std::string inCoroutine =
        script->eval("local co = coroutine.wrap(function() Script:instance():delete() end); co()");
    EXPECT_NE(inCoroutine.find("cannot delete the script engine"), std::string::npos) << inCoroutine;
    // Another engine (its own Lua state) may be made and deleted from script. Deleting it
    // also closes a state with a coroutine suspended inside a bound method.
    run("local other = Script:new()\n"
        "otherError = other:eval('co = coroutine.create(function() Script:instance():eval(\"coroutine.yield()\") end); "
        "coroutine.resume(co)')\n"
        "otherSuspended = other:evalIf('coroutine.status(co) == \"suspended\"')\n"
        "other:delete()");
    EXPECT_EQ(value("otherError"), "");
    EXPECT_EQ(value("otherSuspended"), "true");
    // The deleted engine was the current one: the next use starts a fresh engine with the
    // whole script API, while the first engine lives on beside it.
    EXPECT_EQ(Script::existing(), nullptr);
    Script* fresh = Script::instance();
    EXPECT_EQ(fresh->eval("assert(State == StateManager:instance()); "
                          "assert(GlobalTime == wexaAnimation.GlobalTime:instance()); "
                          "assert(Timeline == wexaAnimation.Timeline:instance()); fresh = Timeline:getFrameLength()"),
              "");
    EXPECT_EQ(script->eval("y = 2"), "");
    EXPECT_EQ(value("y .. tostring(fresh)"), "2nil"); // read in the first engine's state
    // Deleting the current engine from native code likewise leaves no current engine.
    delete fresh;
    EXPECT_EQ(Script::existing(), nullptr);
}

TEST_F(Bindings, ScriptOwnedObjectsAreCollected) {
    // new_local and the call form give objects that the collector destroys; new gives one
    // the script deletes itself. A destroyed container leaves the state manager, which is how
    // the test sees it go.
    const struct {
        const char* make;
        bool collected;
    } cases[] = {
        {"StateContainer()", true},
        {"StateContainer:new_local()", true},
        {"StateContainer:new()", false},
    };
    StateManager* manager = StateManager::instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.make);
        const int before = manager->getNumContainers();
        run(std::string("held = ") + c.make +
            "; State:registerContainer(held); cls = held:getClassName(); st = held:getState()");
        EXPECT_EQ(value("cls .. '|' .. st .. '|'"), "undefined||");
        ASSERT_EQ(manager->getNumContainers(), before + 1);
        lua_State* L = script->state();
        lua_getglobal(L, "held");
        auto* object = static_cast<StateContainer*>(*static_cast<void**>(lua_touserdata(L, -1)));
        lua_pop(L, 1);
        run("held = nil; collectgarbage('collect'); collectgarbage('collect')");
        EXPECT_EQ(manager->getNumContainers(), before + (c.collected ? 0 : 1));
        if (!c.collected)
            delete object; // what the script should have deleted; it leaves the manager too
        EXPECT_EQ(manager->getNumContainers(), before);
    }
}

TEST_F(Bindings, DeletedObjectsLeaveEmptyHandles) {
    // A handle whose object a script deleted raises the invalid-self error; it never reaches
    // freed memory, and the collector does not delete the object a second time.
    const struct {
        const char* code;
        const char* message;
    } cases[] = {
        {"local h = StateContainer:new(); h:delete(); h:getState()", "invalid 'self' in function 'getState'"},
        {"local h = StateContainer(); h:delete(); h = nil; collectgarbage(); collectgarbage(); error('collected')",
         "collected"},
        {"local h = StateManager:new(); h:delete(); h:get()", "invalid 'self' in function 'get'"},
        {"local h = wexaAnimation.GlobalTime:new(); h:delete(); return h.fps",
         "invalid 'self' in accessing variable 'fps'"},
        {"local h = wexaAnimation.Timeline:new(); h:delete(); h:getFrame()", "invalid 'self' in function 'getFrame'"},
        {"local h = wexaAnimation.Timeline:new(); h:delete(); h:delete()", "invalid 'self' in function 'delete'"},
    };
    for (const auto& c : cases) {
        const std::string error = script->eval(c.code);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.code << "\n  gave: " << error;
    }
    // The deleted clock and timeline were current: the next use makes fresh ones.
    EXPECT_NE(wexaAnimation::GlobalTime::instance(), nullptr);
    EXPECT_NE(wexaAnimation::Timeline::instance(), nullptr);
    EXPECT_EQ(value("Timeline:getFrame()"), "0");
}

TEST_F(Bindings, DestroyedContainersLeaveTheStateManager) {
    run("State:registerContainer(StateContainer()); kept = StateContainer:new(); State:registerContainer(kept); "
        "gone = StateContainer:new(); State:registerContainer(gone); gone:delete(); collectgarbage(); "
        "collectgarbage()");
    EXPECT_EQ(value("State:getNumContainers()"), "1");
    run("State:store(); kept:delete()");
    EXPECT_EQ(value("State:getNumContainers() .. '[' .. State:get() .. ']'"), "0[]");
}

TEST_F(Bindings, WholeNumbersOutsideTheIntRangeAreHeldToIt) {
    run("Timeline:addProperty('Scene.Far.x', 'float', true)");
    const struct {
        const char* code;
        const char* result;
    } cases[] = {
        {"Timeline:setFrame(1e10); return Timeline.frame", "150"}, // past the end: the end (loop off)
        {"Timeline:setFrame(-1e10); return Timeline.frame", "0"},
        {"Timeline:setFrame(0/0); return Timeline.frame", "0"},
        {"Timeline.frameLength = 1e12; return Timeline.frameLength", "2147483647"},
        {"Timeline.frameLength = -1e12; return Timeline.frameLength", "-2147483648"},
        {"return Timeline:addKey(-1e10, '1')", "false"},
        {"return Timeline:addKey(1e10, '1', 1e10)", "true"},
        {"return Timeline:addLabel(5e9, 'far')", "true"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(value("(function() " + std::string(c.code) + " end)()"), c.result) << c.code;
    EXPECT_NE(timeline->selectProperty("Scene.Far.x")->track().find(2147483647), nullptr);
    EXPECT_EQ(timeline->labels().find(2147483647)->text, "far");
}

TEST_F(Bindings, EventsCalledDirectlyWithOddArgumentsDoNotCrash) {
    // The binding runtime's event functions are reachable from scripts; called with too few
    // or too many arguments, or with values of another kind, they must neither crash nor
    // harm the objects. Whether a call raises an error does not matter here.
    const char* calls[] = {
        "Script.__index(Script)",
        "Script.__newindex(Script, 2)",
        "Script.__newindex(Script, 'k', 1, 2, 3)",
        "Timeline.__newindex(Timeline, 1e300, nil, nil, nil)",
        "getmetatable(_G).__index(_G)",
        "getmetatable(_G).__newindex(_G, 1)",
        "Timeline.__gc()",
        "Timeline.__gc(1)",
        "Timeline.__gc(Timeline)",
        "Timeline.__gc(Script)",
        "local c = StateContainer:new_local(); c.__gc({}); c.__gc(Timeline); ok = c:getClassName()",
    };
    for (const char* call : calls) {
        SCOPED_TRACE(call);
        script->eval(std::string("pcall(function() ") + call + " end)");
    }
    // The engine, the timeline and a script-owned object still work.
    run("Timeline:addObject('Scene.after'); n = Timeline:serialize()");
    EXPECT_NE(value("string.find(n, 'Scene.after', 1, true)"), "nil");
    EXPECT_EQ(value("ok"), "undefined");
}
