// The keyframe timeline: interpolation per type and mode, frame scripts, labels, paths,
// recording, the que, clearing and the serialised form read back.
#include "tests/animation/ScriptFixture.h"

#include <cmath>
#include <iterator>

using namespace wexaAnimation;
using TimelineFixture = ScriptFixture;

namespace {

// A setter that writes its arguments, joined by ",", into got.
const char* const Recorder =
    "Scene = {A = {got = 'unset'}}\n"
    "function Scene.A:setV(...) local t = {} for i = 1, select('#', ...) do t[i] = tostring((select(i, ...))) end "
    "self.got = table.concat(t, ',') end\n"
    "function Scene.A:getV() return self.got end\n";

struct InterpolationCase {
    const char* type;
    const char* first;  // key at frame 0
    const char* second; // key at frame 10
    int mode;           // of the second key
    // Frame at which the timeline is evaluated; frames past 10 test the hold after the last key.
    int frame;
    const char* expected; // what the setter received ("unset": not called)
};

} // namespace

TEST_F(TimelineFixture, InterpolationOfEachTypeAndMode) {
    // Linear 0 to 10 at frame 2 gives 2. Ease gives 0.954915, which matches 10 × (1 − cos(0.2π)) /
    // 2; for int at frame 3 that is about 2.06, giving 2. Bool and fader are blended as 0 and 1,
    // and a blend of 0.1 already reads true. The quat midpoint is (0, 1, 0, 1) normalised. Value
    // and string keys are not blended: the earlier key holds until the later key's frame.
    const InterpolationCase cases[] = {
        {"float", "0", "10", KeyOnly, 2, "unset"},
        {"float", "0", "10", KeyOnly, 10, "10"},
        {"float", "0", "10", KeyStep, 2, "0"},
        {"float", "0", "10", KeyLinear, 2, "2"},
        {"float", "0", "10", KeyEase, 2, "0.954915"},
        {"float", "0", "10", KeyEase, 14, "10"}, // after the last key it holds
        {"int", "0", "10", KeyLinear, 3, "3"},
        {"int", "0", "10", KeyEase, 3, "2"},
        {"int", "0", "10", KeyStep, 9, "0"},
        {"bool", "false", "true", KeyLinear, 5, "true"}, // blended as 0 to 1: on in between
        {"bool", "true", "false", KeyLinear, 9, "true"},
        {"bool", "true", "false", KeyStep, 9, "true"},
        {"bool", "false", "1", KeyStep, 10, "true"},
        {"bool", "true", "0", KeyLinear, 10, "false"},
        {"fader", "false", "yes", KeyEase, 10, "true"},
        {"fader", "false", "true", KeyEase, 1, "true"},
        {"fader", "false", "0", KeyEase, 5, "false"},
        {"vec1", "1.5", "3.5", KeyLinear, 5, "2.5"},
        {"vec3", "0, 0, 0", "10, 20, 30", KeyLinear, 2, "2,4,6"},
        {"vec3", "0, 0, 0", "10, 20, 30", KeyEase, 5, "5,10,15"},
        {"vec3", "0, 0, 0", "10, 20", KeyLinear, 5, "0,0,0"}, // too few parts: default value kept
        {"quat", "0, 0, 0, 1", "0, 1, 0, 0", KeyLinear, 5, "0,0.707107,0,0.707107"},
        {"quat", "0, 0, 0, 1", "0, 0, 0, 1", KeyEase, 5, "0,0,0,1"},
        {"value", "1 + 1", "2 * 5", KeyLinear, 5, "2"},
        {"value", "1 + 1", "2 * 5", KeyOnly, 10, "10"},
        {"string", "'first'", "'second'", KeyStep, 5, "first"},
        {"nosuchtype", "'v'", "'w'", KeyStep, 10, "w"}, // unknown type names are "value"
    };
    for (const InterpolationCase& c : cases) {
        // Each row starts from a cleared timeline and a fresh Scene.A from Recorder, so 'unset'
        // can only mean the setter was not called in that row.
        timeline->clear();
        run(Recorder);
        // A function property writes through Scene.A:setV and reads through getV; vector and
        // quaternion values arrive as separate arguments, which Recorder joins with commas.
        ASSERT_NE(timeline->addFuncProperty("Scene.A.v", c.type, true, "setV", "getV"), nullptr);
        // addKey without a path adds to the selected property, and addFuncProperty has just
        // selected the new one.
        ASSERT_TRUE(timeline->addKey(0, c.first));
        ASSERT_TRUE(timeline->addKey(10, c.second, c.mode));
        timeline->setFrame(c.frame);
        // update applies the keys for the frame set just before it.
        timeline->update();
        EXPECT_EQ(value("Scene.A.got"), c.expected) << c.type << " mode " << c.mode << " at frame " << c.frame;
    }
}

TEST_F(TimelineFixture, SingleKeysAndModeZero) {
    run("Scene = {A = {}}");
    timeline->addProperty("Scene.A.eased", "float", true);
    timeline->addKey(5, "7");
    timeline->addProperty("Scene.A.only", "float", true);
    timeline->addKey(5, "8", KeyOnly);
    timeline->setFrame(2);
    timeline->update();
    EXPECT_EQ(value("Scene.A.eased"), "7");  // a single key with a mode acts before its frame
    EXPECT_EQ(value("Scene.A.only"), "nil"); // mode 0 changes nothing before it
    timeline->setFrame(5);
    timeline->update();
    EXPECT_EQ(value("Scene.A.only"), "8");
    // Both values are reset so the next check can tell whether anything is written after the key's
    // frame.
    run("Scene.A.eased = 0; Scene.A.only = 0");
    timeline->setFrame(9);
    timeline->update();
    EXPECT_EQ(value("Scene.A.eased .. ',' .. Scene.A.only"), "0,0"); // after a single key: nothing
    // A property that is switched off is left alone.
    timeline->enableProperty("Scene.A.eased", false);
    timeline->setFrame(1);
    timeline->update();
    EXPECT_EQ(value("Scene.A.eased"), "0");
    // A property of type "none" has no value: its keys apply nothing (and raise no error).
    timeline->addProperty("Scene.A.nothing", "none", true);
    timeline->addKey(2, "1");
    timeline->setFrame(2);
    timeline->update();
    // Frame 2 holds the none key, yet nothing is written and nothing is echoed.
    EXPECT_EQ(value("Scene.A.nothing"), "nil");
    EXPECT_TRUE(echoed.empty());
}

TEST_F(TimelineFixture, FrameScriptsAcrossAWrapAndABigStep) {
    run("log = ''");
    for (int frame : {0, 3, 5, 8})
        timeline->setFrameScript(frame, "log = log .. '" + std::to_string(frame) + " '");
    timeline->setFrameLength(9);
    timeline->setLoop(true);
    timeline->play();
    for (int i = 0; i < 14; ++i) { // frames 1..9, then 0 (a wrap), then 1..4
        clock->update();
        timeline->update();
    }
    // Frame 0's script never runs here, neither at the start nor when the loop wraps onto frame 0,
    // while frame 3's runs on both passes.
    EXPECT_EQ(value("log"), "3 5 8 3 ");

    // One step over several frames runs every script passed, as one chunk.
    timeline->clear();
    run("log = ''");
    // The local declared at frame 2 is visible to frame 4's script only because all scripts passed
    // in one step run as a single chunk.
    timeline->setFrameScript(2, "local shared = 'chunk'");
    timeline->addFrameScript(4, "log = log .. shared ");
    timeline->addFrameScript(4, "log = log .. '!' n = 1");
    timeline->setFrameScript(5, "m = 2"); // must not run into the frame before ("1m")
    timeline->setFrameScript(7, "log = log .. 'late'");
    int evaluations = 0;
    script->setPreEvalHook([&](const std::string&) { ++evaluations; });
    timeline->play();
    // At 5 fps one tick lasts 0.2 s, which at the timeline's 30 frames per second is 6 frames, so
    // the step covers frames 1 to 6 and stops short of frame 7.
    clock->setFps(5.0f); // one tick is six timeline frames
    clock->update();
    timeline->update();
    EXPECT_EQ(timeline->getFrame(), 6);
    EXPECT_EQ(value("log .. n .. m"), "chunk!12");
    // One pre-evaluation call confirms the single chunk; n and m both being set shows that the
    // scripts of frames 4 and 5 stay separate statements.
    EXPECT_EQ(evaluations, 1);
}

TEST_F(TimelineFixture, FrameChangesWhilePausedApplyKeysButNotScripts) {
    run("Scene = {A = {}}; log = ''");
    timeline->addProperty("Scene.A.x", "float", true);
    timeline->addKey(0, "0", KeyLinear);
    timeline->addKey(10, "10", KeyLinear);
    timeline->setFrameScript(4, "log = log .. 'four'");
    timeline->setFrameScript(5, "log = log .. 'five'");
    // setFrame is a jump: the key value for frame 4 is applied, but frame 4's script does not run,
    // so log stays empty.
    timeline->setFrame(4);
    timeline->update();
    EXPECT_EQ(value("Scene.A.x .. log"), "4");
    timeline->nextFrame(); // the next frame's script runs too
    timeline->update();
    EXPECT_EQ(value("Scene.A.x .. log"), "5five");
}

TEST_F(TimelineFixture, LabelsAndJumps) {
    EXPECT_TRUE(timeline->addLabel(20, "intro"));
    EXPECT_TRUE(timeline->addLabel(40, "outro"));
    // A label at a negative frame is refused.
    EXPECT_FALSE(timeline->addLabel(-1, "never"));
    EXPECT_TRUE(timeline->jumpTo("outro"));
    EXPECT_EQ(timeline->getFrame(), 40);
    // An unknown label leaves the frame where it was.
    EXPECT_FALSE(timeline->jumpTo("missing"));
    EXPECT_EQ(timeline->getFrame(), 40);
    timeline->jumpTo(12);
    EXPECT_EQ(timeline->getFrame(), 12);
    // Removing a label succeeds once; after that the frame has no label and the name can no longer
    // be jumped to.
    EXPECT_TRUE(timeline->removeLabel(20));
    EXPECT_FALSE(timeline->removeLabel(20));
    EXPECT_FALSE(timeline->jumpTo("intro"));
}

TEST_F(TimelineFixture, ObjectAndPropertyPaths) {
    // addObject creates the missing objects along the path, Scene and Scene.A, and returns the
    // deepest.
    Object* b = timeline->addObject("Scene.A.B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->fullName(), "Scene.A.B");
    EXPECT_EQ(timeline->addObject("Scene.A"), b->parent());
    // A path with an empty segment is refused, and the empty path stands for the root itself.
    EXPECT_EQ(timeline->addObject("Scene..A"), nullptr);
    EXPECT_EQ(timeline->addObject(""), timeline->root());
    // Nesting is bounded: the recursive walks of the tree stay within the stack.
    std::string deepest = "d";
    // deepest ends up with MaxObjectDepth segments, the most an object path may have.
    for (int i = 1; i < Timeline::MaxObjectDepth; ++i)
        deepest += ".d";
    ASSERT_NE(timeline->addObject(deepest), nullptr);
    // One segment more is refused, both as an object and as the parent of a property, while a
    // property right under the deepest object is accepted, so a property's own name does not count
    // toward the depth.
    EXPECT_EQ(timeline->addObject(deepest + ".d"), nullptr);
    EXPECT_EQ(timeline->addProperty(deepest + ".d.x", "float", true), nullptr);
    EXPECT_NE(timeline->addProperty(deepest + ".x", "float", true), nullptr);
    EXPECT_NE(timeline->serialize().find(deepest + ".x"), std::string::npos);
    // Removing the top object d removes the whole chain below it.
    EXPECT_TRUE(timeline->removeObject("d"));

    Property* x = timeline->addProperty("Scene.A.B.x", "float", true);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->fullName(), "Scene.A.B.x");
    Object* selected = timeline->selectObject("Scene.A");
    // Adding an existing path returns that property with its type and enabled flag untouched, and
    // selects it while keeping the selected object.
    EXPECT_EQ(timeline->addProperty("Scene.A.B.x", "vec3", false), x); // existing: unchanged
    EXPECT_EQ(x->type(), ValueType::Float);
    EXPECT_TRUE(x->isEnabled());
    EXPECT_EQ(timeline->getSelectedObject(), selected); // only selected, the object stays
    EXPECT_EQ(timeline->getSelectedProperty(), x);
    timeline->addProperty("Scene.A.B.y", "float", true);
    EXPECT_EQ(timeline->getSelectedObject(), nullptr); // a new property clears it
    EXPECT_EQ(timeline->selectProperty("Scene.A.B.x"), x);
    EXPECT_EQ(timeline->selectProperty("Scene.A.B.nope"), nullptr);
    EXPECT_EQ(timeline->selectProperty("Scene.Q.x"), nullptr);

    // A property made right under the root is a plain global.
    timeline->addProperty("rootValue", "int", true);
    // rootValue has no parent table, so its key value is written as a global.
    timeline->addKey(3, "17");
    timeline->setFrame(3);
    timeline->update();
    EXPECT_EQ(value("rootValue"), "17");

    // Selecting an object clears the selected property.
    EXPECT_EQ(timeline->selectObject("Scene.A"), b->parent());
    EXPECT_EQ(timeline->getSelectedProperty(), nullptr);
    EXPECT_EQ(timeline->selectObject("Nowhere"), nullptr);
    timeline->selectObject("Scene.A.B");
    timeline->addKey("Scene.A.B.x", 4, "1"); // selects the property
    // Removing Scene.A takes B and its property with it, so the property selected by the addKey
    // above is no longer selected and B can no longer be found.
    EXPECT_TRUE(timeline->removeObject("Scene.A"));
    EXPECT_EQ(timeline->getSelectedProperty(), nullptr);
    EXPECT_EQ(timeline->selectObject("Scene.A.B"), nullptr);
    EXPECT_FALSE(timeline->removeObject("Scene.A"));
    EXPECT_TRUE(timeline->removeObject("")); // the root stays
    EXPECT_EQ(timeline->selectObject(""), timeline->root());
}

TEST_F(TimelineFixture, KeysAndNavigation) {
    EXPECT_FALSE(timeline->addKey(1, "1")); // nothing selected
    timeline->addProperty("Scene.A.x", "float", true);
    // Negative frames are refused even with a property selected.
    EXPECT_FALSE(timeline->addKey(-1, "1"));
    timeline->addKey(10, "1");
    timeline->addKey(30, "3");
    timeline->addProperty("Scene.B.y", "float", true);
    timeline->addKey(20, "2");
    timeline->addKey(20, "5", KeyStep); // replaces value and mode
    // Keys are looked up by frame in the property's track; the replaced key is the only key of
    // Scene.B.y.
    const Key* key = timeline->getSelectedProperty()->track().find(20);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->toString(), "5");
    EXPECT_EQ(key->mode, KeyStep);
    EXPECT_EQ(timeline->getSelectedProperty()->track().keys().size(), 1u);

    // Adding Scene.B.y cleared the selected object, so navigation looks at the keys of every
    // property: 20 is B's key, 30 is A's.
    timeline->setFrame(15);
    timeline->nextKey();
    EXPECT_EQ(timeline->getFrame(), 20);
    timeline->nextKey();
    EXPECT_EQ(timeline->getFrame(), 30);
    timeline->nextKey();
    EXPECT_EQ(timeline->getFrame(), 150); // none above: the end
    timeline->prevKey();
    EXPECT_EQ(timeline->getFrame(), 30);
    timeline->selectObject("Scene.B"); // only B's keys count now
    timeline->prevKey();
    EXPECT_EQ(timeline->getFrame(), 20);
    timeline->prevKey();
    // With no key of B below 20, prevKey goes to frame 0.
    EXPECT_EQ(timeline->getFrame(), 0);
    timeline->selectProperty("Scene.B.y");
    EXPECT_TRUE(timeline->removeKey(20));
    EXPECT_FALSE(timeline->removeKey(20));
    timeline->selectObject("Scene");
    timeline->setFrame(25);
    // Scene covers both A and B; with B's key at 20 removed, the nearest key below 25 is A's at
    // 10.
    timeline->prevKey();
    EXPECT_EQ(timeline->getFrame(), 10);

    timeline->selectProperty("Scene.A.x");
    timeline->setFrame(12);
    // Setting a value at a frame where the property has no key creates one there, with mode
    // KeyEase.
    timeline->setSelectedValue("9");
    EXPECT_EQ(timeline->getSelectedProperty()->track().find(12)->mode, KeyEase);
    EXPECT_EQ(timeline->getSelectedValue(), "");
}

TEST_F(TimelineFixture, RecordKeyTakesTheCurrentValues) {
    std::vector<std::string> synced;
    script->setSyncHook([&](const std::string& t) { synced.push_back(t); });
    run("Scene = {A = {x = 3, y = 4, B = {z = 5}, w = 6}}; function Scene.A:getW() return self.w end");
    // run also passes its code to the sync hook, so the setup code is cleared away before
    // recording is checked.
    synced.clear();
    timeline->addProperty("Scene.A.x", "float", true);
    timeline->addProperty("Scene.A.y", "float", true);
    timeline->addProperty("Scene.A.B.z", "int", true);
    timeline->addFuncProperty("Scene.A.w", "float", true, "setW", "getW");
    timeline->selectProperty("Scene.A.x");
    timeline->setFrame(7);
    // With only a property selected, recordKey keys just that property at the current frame with
    // its current value, 3.
    timeline->recordKey();
    Object* a = timeline->selectObject("Scene.A");
    timeline->setFrame(9);
    timeline->recordKey(); // every property of A and below
    EXPECT_EQ(timeline->getSelectedObject(), a);
    EXPECT_EQ(timeline->selectProperty("Scene.A.x")->track().find(7)->toString(), "3");
    for (const char* path : {"Scene.A.x", "Scene.A.y", "Scene.A.B.z", "Scene.A.w"}) {
        Property* p = timeline->selectProperty(path);
        ASSERT_NE(p->track().find(9), nullptr) << path;
    }
    // Function properties are read through their getter, so Scene.A.w gets 6 from getW; B.z under
    // A is recorded as well.
    EXPECT_EQ(timeline->selectProperty("Scene.A.w")->track().find(9)->toString(), "6");
    EXPECT_EQ(timeline->selectProperty("Scene.A.B.z")->track().find(9)->toString(), "5");
    EXPECT_TRUE(synced.empty()); // recording is not itself recorded
    // The no-record flag is back to false once recording is done.
    EXPECT_FALSE(script->getNoRecord());
}

// waitForQue notes whether the timeline was playing when the wait began, and emitQue ends the wait
// and restores that, so a pause in between is undone while a stopped timeline stays stopped.
TEST_F(TimelineFixture, QueResumesOnlyWhatWasPlaying) {
    timeline->play();
    timeline->waitForQue();
    EXPECT_TRUE(timeline->isWaitingForQue());
    timeline->pause();
    timeline->emitQue();
    EXPECT_FALSE(timeline->isWaitingForQue());
    EXPECT_TRUE(timeline->isPlaying());
    timeline->stop();
    timeline->waitForQue();
    timeline->emitQue();
    EXPECT_FALSE(timeline->isPlaying());
}

TEST_F(TimelineFixture, ClearKeepsObjectsButDropsEverythingElse) {
    timeline->addLabel(3, "a");
    timeline->setFrameScript(4, "x = 1");
    timeline->addProperty("Scene.A.x", "float", true);
    timeline->addKey(5, "1");
    timeline->play();
    timeline->setFrame(20);
    timeline->waitForQue();
    // clear stops playback, ends any que wait and rewinds to frame 0, dropping labels, frame
    // scripts, properties and keys, but the objects made by addProperty remain.
    timeline->clear();
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_FALSE(timeline->isWaitingForQue());
    EXPECT_EQ(timeline->getFrame(), 0);
    EXPECT_TRUE(timeline->labels().empty());
    EXPECT_TRUE(timeline->frameScripts().empty());
    Object* a = timeline->selectObject("Scene.A");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->properties().empty());
    EXPECT_TRUE(timeline->root()->keyFrames().empty());
    // The kept object is written as an addObject line after the clear line, so reading the text
    // back recreates it.
    EXPECT_EQ(timeline->serialize(), "Timeline:clear();\nTimeline:addObject(\"Scene.A\");\n");
}

TEST_F(TimelineFixture, SerialisedTimelinesReadBackToTheSameText) {
    timeline->clear();
    // An empty timeline serialises to the clear call alone.
    EXPECT_EQ(timeline->serialize(), "Timeline:clear();\n");

    timeline->addLabel(0, "start");
    // A quote and a closing long bracket in a label must be escaped so the text still reads back.
    timeline->addLabel(30, "say \"hi\"]]");
    timeline->setFrameScript(5, "print(\"five\")\nx = [[a]]");
    timeline->setFrameScript(6, "\nstarts with a line break");
    timeline->setFrameScript(7, "a = 1\r\nb = 2\r");
    timeline->addObject("Scene.Empty");
    timeline->addObject("Scene.say \"hi\"");
    timeline->addProperty("Scene.Types.huge", "float", true);
    // Infinite and NaN key values must be written in a form the script reads back.
    timeline->addKey(3, "-inf");
    timeline->addKey(4, "nan");
    const struct {
        const char* type;
        const char* value;
    } keys[] = {
        {"float", "1.25"},
        {"int", "12345678"},
        {"bool", "false"},
        {"fader", "true"},
        {"vec1", "0.5"},
        {"vec3", "1, -2.5, 3"},
        {"quat", "0, 0.7071, 0, 0.7071"},
        {"value", "GlobalTime.time * 2"},
        {"script", "log = 'a, b'"},
        {"string", "'text with , comma'"},
        {"none", "1"},
    };
    // Each type gets one key at its own frame with the default mode, and one ten frames later with
    // KeyLinear.
    int frame = 1;
    for (const auto& k : keys) {
        timeline->addProperty(std::string("Scene.Types.") + k.type, k.type, true);
        timeline->addKey(frame, k.value);
        timeline->addKey(frame + 10, k.value, KeyLinear);
        ++frame;
    }
    timeline->addProperty("Scene.Types.off", "float", false);
    timeline->addKey(2, "2");
    timeline->addFuncProperty("Scene.Cam.fov", "float", true, "setFov", "getFov");
    timeline->addKey(0, "60");
    timeline->addFuncProperty("Scene.Cam.roll", "float", false, "setRoll", "getRoll");
    timeline->setFrameRate(25);
    timeline->setFrameLength(300);
    timeline->setLoop(true);

    const std::string text = timeline->serialize();
    // vec3 is sixth in the list, so its default-mode key sits at frame 6, and that mode is written
    // as the number 3.
    EXPECT_NE(text.find("Timeline:addKey(6, \"1, -2.5, 3\", 3);\n"), std::string::npos) << text;
    // Labels are written with a trailing 0 argument.
    EXPECT_NE(text.find("Timeline:addLabel(0, \"start\", 0);\n"), std::string::npos);
    // A function property's first key follows its declaration on the same line.
    EXPECT_NE(
        text.find(
            "Timeline:addFuncProperty(\"Scene.Cam.fov\", \"float\", true, \"setFov\", \"getFov\");Timeline:addKey("),
        std::string::npos);
    // Frame rate, length and loop are written as plain assignments, in that order.
    EXPECT_NE(text.find("Timeline.frameRate = 25;\nTimeline.frameLength = 300;\nTimeline.loop = true;\n"),
              std::string::npos);
    {
        Timeline fresh; // becomes the global `Timeline` while it lives
        // The whole text runs as one chunk without error or echo and, applied to the fresh
        // timeline, serialises to identical text.
        EXPECT_EQ(script->eval(text), "");
        EXPECT_EQ(fresh.serialize(), text);
        EXPECT_TRUE(echoed.empty());
    }
    timeline = Timeline::instance(); // the global `Timeline` follows it
}

TEST_F(TimelineFixture, EveryTextAndFrameRateReadsBack) {
    // Texts that no single literal carries: long-bracket nesting, the characters that the
    // engine or the lexer would change (backslash, carriage return), and hundreds of them.
    const std::string bs(1, '\\'), cr(1, '\r');
    // 300 carriage returns, each after an x.
    std::string manyReturns;
    for (int i = 0; i < 300; ++i)
        manyReturns += "x" + cr;
    const std::string texts[] = {
        "plain",
        "",
        "s = \"[[\"",
        "[[\n",
        "x = [[a",
        "a]]b\"",
        "\"]=]\"[[",
        "ends in ]",
        "\nleading break",
        "C:" + bs + "media" + bs + "dome.png",
        bs,
        bs + bs + cr + cr + "\"[[",
        "a" + cr + "\nb" + cr,
        manyReturns,
        std::string(300, '\\'),
    };
    timeline->addProperty("Scene.Texts.s", "string", true);
    // Each text is used at frame i as a label, a frame script and a string key, so all three
    // writers must handle it, the empty text at frame 1 included.
    for (int i = 0; i < static_cast<int>(std::size(texts)); ++i) {
        ASSERT_TRUE(timeline->addLabel(i, texts[i]));
        ASSERT_TRUE(timeline->setFrameScript(i, texts[i]));
        ASSERT_TRUE(timeline->addKey(i, texts[i]));
    }
    const std::string oddName = "N" + bs + "q\"[[" + cr;
    timeline->addObject("Scene." + oddName);
    // The object name and the setter and getter names carry the same awkward characters.
    timeline->addFuncProperty("Scene." + oddName + ".v", "value", true, "set" + bs + "[[\"", "get" + cr);

    // Both infinities and both signs of NaN must survive the round trip; NaN is checked with
    // isnan, since it never compares equal.
    const double rates[] = {24.5, INFINITY, -INFINITY, NAN, -NAN};
    for (double rate : rates) {
        timeline->setFrameRate(rate);
        const std::string text = timeline->serialize();
        // Made anew on each pass, so every rate is read into an empty timeline.
        Timeline fresh; // becomes the global `Timeline` while it lives
        ASSERT_EQ(script->eval(text), "") << "frame rate " << rate;
        EXPECT_EQ(fresh.serialize(), text) << "frame rate " << rate;
        EXPECT_EQ(std::isnan(fresh.getFrameRate()), std::isnan(rate));
        if (!std::isnan(rate)) {
            EXPECT_EQ(fresh.getFrameRate(), rate);
        }
        for (int i = 0; i < static_cast<int>(std::size(texts)); ++i) {
            ASSERT_NE(fresh.labels().find(i), nullptr) << i;
            EXPECT_EQ(fresh.labels().find(i)->text, texts[i]) << i;
            EXPECT_EQ(fresh.frameScripts().find(i)->text, texts[i]) << i;
            EXPECT_EQ(fresh.selectProperty("Scene.Texts.s")->track().find(i)->text, texts[i]) << i;
        }
        const Property* v = fresh.selectProperty("Scene." + oddName + ".v");
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->setter(), "set" + bs + "[[\"");
        EXPECT_EQ(v->getter(), "get" + cr);
    }
    EXPECT_TRUE(echoed.empty());
    timeline = Timeline::instance(); // the global `Timeline` follows it
}

TEST(KeyValues, NumbersAreWrittenAsPrintfGeneralFormat) {
    // std::to_string writes six decimals, so 1e-5 arrives as 0.000010; the expected text is
    // formatted from the stored number, so only the %g output is checked, not the parsing.
    for (double v : {0.0, -0.0, 1.0, 0.1, 1.0 / 3.0, 123456.0, 1234567.0, 1e-5, 0.0001, -2.5e300, 99999.95, 1e21}) {
        Key key(ValueType::Float, 0);
        key.setValue(std::to_string(v));
        char expected[64];
        std::snprintf(expected, sizeof expected, "%g", key.number[0]);
        EXPECT_EQ(key.toString(), expected) << v;
    }
    Key whole(ValueType::Int, 0);
    // An int key drops the fraction: 12345678.9 is stored as 12345678.
    whole.setValue("12345678.9");
    EXPECT_EQ(whole.toString(), "12345678");
    Key text(ValueType::Value, 0);
    EXPECT_EQ(text.toString(), "0"); // the default expression
    Key quat(ValueType::Quat, 0);
    EXPECT_EQ(quat.toString(), "0, 0, 0, 1");
    EXPECT_FALSE(quat.setValue("1, 2, 3")); // too few parts: unchanged
    EXPECT_TRUE(quat.setValue("1, 2, 3, 4"));
    EXPECT_FALSE(quat.setValue("1,2,3,4")); // the same value: no change
}

TEST_F(TimelineFixture, StatementsThatEditTheTimelineWhileItPlaysAreSafe) {
    // A setter that removes the rest of the tree in the middle of the pass.
    run("Scene = {A = {}, B = {}}; removed = 0\n"
        "function Scene.A:setX(v) Timeline:removeObject('Scene.B'); Timeline:addProperty('Scene.C.n', 'float', true); "
        "removed = removed + 1 end\n"
        "function Scene.A:getX() Timeline:clear(); return 1 end");
    timeline->addFuncProperty("Scene.A.x", "float", true, "setX", "getX");
    timeline->addKey(5, "1");
    timeline->addProperty("Scene.B.y", "float", true);
    timeline->addKey(5, "2");
    timeline->setFrame(3);
    timeline->update();
    // The keys at frame 5 already act at frame 3; setX ran once, and in the middle of that pass it
    // removed Scene.B.
    EXPECT_EQ(value("removed"), "1");
    EXPECT_EQ(timeline->selectObject("Scene.B"), nullptr);
    timeline->setFrame(4);
    // A second update on the changed tree, which now holds Scene.C.n, must complete.
    timeline->update();

    // A getter that clears the timeline while an object is being recorded.
    timeline->addProperty("Scene.A.p", "float", true);
    timeline->addFuncProperty("Scene.A.x", "float", true, "setX", "getX");
    timeline->addProperty("Scene.A.q", "float", true);
    timeline->selectObject("Scene.A");
    // getX, called while A's properties are recorded, clears the whole timeline; the recording
    // ends with no property selected.
    timeline->recordKey();
    EXPECT_EQ(timeline->getSelectedProperty(), nullptr);

    // Deleting the timeline from its own frame script is refused.
    timeline->setFrameScript(6, "Timeline:delete()");
    // setFrame(5) and then nextFrame make the move to frame 6 a step, so the update runs frame 6's
    // script; a jump straight to 6 would not run it.
    timeline->setFrame(5);
    timeline->nextFrame();
    timeline->update();
    ASSERT_EQ(echoed.size(), 1u);
    // The refusal is an echoed error, and the timeline object still exists.
    EXPECT_NE(echoed[0].find("cannot delete the timeline while it runs this code"), std::string::npos) << echoed[0];
    EXPECT_EQ(Timeline::existing(), timeline);
}
