// The script engine: evaluation results and error texts, the backslash rule, evalIf, the
// "__abort__" rule, the wait functions, sinks and hooks, files and the state manager.
#include "tests/animation/ScriptFixture.h"
#include "animation/StateContainer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Creates a new directory under the system temp directory when constructed, and removes it with
// everything inside when destroyed, so a test that writes files leaves nothing behind.
class TempFolder {
public:
    TempFolder() {
        // The name joins the process id with a per-process counter, so two folders made in one
        // process, or by two test processes running at once, do not share a path.
        path_ = fs::temp_directory_path() /
                ("varnel-anim-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        fs::create_directories(path_);
    }
    ~TempFolder() {
        // The error_code overload reports failure through ec instead of throwing, which a
        // destructor must not do; a folder that cannot be removed is left in place.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    // Shared by every TempFolder of the process; each constructor takes the current number and
    // advances it.
    static inline int counter_ = 0;
    fs::path path_;
};

} // namespace

using ScriptEngine = ScriptFixture;

TEST_F(ScriptEngine, EvalReturnsEmptyOnSuccessAndEchoesErrors) {
    EXPECT_EQ(script->eval("answer = 42"), "");
    EXPECT_EQ(value("answer"), "42");
    EXPECT_TRUE(echoed.empty());

    const std::string syntax = script->eval("answer = ");
    EXPECT_EQ(syntax.rfind("error: [string \"answer = \"]:1:", 0), 0u) << syntax;
    const std::string runtime = script->eval("local t = nil; return t.x");
    EXPECT_EQ(runtime.rfind("error: ", 0), 0u);
    EXPECT_NE(runtime.find("attempt to index"), std::string::npos);
    // An error value that is not a string is reported with this fixed text rather than converted.
    EXPECT_EQ(script->eval("error({})"), "error: (error object is a table value)");
    // Three failures give three echoes, in order, each identical to the text eval returned.
    ASSERT_EQ(echoed.size(), 3u);
    EXPECT_EQ(echoed[0], syntax);
    EXPECT_EQ(echoed[1], runtime);
    // A failed chunk leaves nothing behind on the stack.
    EXPECT_EQ(lua_gettop(script->state()), 0);
}

TEST_F(ScriptEngine, AbortErrorsAreReturnedButNotEchoed) {
    // A message carrying the __abort__ marker still comes back from eval, but the echo hook is not
    // called for it.
    const std::string error = script->eval("error('__abort__ stop here')");
    EXPECT_NE(error.find("__abort__"), std::string::npos);
    EXPECT_TRUE(echoed.empty());
}

TEST_F(ScriptEngine, LongErrorTextsAreCut) {
    const std::string error = script->eval("error(string.rep('x', 100000))");
    // A 100000-character message comes back cut to exactly ErrorTextCapacity characters.
    EXPECT_EQ(error.size(), Script::ErrorTextCapacity);
}

TEST_F(ScriptEngine, BackslashesReadAsSlashes) {
    // The C++ literal puts two backslashes per separator into the Lua source; each backslash
    // becomes a slash before Lua parses it, so the stored string has double slashes.
    run("path = 'C:\\\\media\\\\dome.png'");
    EXPECT_EQ(value("path"), "C://media//dome.png");
    run("escape = 'a\\nb'"); // the escape reaches Lua as "/n"
    EXPECT_EQ(value("escape"), "a/nb");
}

TEST_F(ScriptEngine, PrintGoesToTheEchoHook) {
    // Each print call produces one echo, and numbers and nil arrive as their text form.
    run("print('hello'); print(12); print(nil)");
    EXPECT_EQ(echoed, (std::vector<std::string>{"hello", "12", "nil"}));
}

TEST_F(ScriptEngine, EchoFlagPreAndPostHooksSeeTheCode) {
    std::vector<std::string> pre;
    int post = 0;
    script->setPreEvalHook([&](const std::string& code) { pre.push_back(code); });
    script->setPostEvalHook([&] { ++post; });
    script->setEcho(true);
    run("x = 'a\\\\b'");
    // The echo and the pre-evaluation hook both receive the code after the backslash rule, and the
    // post hook runs once per evaluation.
    EXPECT_EQ(echoed, std::vector<std::string>{"x = 'a//b'"});
    EXPECT_EQ(pre, std::vector<std::string>{"x = 'a//b'"});
    EXPECT_EQ(post, 1);
}

// A syntax error makes evalIf answer false, but a run-time error leaves the previous result, so
// the call after a true one still answers true; only those two failures are echoed.
TEST_F(ScriptEngine, EvalIfFollowsTheResultVariable) {
    EXPECT_TRUE(script->evalIf("1 < 2"));
    EXPECT_FALSE(script->evalIf("nil"));
    EXPECT_TRUE(script->evalIf("true"));
    EXPECT_FALSE(script->evalIf("1 <")); // syntax error
    EXPECT_TRUE(script->evalIf("true"));
    EXPECT_TRUE(script->evalIf("nosuch.field")); // run-time error keeps the last value
    EXPECT_EQ(echoed.size(), 2u);
}

TEST_F(ScriptEngine, RecordSinksSyncAndNoRecord) {
    std::vector<std::string> records, extended, synced;
    // Sinks cannot be removed, so this test installs them once for the whole process.
    static bool installed = false;
    // The sink lambdas capture nothing and outlive this test, so they reach the current vectors
    // through these static pointers, set anew on each run and cleared at the end so that later
    // evaluations in other tests write nowhere.
    static std::vector<std::string>* recordsOut = nullptr;
    static std::vector<std::string>* extendedOut = nullptr;
    recordsOut = &records;
    extendedOut = &extended;
    if (!installed) {
        script->addRecordSink([](const std::string& t) {
            if (recordsOut)
                recordsOut->push_back(t);
        });
        script->addRecordExSink([](const std::string& t) {
            if (extendedOut)
                extendedOut->push_back(t);
        });
        installed = true;
    }
    script->setSyncHook([&](const std::string& t) { synced.push_back(t); });
    script->setRecordTransform([](const std::string& t) { return "[" + t + "]"; });
    run("r = 1");
    script->eval("r = 2", false);
    script->setNoRecord(true);
    run("r = 3");
    script->setNoRecord(false);
    script->record("plain");
    script->sync("synced");
    // Only the first run is recorded: eval with false and the run under setNoRecord are not. The
    // plain sink gets the transformed code with a newline added, and also the direct record call;
    // the extended sink gets only the evaluated code, without the newline.
    EXPECT_EQ(records, (std::vector<std::string>{"[r = 1\n]", "[plain]"}));
    EXPECT_EQ(extended, std::vector<std::string>{"[r = 1]"});
    // The sync hook gets the untransformed code of the recorded run plus the text passed to sync;
    // r being 3 shows that unrecorded code still runs.
    EXPECT_EQ(synced, (std::vector<std::string>{"r = 1", "synced"}));
    EXPECT_EQ(value("r"), "3");
    recordsOut = extendedOut = nullptr;
}

TEST_F(ScriptEngine, LockedStateManagerSkipsUnforcedEvaluation) {
    // While the state manager is locked, eval without the force flag returns empty and runs
    // nothing; passing true as the third argument runs it anyway.
    StateManager::instance()->setLocked(true);
    EXPECT_EQ(script->eval("locked = 1"), "");
    EXPECT_EQ(value("locked"), "nil");
    script->eval("locked = 2", true, true);
    EXPECT_EQ(value("locked"), "2");
}

TEST_F(ScriptEngine, EvalFileReadsWholeFilesAndReportsMissingOnes) {
    TempFolder folder;
    const fs::path file = folder.path() / "long.lua";
    {
        std::ofstream out(file);
        // The comment line alone is over 70000 bytes, so the assignment after it is reached only
        // when the whole file is read.
        out << "-- " << std::string(70000, '-') << "\n";
        out << "tail = 'reached'\n";
    }
    EXPECT_EQ(script->evalFile(file.string()), "");
    EXPECT_EQ(value("tail"), "reached");
    EXPECT_EQ(echoed.front(), "Load: " + file.string());

    echoed.clear();
    const std::string missing = (folder.path() / "none.lua").string();
    // A missing path, a directory and /dev/zero all give an empty return; the failure is reported
    // only as an echoed message after the Load line.
    EXPECT_EQ(script->evalFile(missing), "");
    EXPECT_EQ(echoed, (std::vector<std::string>{"Load: " + missing, "error: file " + missing + " not found."}));
    echoed.clear();
    EXPECT_EQ(script->evalFile(folder.path().string()), ""); // a folder is not a script
    EXPECT_EQ(echoed.back(), "error: file " + folder.path().string() + " not found.");
    EXPECT_EQ(script->evalFile("/dev/zero"), ""); // endless: refused, not read
    EXPECT_EQ(echoed.back(), "error: file /dev/zero not found.");

    const fs::path broken = folder.path() / "broken.lua";
    // The temporary stream is flushed and closed at the end of this statement, before evalFile
    // opens the file.
    std::ofstream(broken) << "x = = 1\n";
    EXPECT_EQ(script->evalFile(broken.string()).rfind("error: ", 0), 0u);
}

TEST_F(ScriptEngine, WaitFunctionsRecordTheRequest) {
    int hookCalls = 0;
    script->setWaitHook([&] { ++hookCalls; });
    clock->setTime(2.0);
    run("waitTime(1.5)");
    EXPECT_EQ(script->getWaitState(), WAIT_TIME);
    // The due time is in milliseconds of clock time: (2.0 + 1.5) × 1000 = 3500.
    EXPECT_DOUBLE_EQ(script->getWaitDueTime(), 3500.0);
    run("waitFrame(12.7)");
    EXPECT_EQ(script->getWaitState(), WAIT_FRAME);
    // A fractional frame count is truncated: 12.7 becomes 12.
    EXPECT_EQ(script->getWaitFrameCount(), 12);
    run("waitCommand()");
    EXPECT_EQ(script->getWaitState(), WAIT_COMMAND);
    EXPECT_EQ(hookCalls, 3);
    run("waitNext()");
    EXPECT_EQ(script->getWaitState(), WAIT_CONTINUE);
    // waitNext sets both the due time and the frame count back to -1.
    EXPECT_EQ(script->getWaitDueTime(), -1.0);
    EXPECT_EQ(script->getWaitFrameCount(), -1);
    run("waitFrame(1, 2); waitFrame(0/0)"); // wrong count: nothing; NaN is no crash
    // Of waitNext and the two calls on this line, only the NaN call sets a wait and calls the
    // hook, so the count goes from 3 to 4.
    EXPECT_EQ(hookCalls, 4);
    EXPECT_EQ(script->getWaitFrameCount(), 0); // NaN has no whole value: none
    run("waitFrame(-1e12)");
    // A count below the int range is clamped to -2147483647 rather than wrapping.
    EXPECT_EQ(script->getWaitFrameCount(), -2147483647);
}

TEST_F(ScriptEngine, OnlyTheChosenLibrariesAreOpen) {
    // The engine opens string, table, math and debug but leaves io, os, package and require unset;
    // it also defines the WAIT constants 0 to 4 in order and State as the state manager singleton.
    EXPECT_EQ(value("io"), "nil");
    EXPECT_EQ(value("os"), "nil");
    EXPECT_EQ(value("package"), "nil");
    EXPECT_EQ(value("require"), "nil");
    EXPECT_EQ(value("type(string.format) .. type(table.sort) .. type(math.sin) .. type(debug.traceback)"),
              "functionfunctionfunctionfunction");
    EXPECT_EQ(value("coroutine.coco"), "true");
    EXPECT_EQ(value("WAIT_NONE .. WAIT_CONTINUE .. WAIT_TIME .. WAIT_FRAME .. WAIT_COMMAND"), "01234");
    EXPECT_EQ(value("State == StateManager:instance()"), "true");
}
