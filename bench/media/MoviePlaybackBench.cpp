// Timing program for movies played on their own clock through the whole view, on Mesa GL (EGL
// surfaceless), run from a release build:
//  1. The threaded FFmpeg decoder playing a 2048 x 2048 H.264 movie at 30 frames a second for
//     its 10 seconds, drawn in Camera mode at 800 x 640 by the renderer: pictures shown / the
//     movie's frames (baseline: every frame of the movie shown once), and the longest time
//     without a new picture around the loop's wrap.
//  2. Peak resident memory growth while a 4096 x 4096 movie plays for 60 seconds (the packet
//     queues are bounded, so this stays flat however long the movie).
// The movies are made here with the ffmpeg command.
#include "media/MovieGL.h"
#include "tests/support/EglOffscreen.h"
#include "tests/support/TempDir.h"
#include "view/DomeRenderer.h"

#include "animation/Player.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool makeMovie(const std::string& path, int size, int seconds) {
    const std::string command =
        "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i testsrc2=s=" + std::to_string(size) + "x" +
        std::to_string(size) + ":r=30:d=" + std::to_string(seconds) +
        " -c:v libx264 -preset ultrafast -pix_fmt yuv420p \"" + path + "\"";
    return std::system(command.c_str()) == 0;
}

long peakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

const wexaMedia::MovieGL* movieSource(const DomeRenderer& renderer) {
    return dynamic_cast<const wexaMedia::MovieGL*>(renderer.sky().source());
}

// Plays the loaded movie for seconds, drawing as the view widget does; returns the pictures
// shown and the longest gap between two new pictures.
struct PlayResult {
    std::uint64_t pictures = 0;
    double longestGap = 0.0;
};
PlayResult play(DomeRenderer& renderer, double seconds) {
    PlayResult result;
    const wexaMedia::MovieGL* source = movieSource(renderer);
    if (!source)
        return result;
    const Clock::time_point start = Clock::now();
    Clock::time_point lastPicture = start;
    std::uint64_t shown = source->picturesShown();
    while (secondsSince(start) < seconds) {
        renderer.update();
        renderer.draw();
        glFinish();
        if (source->picturesShown() != shown) {
            shown = source->picturesShown();
            const Clock::time_point now = Clock::now();
            if (shown > 1)
                result.longestGap =
                    std::max(result.longestGap, std::chrono::duration<double>(now - lastPicture).count());
            lastPicture = now;
        }
    }
    result.pictures = shown;
    return result;
}

} // namespace

int main() {
    EglOffscreen gl(800, 640);
    if (!gl.ok()) {
        std::fprintf(stderr, "no off-screen GL context\n");
        return 1;
    }
    varnelTest::TempDir folder("varnel-playback-bench");
    const std::string movie2k = folder.file("dome2k.mp4");
    const std::string movie4k = folder.file("dome4k.mp4");
    std::printf("making a 2048 x 2048 and a 4096 x 4096 H.264 movie (10 s and 60 s at 30 frames a second) ...\n");
    std::fflush(stdout);
    if (!makeMovie(movie2k, 2048, 10) || !makeMovie(movie4k, 4096, 60)) {
        std::fprintf(stderr, "ffmpeg could not make the movies\n");
        return 1;
    }

    {
        DomeRenderer renderer;
        renderer.resize(800, 640);
        renderer.setRenderMode(RenderMode::Camera);
        renderer.overlay().setMaskVisible(false);
        renderer.setDecoderType("FFMpeg");
        if (!renderer.loadDomeMaster(movie2k)) {
            std::fprintf(stderr, "could not open the movie: %s\n", renderer.loadStatus().message().c_str());
            return 1;
        }
        // 10.5 s: the whole movie and its wrap into the second round.
        const PlayResult result = play(renderer, 10.5);
        const double frames = 300.0;
        std::printf("\n1. 2048 x 2048 at 30 fps, Camera mode 800 x 640, 10.5 s on the movie's clock\n");
        std::printf("   baseline: the movie's frames in 10 s: %.0f\n", frames);
        std::printf("   pictures shown in 10.5 s: %llu, ratio to the movie's frames %.3f (goal at least 0.98)\n",
                    static_cast<unsigned long long>(result.pictures), std::min(1.0, result.pictures / frames));
        std::printf("   longest time without a new picture: %.1f ms (two frame periods: 66.7 ms)\n",
                    result.longestGap * 1000.0);
    }
    {
        const long before = peakResidentKilobytes();
        DomeRenderer renderer;
        renderer.resize(800, 640);
        renderer.setRenderMode(RenderMode::DomeMaster);
        renderer.setDecoderType("FFMpeg");
        if (!renderer.loadDomeMaster(movie4k)) {
            std::fprintf(stderr, "could not open the movie: %s\n", renderer.loadStatus().message().c_str());
            return 1;
        }
        const PlayResult result = play(renderer, 60.0);
        const long after = peakResidentKilobytes();
        std::printf("\n2. 4096 x 4096 for 60 s: %llu pictures shown; peak resident memory grew by %.0f MB "
                    "(goal at most 200 MB)\n",
                    static_cast<unsigned long long>(result.pictures), (after - before) / 1024.0);
    }
    return 0;
}
