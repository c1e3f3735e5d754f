// varnel-convert: converts fulldome pictures, sequences and movies between layouts (dome
// master, horizon-band panorama, full-sphere equirect, cube map) or to a camera view, drawn
// by the viewer's renderer without a window.
#include "app/convert/ConvertOptions.h"
#include "util/HeadlessGl.h"
#include "app/convert/LayoutConverter.h"
#include "media/FFMpegLog.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    wexaConvert::ConvertOptions options;
    std::string error;
    if (!wexaConvert::parseConvertOptions(args, options, error)) {
        std::fprintf(stderr, "varnel-convert: %s\n%s", error.c_str(), wexaConvert::convertUsage().c_str());
        return 2;
    }
    if (options.showHelp) {
        std::fputs(wexaConvert::convertUsage().c_str(), stdout);
        return 0;
    }
    // Failures are reported below in the converter's words; FFmpeg's own lines only for errors.
    wexaMedia::limitFFmpegLogToErrors();
    // The settings and configuration files are found through Qt's standard paths.
    QCoreApplication application(argc, argv);

    wexaUtil::HeadlessGl gl;
    if (!gl.ok()) {
        std::fprintf(stderr, "varnel-convert: no OpenGL without a window: %s\n", gl.error().c_str());
        return 1;
    }
    const bool terminal = isatty(STDERR_FILENO) == 1;
    bool progressShown = false;
    wexaConvert::LayoutConverter converter(options);
    const bool ok = converter.run([&](int done, int total) {
        if (!terminal)
            return;
        if (total > 0)
            std::fprintf(stderr, "\rvarnel-convert: frame %d of %d (%d%%)", done, total, done * 100 / total);
        else
            std::fprintf(stderr, "\rvarnel-convert: frame %d", done);
        progressShown = true;
    });
    if (progressShown)
        std::fputc('\n', stderr);
    if (!ok) {
        std::fprintf(stderr, "varnel-convert: %s\n", converter.error().c_str());
        return 1;
    }
    return 0;
}
