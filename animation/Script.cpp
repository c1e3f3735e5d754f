/*
 * Embeds a Lua state and evaluates script text in whichever coroutine is running, reporting errors
 * as text through the echo hook. The constructor publishes the instance, opens a chosen set of
 * standard libraries plus the coroutine library, and registers the wait functions as closures
 * carrying this instance. It then installs the script API and redefines print. eval converts
 * backslashes and runs the lock, echo, pre-eval, record and post-eval hooks around run, and
 * evalFile builds on eval. The wait functions only set the wait fields, print a message and call
 * the wait hook; no waiting is done here.
 */
#include "animation/Script.h"

#include "animation/CoroutineLibrary.h"
#include "animation/GlobalTime.h"
#include "animation/ScriptApi.h"
#include "animation/SingletonSlot.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

// The value evalIf returns after its assignment statement has run.
bool scriptConditionResult = false;

namespace {

wexaAnimation::SingletonSlot<Script>& slot() {
    // Never destroyed: objects that scripts own may still go when the program ends.
    static wexaAnimation::SingletonSlot<Script>* instances = new wexaAnimation::SingletonSlot<Script>;
    return *instances;
}

std::string withForwardSlashes(std::string text) {
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

// The pointer stored as the first upvalue of the wait closures registered in the constructor; it
// is meaningful only inside those closures.
Script* scriptOf(lua_State* L) {
    return static_cast<Script*>(lua_touserdata(L, lua_upvalueindex(1)));
}

} // namespace

Script* Script::instance() {
    return slot().instance();
}

Script* Script::existing() {
    return slot().current();
}

Script::Script() {
    // Published first: calls made while the engine is being built reach this instance.
    slot().publish(this);

    L_ = luaL_newstate();
    // Each opener is called through Lua with its library name as argument; io, os and package are
    // not opened.
    const luaL_Reg libraries[] = {{"", luaopen_base},
                                  {LUA_TABLIBNAME, luaopen_table},
                                  {LUA_STRLIBNAME, luaopen_string},
                                  {LUA_MATHLIBNAME, luaopen_math},
                                  {LUA_DBLIBNAME, luaopen_debug}};
    for (const luaL_Reg& lib : libraries) {
        lua_pushcfunction(L_, lib.func);
        lua_pushstring(L_, lib.name);
        lua_call(L_, 1, 0);
    }
    wexaAnimation::CoroutineLibrary::install(L_);

    const luaL_Reg waits[] = {{"waitTime", &Script::luaWaitTime},
                              {"waitFrame", &Script::luaWaitFrame},
                              {"waitCommand", &Script::luaWaitCommand},
                              {"waitNext", &Script::luaWaitNext}};
    for (const luaL_Reg& wait : waits) {
        // Each closure captures this as a light userdata upvalue, which scriptOf reads back.
        lua_pushlightuserdata(L_, this);
        lua_pushcclosure(L_, wait.func, 1);
        lua_setglobal(L_, wait.name);
    }

    // Negative due time and frame count mean no wait is pending.
    waitDueTime_ = -1.0;
    waitFrameCount_ = -1;
    waitState_ = WAIT_NONE;
    initScriptPath_ = "scripts/init.lua";

    // The classes and singletons scripts reach (this creates the state manager).
    wexaAnimation::installScriptApi(*this);

    // The redefined print sends its text through output, and so to the echo hook.
    eval("print = function(str) Script:instance():output(tostring(str)); end;");
}

Script::~Script() {
    slot().withdraw(this);
    lua_close(L_);
}

// True while a run is active on the main state or on any coroutine that is not suspended; a
// coroutine suspended inside a run does not count.
bool Script::isRunning() const {
    for (lua_State* thread : runThreads_)
        if (thread == L_ || !wexaAnimation::CoroutineLibrary::isSuspended(thread))
            return true;
    return false;
}

lua_State* Script::runningState() const {
    return wexaAnimation::CoroutineLibrary::runningThread(L_);
}

std::string Script::run(const std::string& code, bool* loadFailed) {
    // Runs in the currently running coroutine (or the main state) and restores the stack top
    // afterwards, so results and the error message are dropped.
    lua_State* L = runningState();
    const int top = lua_gettop(L);
    std::string error;
    // The code doubles as the chunk name, so Lua's error messages quote its start.
    int status = luaL_loadbuffer(L, code.data(), code.size(), code.c_str());
    if (loadFailed)
        *loadFailed = status != 0;
    if (status == 0) {
        runThreads_.push_back(L);
        status = lua_pcall(L, 0, LUA_MULTRET, 0);
        // Coroutines finish out of order: take out this evaluation's own entry.
        runThreads_.erase(std::find(runThreads_.rbegin(), runThreads_.rend(), L).base() - 1);
    }
    if (status != 0) {
        const char* message = lua_tostring(L, -1);
        error = "error: ";
        if (message)
            error += message;
        else
            error += std::string("(error object is a ") + luaL_typename(L, -1) + " value)";
        if (error.size() > ErrorTextCapacity)
            error.resize(ErrorTextCapacity);
        // Errors containing "__abort__" are still returned but not echoed.
        if (echoHook_ && error.find("__abort__") == std::string::npos)
            echoHook_(error);
    }
    lua_settop(L, top);
    return error;
}

void Script::passToRecordSinks(const std::string& code) {
    // Plain record sinks get the statement with a newline added, while the extended sinks and the
    // sync hook get it as is; noRecord_ silences all three.
    if (!recordSinks_.empty() && !noRecord_) {
        for (const TextHook& sink : recordSinks_)
            sink(recordTransform_ ? recordTransform_(code + "\n") : code + "\n");
    }
    if (noRecord_)
        return;
    for (const TextHook& sink : recordExSinks_)
        sink(recordTransform_ ? recordTransform_(code) : code);
    if (syncHook_)
        syncHook_(syncTransform_ ? syncTransform_(code) : code);
}

std::string Script::eval(const std::string& text, bool recordIt, bool force) {
    // A true lock query blocks evaluation unless force is set, and the empty string returned is
    // the same as success.
    if (!force && lockQuery_ && lockQuery_())
        return {};
    // Most statements carry no backslash: use them as they are, without a copy.
    std::string converted;
    if (text.find('\\') != std::string::npos)
        converted = withForwardSlashes(text);
    const std::string& code = converted.empty() ? text : converted;
    if (echo_ && echoHook_)
        echoHook_(code);
    if (preEvalHook_)
        preEvalHook_(code);
    if (recordIt)
        passToRecordSinks(code);
    // An empty result means success; otherwise it is the "error: ..." text.
    std::string error = run(code, nullptr);
    if (postEvalHook_)
        postEvalHook_();
    return error;
}

std::string Script::evalFile(const std::string& pathText, bool force) {
    const std::string path = withForwardSlashes(pathText);
    output("Load: " + path);
    // Only regular files: a folder is no script, and a device or pipe (/dev/zero, a FIFO)
    // could be read without end or block the program.
    std::error_code ec;
    std::ifstream file;
    if (std::filesystem::is_regular_file(path, ec))
        file.open(path, std::ios::in | std::ios::binary);
    if (!file.is_open()) {
        output("error: file " + path + " not found.");
        return {};
    }
    const std::string code((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Checked after reading, since an open that succeeds can still fail partway through.
    if (file.bad()) {
        output("error: file " + path + " could not be read.");
        return {};
    }
    // File contents are recorded like typed statements.
    return eval(code, true, force);
}

// Bypasses eval: no backslash conversion, lock, echo, recording or post-eval hook. "x > 3" runs
// "__g_bResult = x > 3".
bool Script::evalIf(const std::string& expression) {
    const std::string code = "__g_bResult = " + expression;
    if (preEvalHook_)
        preEvalHook_(code);
    bool loadFailed = false;
    run(code, &loadFailed);
    // Only a load failure gives false; after a runtime error the function returns whatever
    // scriptConditionResult already holds.
    if (loadFailed)
        return false;
    return scriptConditionResult;
}

// Unlike passToRecordSinks, this adds no newline and ignores noRecord_.
void Script::record(const std::string& text) {
    for (const TextHook& sink : recordSinks_)
        sink(recordTransform_ ? recordTransform_(text) : text);
}

void Script::recordEx(const std::string& text) {
    for (const TextHook& sink : recordExSinks_)
        sink(recordTransform_ ? recordTransform_(text) : text);
}

void Script::sync(const std::string& text) {
    if (syncHook_)
        syncHook_(syncTransform_ ? syncTransform_(text) : text);
}

void Script::output(const std::string& text) {
    if (echoHook_)
        echoHook_(text);
}

void Script::requestWait(int state, const char* message) {
    waitState_ = state;
    // The message goes to stderr before the wait hook is told.
    std::fputs(message, stderr);
    if (waitHook_)
        waitHook_();
}

int Script::luaWaitTime(lua_State* L) {
    // A wrong argument count is ignored silently and the script goes on.
    if (lua_gettop(L) != 1)
        return 0;
    Script* self = scriptOf(L);
    const double seconds = lua_tonumber(L, 1);
    // Clock plus seconds, times 1000: a clock at 2.5 and waitTime(1) give 3500.
    self->waitDueTime_ = (wexaAnimation::GlobalTime::instance()->getTime() + seconds) * 1000.0;
    char message[64];
    std::snprintf(message, sizeof message, "Waiting %g sec.\n", seconds);
    self->requestWait(WAIT_TIME, message);
    return 0;
}

int Script::luaWaitFrame(lua_State* L) {
    if (lua_gettop(L) != 1)
        return 0;
    Script* self = scriptOf(L);
    const double frames = lua_tonumber(L, 1);
    // Truncated and held to the int range; NaN (which has no int value) counts as 0.
    self->waitFrameCount_ = std::isnan(frames)       ? 0
                            : frames > 2147483647.0  ? 2147483647
                            : frames < -2147483647.0 ? -2147483647
                                                     : static_cast<int>(frames);
    char message[64];
    std::snprintf(message, sizeof message, "Waiting %i frames.\n", self->waitFrameCount_);
    self->requestWait(WAIT_FRAME, message);
    return 0;
}

int Script::luaWaitCommand(lua_State* L) {
    if (lua_gettop(L) != 0)
        return 0;
    scriptOf(L)->requestWait(WAIT_COMMAND, "Waiting a command.\n");
    return 0;
}

int Script::luaWaitNext(lua_State* L) {
    if (lua_gettop(L) != 0)
        return 0;
    Script* self = scriptOf(L);
    // Clears both waits and sets WAIT_CONTINUE without printing or calling the wait hook.
    self->waitDueTime_ = -1.0;
    self->waitFrameCount_ = -1;
    self->waitState_ = WAIT_CONTINUE;
    return 0;
}
