/*
 * Keeps the program's current animation timeline and drives it from the script engine: a player
 * that counts frames, a tree of objects and properties under a root with a "Scene" child, labels,
 * and per-frame script text. On each step, update() asks the player whether the frame moved and,
 * if it did, evaluates that span's frame scripts and then each property's key values as script
 * statements. Most editing goes through the selection: addProperty and selectProperty set
 * selectedProperty_, and addKey and removeKey act on it. structure_ is bumped on every change to
 * the tree, so walks that run script code (applying, recording) stop when that code reshapes the
 * tree. serialize() writes the whole timeline as Timeline: statements that rebuild it when
 * evaluated.
 */
#include "animation/Timeline.h"

#include "animation/Script.h"
#include "animation/SingletonSlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace wexaAnimation {

namespace {

SingletonSlot<Timeline>& slot() {
    // Never destroyed: objects that scripts own may still go when the program ends.
    static SingletonSlot<Timeline>* instances = new SingletonSlot<Timeline>;
    return *instances;
}

// Writes one "Timeline:<call>(frame, value, mode);" line per key in the track's order; for
// example, call "addLabel" with a key at frame 10 gives "Timeline:addLabel(10, " followed by the
// key's serialized value and its mode.
void serializeTrack(const char* call, const KeyTrack& track, std::string& out) {
    for (const Key& key : track.keys()) {
        out += "Timeline:";
        out += call;
        out += "(" + std::to_string(key.frame) + ", " + key.serialized() + ", " + std::to_string(key.mode) + ");\n";
    }
}

// Every evaluation uses whichever engine is current at that moment, and starts one if none exists.
Script* engine() {
    return Script::instance();
}

} // namespace

Timeline* Timeline::instance() {
    return slot().instance();
}

Timeline* Timeline::existing() {
    return slot().current();
}

// The constructor publishes itself, so a timeline made by a script also becomes the one instance()
// returns. serialize() leaves out frame length 150 and loop off, the settings made here.
Timeline::Timeline() {
    slot().publish(this);
    player_.setFrameMode(true);
    player_.setFrameLength(150);
    player_.setLoop(false);
    root_ = std::make_unique<Object>(nullptr, "", false);
    root_->addChild("Scene", false);
    clear();
}

// The next instance() then makes a fresh timeline; this one stays reachable only through its own
// handles.
Timeline::~Timeline() {
    slot().withdraw(this);
}

void Timeline::clear() {
    // Bumped first, so any apply or record walk that is running stops instead of stepping into the
    // emptied tree.
    ++structure_;
    player_.pause();
    player_.setFrame(0);
    labels_.clear();
    frameScripts_.clear();
    root_->clear();
    selectedProperty_ = nullptr; // the properties are gone
    waitingForQue_ = false;
    wasPlayingAtQue_ = false;
    lastEditedScriptFrame_ = -1;
}

// Only remembers whether the player was playing; emitQue() resumes play only in that case.
void Timeline::waitForQue() {
    wasPlayingAtQue_ = player_.isPlaying();
    waitingForQue_ = true;
}

void Timeline::emitQue() {
    waitingForQue_ = false;
    if (wasPlayingAtQue_)
        player_.play();
}

// Does nothing unless the player reports a frame change. Frame scripts run before property values,
// and busy_ stays raised while any of this code runs.
void Timeline::update() {
    player_.update();
    if (!player_.getChanged())
        return;
    ++busy_;
    const int previous = player_.getPreviousFrame();
    const int frame = player_.getFrame();
    const std::string scripts = frameScripts_.textBetween(previous, frame);
    if (!scripts.empty())
        engine()->eval(scripts);
    // The structure_ value from the start of the pass is handed down, so every level compares
    // against the same value.
    applyObject(root_.get(), previous, frame, structure_);
    player_.setChanged(false);
    --busy_;
}

// Returns false as soon as structure_ differs from `structure`, and each caller passes that false
// straight up, so the whole pass ends. Properties come before children, depth first. Script-typed
// properties evaluate their track's text for the span; every other type evaluates the property's
// assignment statement for the value its track gives at `frame`.
bool Timeline::applyObject(Object* object, int previous, int frame, unsigned structure) {
    // Indexes, not iterators: a statement may add to the tree; if anything was added or
    // removed, the pass stops rather than walk a changed tree.
    for (std::size_t i = 0; i < object->properties().size(); ++i) {
        Property* p = object->properties()[i].get();
        if (!p->isEnabled() || p->type() == ValueType::None)
            continue; // a "none" property has no value to give
        if (p->type() == ValueType::Script) {
            const std::string code = p->track().textBetween(previous, frame);
            if (!code.empty())
                engine()->eval(code);
        } else {
            p->track().applyAt(frame, [p](const std::string& value) { engine()->eval(p->assignment(value)); });
        }
        if (structure_ != structure)
            return false;
    }
    for (std::size_t i = 0; i < object->children().size(); ++i)
        if (!applyObject(object->children()[i].get(), previous, frame, structure))
            return false;
    return true;
}

void Timeline::start() {
    player_.rewind();
}

// keyFrames is ordered, and lower_bound finds the first key at or after the current frame. With
// keys {10, 20}: at frame 20 it lands on 20 and the step back gives 10; at frame 5 it is begin(),
// so the frame becomes 0.
void Timeline::prevKey() {
    const Object* object = selectedObject_ ? selectedObject_ : root_.get();
    const auto& frames = object->keyFrames();
    const auto it = frames.lower_bound(getFrame());
    setFrame(it == frames.begin() ? 0 : *std::prev(it));
}

// upper_bound skips a key on the current frame. With keys {10, 20}: at frame 10 this goes to 20;
// at frame 25 there is none, so it goes to the frame length.
void Timeline::nextKey() {
    const Object* object = selectedObject_ ? selectedObject_ : root_.get();
    const auto& frames = object->keyFrames();
    const auto it = frames.upper_bound(getFrame());
    setFrame(it == frames.end() ? getFrameLength() : *it);
}

void Timeline::play() {
    player_.play();
}
void Timeline::pause() {
    player_.pause();
}

void Timeline::stop() {
    player_.pause();
    player_.rewind();
}

void Timeline::end() {
    player_.gotoEnd();
}
void Timeline::nextFrame() {
    player_.nextFrame();
}
bool Timeline::isPlaying() const {
    return player_.isPlaying();
}

// Recording is switched off for the statement and then set back to the caller's setting. A
// property with functions is read by calling its getter; any other is read by its full name. At
// frame 12, for example, the statement is Timeline:addKey(12, tostring(<source>)).
void Timeline::recordProperty(Property* property) {
    // The key statement names no property: it acts on the selection, so select this one
    // for the duration and give the caller's selection back afterwards.
    ++busy_;
    Object* const object = selectedObject_;
    Property* const selected = selectedProperty_;
    selectedProperty_ = property;
    Script* script = engine();
    const bool noRecord = script->getNoRecord();
    script->setNoRecord(true);
    const std::string source = property->isFunction() ? property->getterPath() + "()" : property->fullName();
    script->eval("Timeline:addKey(" + std::to_string(getFrame()) + ", tostring(" + source + "));");
    script->setNoRecord(noRecord);
    // The statement may have removed what was selected.
    selectedObject_ = object && root_->holds(object) ? object : nullptr;
    selectedProperty_ = selected && root_->holds(selected) ? selected : nullptr;
    --busy_;
}

// Both loops end once structure_ moves, because a recorded statement may have added or removed
// members and left the indexes stale.
void Timeline::recordObject(Object* object) {
    const unsigned structure = structure_;
    for (std::size_t i = 0; structure_ == structure && i < object->properties().size(); ++i)
        recordProperty(object->properties()[i].get());
    for (std::size_t i = 0; structure_ == structure && i < object->children().size(); ++i)
        recordObject(object->children()[i].get());
}

// A selected property wins over a selected object; with neither selected, nothing is recorded.
void Timeline::recordKey() {
    if (selectedProperty_)
        recordProperty(selectedProperty_);
    else if (selectedObject_)
        recordObject(selectedObject_);
}

// The hook's text is appended to any frame script already at the current frame.
void Timeline::recordState() {
    if (stateHook_)
        addFrameScript(getFrame(), stateHook_());
}

// A negative mode means KeyOnly. Labels are keyed by frame.
bool Timeline::addLabel(int frame, const std::string& name, int mode) {
    return labels_.set(frame, name, mode < 0 ? KeyOnly : mode);
}

bool Timeline::removeLabel(int frame) {
    return labels_.remove(frame);
}

// The first label in track order whose text matches wins. With no match, the frame is left
// unchanged.
bool Timeline::jumpTo(const std::string& label) {
    for (const Key& key : labels_.keys()) {
        if (key.text == label) {
            setFrame(key.frame);
            return true;
        }
    }
    return false;
}

void Timeline::jumpTo(int frame) {
    setFrame(frame);
}

bool Timeline::setFrameScript(int frame, const std::string& code, int mode) {
    if (!frameScripts_.set(frame, code, mode < 0 ? KeyOnly : mode))
        return false;
    // Only a successful set counts as the last edited frame.
    lastEditedScriptFrame_ = frame;
    return true;
}

// Appends with no separator: "a();" followed by "b();" gives "a();b();".
bool Timeline::addFrameScript(int frame, const std::string& code, int mode) {
    const Key* existing = frameScripts_.find(frame);
    return setFrameScript(frame, existing ? existing->text + code : code, mode);
}

bool Timeline::removeFrameScript(int frame) {
    return frameScripts_.remove(frame);
}

// Creates every missing object along a dotted path and reuses existing ones; structure_ is bumped
// only when something is created. An empty part, as in "a..b" or "a.", returns null, but objects
// made before that part stay.
Object* Timeline::addObject(const std::string& path) {
    Object* object = root_.get();
    if (path.empty())
        return object;
    // The tree is walked recursively (applying, serialising, destroying): a path nested
    // deeper than any scene needs is refused rather than let those walks overflow the stack.
    if (std::count(path.begin(), path.end(), '.') >= MaxObjectDepth)
        return nullptr;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = path.find('.', start);
        // On the last part dot is npos, so the length is huge and substr takes the rest of the
        // path.
        const std::string part = path.substr(start, dot - start);
        if (part.empty())
            return nullptr;
        Object* child = object->child(part);
        if (!child) {
            child = object->addChild(part, true);
            ++structure_;
        }
        object = child;
        if (dot == std::string::npos)
            return object;
        start = dot + 1;
    }
}

// Always clears the property selection. An unknown path leaves nothing selected.
Object* Timeline::selectObject(const std::string& path) {
    selectedObject_ = root_->findByFullName(path);
    selectedProperty_ = nullptr;
    return selectedObject_;
}

// Returns false only for an unknown path; the root is reported removed but stays. The selection is
// cleared while the subtree still exists, since contains() must look into it.
bool Timeline::removeObject(const std::string& path) {
    Object* object = root_->findByFullName(path);
    if (!object)
        return false;
    Object* parent = object->parent();
    if (!parent)
        return true; // the root stays
    if (selectedObject_ && object->contains(selectedObject_))
        selectedObject_ = nullptr;
    if (selectedProperty_ && object->contains(selectedProperty_->owner()))
        selectedProperty_ = nullptr;
    parent->removeChild(object);
    ++structure_;
    return true;
}

// The name is the text after the last dot; a path without a dot puts the property on the root.
// "Scene.x" gives object "Scene" and name "x"; "Scene." gives an empty name and null. The object
// path is created if missing.
Property* Timeline::addProperty(const std::string& path, const std::string& type, bool enabled) {
    const std::size_t dot = path.rfind('.');
    const std::string name = dot == std::string::npos ? path : path.substr(dot + 1);
    if (name.empty())
        return nullptr;
    Object* object = dot == std::string::npos ? root_.get() : addObject(path.substr(0, dot));
    if (!object)
        return nullptr;
    Property* property = object->property(name);
    if (!property) {
        property = object->addProperty(name, valueTypeFromName(type), enabled);
        ++structure_;
        selectedObject_ = nullptr; // a new property only: an existing one is just selected
    }
    selectedProperty_ = property;
    return property;
}

// Existence is checked before addProperty, which would create the property. That way setter and
// getter are set only on a new property, and an existing one keeps its functions.
Property* Timeline::addFuncProperty(const std::string& path, const std::string& type, bool enabled,
                                    const std::string& setter, const std::string& getter) {
    const std::size_t dot = path.rfind('.');
    Object* object = dot == std::string::npos ? root_.get() : root_->findByFullName(path.substr(0, dot));
    const bool existed = object && object->property(dot == std::string::npos ? path : path.substr(dot + 1));
    Property* property = addProperty(path, type, enabled);
    if (property && !existed)
        property->setFunctions(setter, getter);
    return property;
}

// Looks up without creating anything. A miss clears the property selection; the object selection
// is left alone.
Property* Timeline::selectProperty(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    Object* object = dot == std::string::npos ? root_.get() : root_->findByFullName(path.substr(0, dot));
    selectedProperty_ = object ? object->property(dot == std::string::npos ? path : path.substr(dot + 1)) : nullptr;
    return selectedProperty_;
}

// Also leaves the property selected, or the selection empty when the path is unknown.
void Timeline::enableProperty(const std::string& path, bool enabled) {
    if (Property* property = selectProperty(path))
        property->setEnabled(enabled);
}

void Timeline::enableProperty(bool enabled) {
    if (selectedProperty_)
        selectedProperty_->setEnabled(enabled);
}

// Negative frames are refused. The frame is added to the owning object's key frames only after the
// track accepts the key; prevKey and nextKey step through those key frames.
bool Timeline::addKey(int frame, const std::string& value, int mode) {
    if (frame < 0 || !selectedProperty_)
        return false;
    if (!selectedProperty_->track().set(frame, value, mode))
        return false;
    selectedProperty_->owner()->addKeyFrame(frame);
    return true;
}

// The selection changes even when the key is refused.
bool Timeline::addKey(const std::string& path, int frame, const std::string& value, int mode) {
    selectProperty(path);
    return addKey(frame, value, mode);
}

bool Timeline::removeKey(int frame) {
    if (!selectedProperty_ || !selectedProperty_->track().remove(frame))
        return false;
    // Rebuilt rather than erased, since other properties of the same object may still have a key
    // on that frame.
    selectedProperty_->owner()->rebuildKeyFrames();
    return true;
}

void Timeline::setSelectedValue(const std::string& value) {
    addKey(getFrame(), value, -1);
}

std::string Timeline::getSelectedValue() const {
    return {};
}

void Timeline::setFrame(int frame) {
    player_.setFrame(frame);
}
int Timeline::getFrame() const {
    return player_.getFrame();
}
void Timeline::setFrameLength(int frameLength) {
    player_.setFrameLength(frameLength);
}
int Timeline::getFrameLength() const {
    return player_.getFrameLength();
}
void Timeline::setFrameRate(double frameRate) {
    player_.setFrameRate(frameRate);
}
double Timeline::getFrameRate() const {
    return player_.getFrameRate();
}
void Timeline::setLoop(bool loop) {
    player_.setLoop(loop);
}
bool Timeline::getLoop() const {
    return player_.getLoop();
}

// The addKey lines carry no path: they land on the property that the addProperty or
// addFuncProperty line before them selected. Children follow their parent's properties, so parents
// are written first.
void Timeline::serializeObject(const Object* object, std::string& out) const {
    // Names are plain quoted texts; Key::literal falls back to a long bracket only for a
    // name with a quote or a line break, and to pieces only for one with a backslash or a
    // carriage return, which would not read back otherwise.
    if (object->isPersistent())
        out += "Timeline:addObject(" + Key::literal(object->fullName()) + ");\n";
    for (const auto& property : object->properties()) {
        if (property->isPersistent()) {
            const std::string head = Key::literal(property->fullName()) + ", \"" + valueTypeName(property->type()) +
                                     "\", " + (property->isEnabled() ? "true" : "false");
            if (property->isFunction())
                out += "Timeline:addFuncProperty(" + head + ", " + Key::literal(property->setter()) + ", " +
                       Key::literal(property->getter()) + ");";
            else
                out += "Timeline:addProperty(" + head + ");\n";
        }
        serializeTrack("addKey", property->track(), out);
    }
    for (const auto& child : object->children())
        serializeObject(child.get(), out);
}

// Writes the hook's state text first, then a clear, labels, frame scripts and the tree. Player
// settings come last and only when they differ from frame rate 30, frame length 150 or loop off; a
// frame rate of 24, for example, adds "Timeline.frameRate = 24;".
std::string Timeline::serialize() const {
    std::string out;
    if (stateHook_)
        out += stateHook_();
    out += "Timeline:clear();\n";
    serializeTrack("addLabel", labels_, out);
    serializeTrack("addFrameScript", frameScripts_, out);
    serializeObject(root_.get(), out);
    // "%g" of a double plus the fixed text fits well within 64 characters.
    char line[64];
    if (getFrameRate() != 30.0) {
        // "inf" and "nan" would read back as undefined script names; quoted, the variable
        // takes them as numbers.
        if (std::isfinite(getFrameRate()))
            std::snprintf(line, sizeof line, "Timeline.frameRate = %g;\n", getFrameRate());
        else
            std::snprintf(line, sizeof line, "Timeline.frameRate = \"%g\";\n", getFrameRate());
        out += line;
    }
    if (getFrameLength() != 150)
        out += "Timeline.frameLength = " + std::to_string(getFrameLength()) + ";\n";
    if (getLoop())
        out += "Timeline.loop = true;\n";
    return out;
}

} // namespace wexaAnimation
