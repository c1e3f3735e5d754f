// Fuzzes the timeline's text: the input builds a timeline (labels, frame scripts, objects,
// properties of every type, keys, frame rate, length and loop) with arbitrary texts and
// numbers; its serialised text is run in the script engine on a fresh timeline, which must
// serialise to the same text.
#include "animation/Script.h"
#include "animation/Timeline.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <string>

using wexaAnimation::Timeline;

namespace {

const char* const Types[] = {"float", "int", "bool", "fader", "vec1", "vec3",
                             "quat",  "value", "script", "string", "none"};

// A text as scripts can give one: the engine hands the timeline C strings, so a text never
// holds a zero byte.
std::string text(FuzzedDataProvider& input) {
    std::string s = input.ConsumeRandomLengthString(64);
    for (char& c : s)
        if (c == '\0')
            c = ' ';
    return s;
}

void build(Timeline& timeline, FuzzedDataProvider& input) {
    std::string path = "Scene.A";
    while (input.remaining_bytes() > 0) {
        const int frame = input.ConsumeIntegralInRange(-2, 400);
        switch (input.ConsumeIntegralInRange(0, 9)) {
        case 0:
            timeline.addLabel(frame, text(input));
            break;
        case 1:
            timeline.setFrameScript(frame, text(input));
            break;
        case 2:
            timeline.addFrameScript(frame, text(input));
            break;
        case 3:
            timeline.addObject("Scene." + text(input));
            break;
        case 4:
            path = "Scene." + text(input);
            timeline.addProperty(path, input.PickValueInArray(Types), input.ConsumeBool());
            break;
        case 5: {
            path = "Scene." + text(input);
            const std::string type = input.PickValueInArray(Types);
            const bool enabled = input.ConsumeBool();
            const std::string setter = text(input);
            timeline.addFuncProperty(path, type, enabled, setter, text(input));
            break;
        }
        case 6:
            timeline.addKey(frame, text(input), input.ConsumeIntegralInRange(-1, 3));
            break;
        case 7:
            timeline.addKey(path, frame, text(input), input.ConsumeIntegralInRange(-1, 3));
            break;
        case 8:
            timeline.setFrameRate(input.ConsumeFloatingPoint<double>());
            break;
        case 9:
            timeline.setFrameLength(input.ConsumeIntegral<int>());
            timeline.setLoop(input.ConsumeBool());
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Script* const script = Script::instance();
    FuzzedDataProvider input(data, size);
    std::string text;
    {
        Timeline source; // the global `Timeline` of the scripts while it lives
        build(source, input);
        text = source.serialize();
    }
    Timeline fresh;
    const std::string error = script->eval(text);
    const std::string again = fresh.serialize();
    if (!error.empty() || again != text) {
        std::fprintf(stderr, "timeline text did not read back (%s)\n--- written:\n%s\n--- read back:\n%s\n",
                     error.c_str(), text.c_str(), again.c_str());
        __builtin_trap();
    }
    return 0;
}
