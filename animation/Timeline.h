#pragma once
// The keyframe timeline: a tree of named objects with typed, keyed properties, labels, frame
// scripts and a que, driven by its own play head and advanced once per animation tick. Keys
// and frame scripts take effect as statements run in the script engine.
#include "animation/KeyTrack.h"
#include "animation/Object.h"
#include "animation/Player.h"

#include <functional>
#include <memory>
#include <string>

namespace wexaAnimation {

class Timeline {
public:
    // The timeline, created on first use. Scripts reach the current timeline as the global
    // `Timeline`; the first animation tick after the script engine started creates it.
    static Timeline* instance();
    // The timeline if one exists, without creating it.
    static Timeline* existing();

    // A new timeline becomes the one instance() returns; destroying that one makes the next
    // instance() create a fresh timeline.
    Timeline();
    ~Timeline();
    Timeline(const Timeline&) = delete;
    Timeline& operator=(const Timeline&) = delete;

    // Objects nested deeper than this below the root are not made (addObject gives null).
    static constexpr int MaxObjectDepth = 1000;

    void clear();
    void waitForQue();
    bool isWaitingForQue() const { return waitingForQue_; }
    void emitQue();
    // Advances the play head and applies what changed: frame scripts passed, then keys.
    void update();
    void start();
    void prevKey();
    void play();
    void pause();
    void stop();
    void nextKey();
    void end();
    void nextFrame();
    bool isPlaying() const;
    void recordKey();
    void recordState();

    bool addLabel(int frame, const std::string& name, int mode = KeyOnly);
    bool removeLabel(int frame);
    bool jumpTo(const std::string& label);
    void jumpTo(int frame);
    bool setFrameScript(int frame, const std::string& code, int mode = KeyOnly);
    bool addFrameScript(int frame, const std::string& code, int mode = KeyOnly);
    bool removeFrameScript(int frame);

    Object* addObject(const std::string& path);
    Object* selectObject(const std::string& path);
    bool removeObject(const std::string& path);
    Object* getSelectedObject() const { return selectedObject_; }
    Property* addProperty(const std::string& path, const std::string& type, bool enabled);
    Property* addFuncProperty(const std::string& path, const std::string& type, bool enabled, const std::string& setter,
                              const std::string& getter);
    Property* selectProperty(const std::string& path);
    Property* getSelectedProperty() const { return selectedProperty_; }
    void enableProperty(const std::string& path, bool enabled);
    void enableProperty(bool enabled);
    bool addKey(int frame, const std::string& value, int mode = -1);
    bool addKey(const std::string& path, int frame, const std::string& value, int mode = -1);
    bool removeKey(int frame);
    void setSelectedValue(const std::string& value);
    std::string getSelectedValue() const;

    void setFrame(int frame);
    int getFrame() const;
    void setFrameLength(int frameLength);
    int getFrameLength() const;
    void setFrameRate(double frameRate);
    double getFrameRate() const;
    void setLoop(bool loop);
    bool getLoop() const;

    // The whole timeline as a script of Timeline calls that rebuilds it.
    std::string serialize() const;

    // Optional: returns script text that recreates outside state (recorded into frame
    // scripts and written first when serialising).
    void setStateHook(std::function<std::string()> hook) { stateHook_ = std::move(hook); }

    // Whether the timeline is in the middle of applying or recording (it must not be
    // destroyed then).
    bool isBusy() const { return busy_ > 0; }

    Object* root() const { return root_.get(); }
    Player& player() { return player_; }
    const KeyTrack& labels() const { return labels_; }
    const KeyTrack& frameScripts() const { return frameScripts_; }

private:
    // False when the object tree changed under the pass (a statement edited the timeline).
    bool applyObject(Object* object, int previous, int current, unsigned structure);
    void recordProperty(Property* property);
    void recordObject(Object* object);
    void serializeObject(const Object* object, std::string& out) const;

    Player player_;
    KeyTrack labels_{ValueType::String};
    KeyTrack frameScripts_{ValueType::Script};
    std::unique_ptr<Object> root_;
    Object* selectedObject_ = nullptr;
    Property* selectedProperty_ = nullptr;
    bool waitingForQue_ = false;
    bool wasPlayingAtQue_ = false;
    int lastEditedScriptFrame_ = -1;
    std::function<std::string()> stateHook_;
    int busy_ = 0;
    unsigned structure_ = 0; // changes whenever objects or properties come or go
};

} // namespace wexaAnimation
