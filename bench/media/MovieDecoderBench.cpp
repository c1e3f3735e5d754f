// Timing program for the frame-stepping movie decoder: pictures moved per second (nextFrame
// then copyFrame into memory, in a loop to the end) of a 30 fps, 10 s H.264 yuv420p movie
// at 2048 x 2048 and at 4096 x 4096, each against the ffmpeg command decoding the same file
// to RGB with two threads (ffmpeg -threads 2 -i FILE -pix_fmt rgb24 -f null -), timed in the
// same run. The movies are made here with the ffmpeg command. Run from a release build.
#include "media/FFMpegStepDecoder.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Frames per second of the step decoder through the whole movie; 0 on failure.
double stepDecoderRate(const std::string& path, int& frames) {
    wexaMedia::FFMpegStepDecoder decoder;
    if (!decoder.open(path))
        return 0.0;
    std::vector<unsigned char> picture(static_cast<std::size_t>(decoder.width()) * decoder.height() * 3);
    frames = 0;
    const auto start = Clock::now();
    for (;;) {
        decoder.nextFrame();
        if (!decoder.isFrameReady())
            break;
        decoder.copyFrame(picture.data());
        decoder.frameDone();
        ++frames;
    }
    return frames / secondsSince(start);
}

void measure(const varnelTest::TempDir& dir, int size) {
    const std::string path = dir.file("movie-" + std::to_string(size) + ".mp4");
    const std::string dims = std::to_string(size) + "x" + std::to_string(size);
    std::printf("making %s 30 fps 10 s H.264 ...\n", dims.c_str());
    std::fflush(stdout);
    if (!run("ffmpeg -nostdin -y -loglevel error -f lavfi -i testsrc2=s=" + dims +
             ":r=30:d=10 -c:v libx264 -preset ultrafast -pix_fmt yuv420p \"" + path + "\"")) {
        std::printf("  ffmpeg could not make the movie\n");
        return;
    }
    const auto start = Clock::now();
    if (!run("ffmpeg -nostdin -loglevel error -threads 2 -i \"" + path + "\" -pix_fmt rgb24 -f null -")) {
        std::printf("  ffmpeg could not decode the movie\n");
        return;
    }
    const double baseline = 300.0 / secondsSince(start);
    int frames = 0;
    const double rate = stepDecoderRate(path, frames);
    std::printf("  %s: step decoder %.1f pictures/s (%d pictures), baseline ffmpeg -threads 2 rgb24 %.1f "
                "pictures/s, ratio %.2f\n",
                dims.c_str(), rate, frames, baseline, baseline > 0 ? rate / baseline : 0.0);
}

} // namespace

int main() {
    varnelTest::TempDir dir("varnel-movie-bench");
    measure(dir, 2048);
    measure(dir, 4096);
    return 0;
}
