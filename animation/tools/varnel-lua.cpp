// varnel-lua: runs script text and files in the viewer's script engine (the whole script
// API, `print` to standard output), then optionally plays the timeline headless for a number
// of animation ticks at a constant interval. Needs no display and no GL.
//
//   varnel-lua [-e CODE] [FILE ...] [--frames N]
//
// Code and files run in the order given. Error texts go to standard error; the exit code is
// 1 when any evaluation failed, 2 on a usage error.
#include "animation/AnimationTick.h"
#include "animation/GlobalTime.h"
#include "animation/Script.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

void usage(std::FILE* out) {
    std::fputs("usage: varnel-lua [-e CODE] [FILE ...] [--frames N]\n"
               "  -e CODE      evaluate CODE\n"
               "  FILE         evaluate the file\n"
               "  --frames N   then run N animation ticks at the clock's constant interval\n",
               out);
}

struct Step {
    bool isCode;
    std::string text;
};

} // namespace

int main(int argc, char** argv) {
    std::vector<Step> steps;
    long frames = 0;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) {
            usage(stdout);
            return 0;
        }
        if (std::strcmp(arg, "-e") == 0 || std::strcmp(arg, "--frames") == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "varnel-lua: %s needs a value\n", arg);
                usage(stderr);
                return 2;
            }
            const char* value = argv[++i];
            if (arg[1] == 'e') {
                steps.push_back({true, value});
            } else {
                char* end = nullptr;
                frames = std::strtol(value, &end, 10);
                if (!*value || *end || frames < 0) {
                    std::fprintf(stderr, "varnel-lua: --frames needs a count of 0 or more, not \"%s\"\n", value);
                    return 2;
                }
            }
            continue;
        }
        steps.push_back({false, arg});
    }

    bool failed = false;
    bool loadingFile = false;
    Script* script = Script::instance();
    script->setEchoHook([&](const std::string& text) {
        if (loadingFile && text.rfind("Load: ", 0) == 0) {
            loadingFile = false; // the engine's own note that a file is loading
            return;
        }
        if (text.rfind("error: ", 0) == 0) {
            failed = true;
            std::fprintf(stderr, "%s\n", text.c_str());
        } else {
            std::fprintf(stdout, "%s\n", text.c_str());
        }
        std::fflush(stdout);
    });

    auto report = [&](const std::string& error) {
        // Errors are echoed as they happen; only those marked "__abort__" are not.
        if (!error.empty()) {
            failed = true;
            if (error.find("__abort__") != std::string::npos)
                std::fprintf(stderr, "%s\n", error.c_str());
        }
    };
    for (const Step& step : steps) {
        if (step.isCode) {
            report(script->eval(step.text));
            continue;
        }
        std::error_code ec;
        if (!std::filesystem::is_regular_file(step.text, ec)) {
            std::fprintf(stderr, "varnel-lua: cannot read \"%s\"\n", step.text.c_str());
            failed = true;
            continue;
        }
        loadingFile = true;
        report(script->evalFile(step.text));
        loadingFile = false;
    }

    if (frames > 0) {
        // The clock current now: the scripts may have deleted or replaced the first one.
        wexaAnimation::GlobalTime::instance()->setConstantInterval(true);
        for (long i = 0; i < frames; ++i)
            wexaAnimation::animationTick();
    }
    std::fflush(stdout);
    return failed ? 1 : 0;
}
