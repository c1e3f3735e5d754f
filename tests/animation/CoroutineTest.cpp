// Coroutines on their own C stacks: yields across native calls, errors that stay inside,
// and stacks that are given back.
#include "animation/Fiber.h"
#include "tests/animation/ScriptFixture.h"

using Coroutines = ScriptFixture;

TEST_F(Coroutines, YieldAcrossPcall) {
    run("co = coroutine.create(function(a)"
        "  local ok, v = pcall(function() local got = coroutine.yield(a + 1); return got * 2 end)"
        "  return ok, v end)");
    run("r1 = {coroutine.resume(co, 1)}");
    EXPECT_EQ(value("r1[1] and r1[2]"), "2");
    EXPECT_EQ(value("coroutine.status(co)"), "suspended");
    run("r2 = {coroutine.resume(co, 21)}");
    EXPECT_EQ(value("tostring(r2[1]) .. tostring(r2[2]) .. r2[3]"), "truetrue42");
    EXPECT_EQ(value("coroutine.status(co)"), "dead");
    EXPECT_EQ(value("select(2, coroutine.resume(co))"), "cannot resume dead coroutine");
}

TEST_F(Coroutines, YieldAcrossASortComparator) {
    run("local t = {5, 3, 9, 1}"
        "co = coroutine.wrap(function() table.sort(t, function(a, b) coroutine.yield('cmp'); return a < b end);"
        "  return table.concat(t, ',') end)"
        "local r repeat r = co() until r ~= 'cmp' sorted = r");
    EXPECT_EQ(value("sorted"), "1,3,5,9");
}

TEST_F(Coroutines, YieldAcrossABoundMethodThatEvaluatesScript) {
    run("co = coroutine.create(function()"
        "  local err = Script:instance():eval('inner = coroutine.yield(\"from eval\")')"
        "  return 'after ' .. tostring(inner) .. ' ' .. err end)");
    run("a = select(2, coroutine.resume(co))");
    EXPECT_EQ(value("a"), "from eval");
    run("b = select(2, coroutine.resume(co, 'resumed'))");
    EXPECT_EQ(value("b"), "after resumed ");
}

TEST_F(Coroutines, ErrorsStayInsideAndOthersRunOn) {
    run("bad = coroutine.create(function() coroutine.yield(1); error('boom') end)"
        "good = coroutine.create(function(x) while true do x = coroutine.yield(x * 2) end end)"
        "coroutine.resume(bad)");
    run("ok, msg = coroutine.resume(bad)");
    EXPECT_EQ(value("ok"), "false");
    EXPECT_NE(value("msg").find("boom"), std::string::npos);
    EXPECT_EQ(value("coroutine.status(bad)"), "dead");
    run("g1 = select(2, coroutine.resume(good, 4)); g2 = select(2, coroutine.resume(good, 5))");
    EXPECT_EQ(value("g1 .. ',' .. g2"), "8,10");
    // wrap raises the error in the caller
    const std::string error = script->eval("coroutine.wrap(function() error('wrapped') end)()");
    EXPECT_NE(error.find("wrapped"), std::string::npos);
    EXPECT_TRUE(echoed.size() == 1);
}

TEST_F(Coroutines, StatusRunningAndMisuse) {
    run("main_running = coroutine.running()"
        "co = coroutine.create(function() inner_running = coroutine.running(); inner_status = "
        "coroutine.status(inner_running)"
        "  local nested = coroutine.create(function() outer_status = coroutine.status(co) end) "
        "coroutine.resume(nested) end)"
        "coroutine.resume(co)");
    EXPECT_EQ(value("main_running"), "nil");
    EXPECT_EQ(value("inner_running == co"), "true");
    EXPECT_EQ(value("inner_status"), "running");
    EXPECT_EQ(value("outer_status"), "normal");
    EXPECT_NE(script->eval("coroutine.yield(1)").find("attempt to yield from outside a coroutine"), std::string::npos);
    EXPECT_NE(script->eval("coroutine.resume(42)").find("coroutine expected"), std::string::npos);
    run("self_co = coroutine.create(function() return coroutine.resume(self_co) end)"
        "r = {coroutine.resume(self_co)}");
    EXPECT_EQ(value("tostring(r[2]) .. ' ' .. r[3]"), "false cannot resume non-suspended coroutine");
    EXPECT_EQ(value("type(coroutine.create(print))"), "thread");
}

TEST_F(Coroutines, ManyShortLivedAndAbandonedCoroutinesGiveTheirStacksBack) {
    const std::size_t before = wexaAnimation::Fiber::liveCount();
    run("for i = 1, 3000 do local co = coroutine.wrap(function(x) return x + 1 end); assert(co(i) == i + 1) end");
    EXPECT_EQ(wexaAnimation::Fiber::liveCount(), before);
    // Left suspended in the middle of a pcall: freed when collected.
    run("for i = 1, 200 do local co = coroutine.create(function() pcall(coroutine.yield, i) end); coroutine.resume(co) "
        "end");
    EXPECT_GE(wexaAnimation::Fiber::liveCount(), before + 1);
    run("collectgarbage('collect'); collectgarbage('collect')");
    EXPECT_EQ(wexaAnimation::Fiber::liveCount(), before);
}

TEST_F(Coroutines, AbandonedInsideABoundMethodUnwindsBeforeItsStackIsFreed) {
    // Each one stops inside Script:eval, whose native frames hold heap memory (the leak
    // checker of the sanitizer build sees any that is not given back), and inside a pcall
    // loop that would swallow an ordinary error.
    const std::size_t before = wexaAnimation::Fiber::liveCount();
    run("unwound = 0\n"
        "for i = 1, 50 do\n"
        "  local co = coroutine.create(function()\n"
        "    Script:instance():eval('local long_enough_to_live_on_the_heap = coroutine.yield(1)')\n"
        "    while true do pcall(coroutine.yield) end\n"
        "  end)\n"
        "  coroutine.resume(co)\n"
        "  local stubborn = coroutine.create(function() while true do pcall(coroutine.yield) end end)\n"
        "  coroutine.resume(stubborn)\n"
        "end\n"
        "collectgarbage('collect'); collectgarbage('collect')");
    EXPECT_EQ(wexaAnimation::Fiber::liveCount(), before);
    // The engine is unharmed.
    run("after = coroutine.wrap(function(x) return coroutine.yield(x) end)(5)");
    EXPECT_EQ(value("after"), "5");
}

TEST_F(Coroutines, DeepCallsInsideACoroutine) {
    // Native recursion (pcall within pcall) on a coroutine stack up to Lua's own C-call limit.
    run("local function dive(n) if n == 0 then return coroutine.yield('bottom') end return select(2, pcall(dive, n - "
        "1)) end "
        "co = coroutine.create(function() return dive(150) end)"
        "d1 = select(2, coroutine.resume(co)); d2 = select(2, coroutine.resume(co, 'up'))");
    EXPECT_EQ(value("d1 .. ' ' .. d2"), "bottom up");
}

TEST_F(Coroutines, RunawayNestingAndDeepNativeCallsEndInErrors) {
    const std::size_t before = wexaAnimation::Fiber::liveCount();
    const struct {
        const char* code;
        const char* message;
    } cases[] = {
        // Each coroutine resumes a new one: stopped at the nesting limit, not at memory's end.
        {"local function f() coroutine.wrap(f)() end f()", "C stack overflow"},
        {"local function f() local ok, e = coroutine.resume(coroutine.create(f)) error(e, 0) end f()",
         "C stack overflow"},
        // Native calls with large frames (gsub's buffer) up to the C-call limit fit a coroutine's stack.
        {"coroutine.wrap(function() local function f() return (string.gsub('ab', '.', f)) end f() end)()",
         "C stack overflow"},
        {"coroutine.wrap(function() local function f() Script:instance():eval('f()') error('deep') end f() end)()",
         "deep"},
    };
    for (const auto& c : cases) {
        const std::string error = script->eval(c.code);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.code << "\n  gave: " << error.substr(0, 300);
    }
    run("collectgarbage('collect'); collectgarbage('collect')");
    EXPECT_LE(wexaAnimation::Fiber::liveCount(), before); // none held (earlier leftovers may go too)
    run("ok = coroutine.wrap(function() return 'still fine' end)()");
    EXPECT_EQ(value("ok"), "still fine");
}
