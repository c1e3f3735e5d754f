#pragma once
// The script engine: owns the program's one Lua 5.1 state with the script API, evaluates
// text and files in it, and hands evaluated text to optional sinks and hooks (record, echo,
// sync). Errors come back as text ("error: ..."), never as exceptions.
#include <functional>
#include <string>
#include <vector>

struct lua_State;

enum ScriptWaitState { WAIT_NONE = 0, WAIT_CONTINUE = 1, WAIT_TIME = 2, WAIT_FRAME = 3, WAIT_COMMAND = 4 };

class Script {
public:
    using TextHook = std::function<void(const std::string& text)>;
    using TransformHook = std::function<std::string(const std::string& text)>;
    using Hook = std::function<void()>;

    // Longest error text kept; longer texts are cut.
    static constexpr std::size_t ErrorTextCapacity = 65535;

    // The engine, created on first use. Starting it installs the whole script API (see
    // ScriptApi.h), which creates the state manager.
    static Script* instance();
    // The engine if one exists, without creating it.
    static Script* existing();

    // A new engine (with a new Lua state) becomes the one instance() returns; destroying
    // that one makes the next instance() create a fresh engine.
    Script();
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    // Runs `code` (backslashes read as "/"); returns the error text, empty on success.
    // Skipped (empty result) while the lock query answers true, unless forced.
    std::string eval(const std::string& code, bool record = true, bool force = false);
    // Runs a whole file as eval does; a missing file is echoed and gives an empty result.
    std::string evalFile(const std::string& path, bool force = false);
    // Evaluates an expression for its truth; false on a syntax error.
    bool evalIf(const std::string& expression);

    void record(const std::string& text);
    void recordEx(const std::string& text);
    void sync(const std::string& text);
    void output(const std::string& text);

    // Whether code of this engine is running now (it must not be destroyed then); code in
    // a coroutine that has yielded does not count.
    bool isRunning() const;

    // The main Lua thread, for registering bindings.
    lua_State* state() const { return L_; }
    // The Lua thread that runs now: the running coroutine's, or the main one.
    lua_State* runningState() const;

    // Asked before every evaluation that is not forced: while it answers true, eval does
    // nothing. The script API installs the state manager's lock flag here.
    void setLockQuery(std::function<bool()> query) { lockQuery_ = std::move(query); }

    void setWaitHook(Hook hook) { waitHook_ = std::move(hook); }
    void setPreEvalHook(TextHook hook) { preEvalHook_ = std::move(hook); }
    void setEchoHook(TextHook hook) { echoHook_ = std::move(hook); }
    void setSyncHook(TextHook hook) { syncHook_ = std::move(hook); }
    void setPostEvalHook(Hook hook) { postEvalHook_ = std::move(hook); }
    void addRecordSink(TextHook sink) { recordSinks_.push_back(std::move(sink)); }
    void addRecordExSink(TextHook sink) { recordExSinks_.push_back(std::move(sink)); }
    void setRecordTransform(TransformHook hook) { recordTransform_ = std::move(hook); }
    void setSyncTransform(TransformHook hook) { syncTransform_ = std::move(hook); }
    void setNoRecord(bool noRecord) { noRecord_ = noRecord; }
    bool getNoRecord() const { return noRecord_; }
    void setEcho(bool echo) { echo_ = echo; }
    bool getEcho() const { return echo_; }

    int getWaitState() const { return waitState_; }
    double getWaitDueTime() const { return waitDueTime_; }
    int getWaitFrameCount() const { return waitFrameCount_; }
    const std::string& initScriptPath() const { return initScriptPath_; }

private:
    static int luaWaitTime(lua_State* L);
    static int luaWaitFrame(lua_State* L);
    static int luaWaitCommand(lua_State* L);
    static int luaWaitNext(lua_State* L);
    void requestWait(int state, const char* message);
    // Loads and runs a chunk on the running thread; the error text, empty on success.
    std::string run(const std::string& code, bool* loadFailed);
    void passToRecordSinks(const std::string& code);

    std::function<bool()> lockQuery_;
    Hook waitHook_;
    int waitState_ = WAIT_NONE;
    lua_State* L_ = nullptr;
    TextHook preEvalHook_, echoHook_, syncHook_;
    Hook postEvalHook_;
    std::vector<TextHook> recordSinks_, recordExSinks_;
    TransformHook recordTransform_, syncTransform_;
    bool noRecord_ = false;
    double waitDueTime_ = -1.0;
    int waitFrameCount_ = -1;
    bool echo_ = false;
    std::string initScriptPath_;
    std::vector<lua_State*> runThreads_; // the thread of each evaluation in progress
};

// Backs the script variable `__g_bResult` that evalIf assigns.
extern bool scriptConditionResult;
