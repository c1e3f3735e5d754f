// Timing program for the flat movie source on Mesa GL (EGL surfaceless): pictures moved into
// the texture per second by MovieGL playing flat out on the frame-stepping decoder
// (nextFrame, update, bind and unbind in a loop), through the pixel-unpack buffer and through
// client memory, against the ffmpeg command decoding and converting the same movie to RGB
// (`ffmpeg -threads 2 -i FILE -pix_fmt rgb24 -f null -`), timed in the same run. The movie is
// made here: 2048 x 2048 H.264 yuv420p, 30 frames a second, 10 seconds. Run from a release
// build.
#include "media/MovieGL.h"
#include "tests/support/EglOffscreen.h"
#include "tests/support/TempDir.h"
#include "util/EnvironmentConfig.h"

#include "animation/Player.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Size = 2048;
constexpr int FrameRate = 30;
constexpr int Seconds = 10;
constexpr int Runs = 3;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool run(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

// Frames a second of the ffmpeg command decoding the movie to RGB and discarding it.
double ffmpegFramesPerSecond(const std::string& movie) {
    const Clock::time_point start = Clock::now();
    if (!run("ffmpeg -nostdin -hide_banner -loglevel error -threads 2 -i \"" + movie + "\" -pix_fmt rgb24 -f null -"))
        return 0.0;
    return FrameRate * Seconds / secondsSince(start);
}

// Frames a second MovieGL moves into its texture playing the whole movie; frames counts them.
double movieFramesPerSecond(const std::string& movie, bool pixelBuffer, int& frames) {
    wexaMedia::MovieGL source(EnvironmentConfig::instance());
    source.setDecoderName("FFMpegStep");
    source.setPixelBuffersAllowed(pixelBuffer);
    if (!source.open(movie) || source.usesPixelBuffer() != pixelBuffer) {
        std::fprintf(stderr, "could not open the movie: %s\n", source.status().message().c_str());
        return 0.0;
    }
    wexaAnimation::Player& player = *source.player();
    frames = 0;
    const Clock::time_point start = Clock::now();
    for (;;) {
        player.nextFrame();
        if (!player.isPlaying())
            break;
        source.update();
        source.bind();
        source.unbind();
        ++frames;
    }
    glFinish();
    return frames / secondsSince(start);
}

} // namespace

int main() {
    EglOffscreen gl(64, 64);
    if (!gl.ok()) {
        std::fprintf(stderr, "no off-screen GL context\n");
        return 1;
    }
    varnelTest::TempDir folder("varnel-movie-bench");
    const std::string movie = folder.file("dome.mp4");
    std::printf("making a %d x %d H.264 yuv420p movie, %d frames a second, %d s ...\n", Size, Size, FrameRate, Seconds);
    std::fflush(stdout);
    if (!run("ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i testsrc2=s=" + std::to_string(Size) + "x" +
             std::to_string(Size) + ":r=" + std::to_string(FrameRate) + ":d=" + std::to_string(Seconds) +
             " -c:v libx264 -preset veryfast -pix_fmt yuv420p \"" + movie + "\"")) {
        std::fprintf(stderr, "ffmpeg could not make the movie\n");
        return 1;
    }

    std::vector<double> baseline, buffered, client;
    int frames[2] = {0, 0};
    for (int i = 0; i < Runs; ++i) {
        baseline.push_back(ffmpegFramesPerSecond(movie));
        buffered.push_back(movieFramesPerSecond(movie, true, frames[0]));
        client.push_back(movieFramesPerSecond(movie, false, frames[1]));
    }
    const double b = median(baseline), p = median(buffered), c = median(client);
    std::printf("\nmedian of %d runs, %d frames each\n", Runs, FrameRate * Seconds);
    std::printf("baseline: ffmpeg -threads 2 -pix_fmt rgb24 -f null: %.1f frames/s\n", b);
    std::printf("MovieGL through the pixel-unpack buffer: %.1f frames/s (%d frames), ratio %.2f\n", p, frames[0],
                b > 0 ? p / b : 0.0);
    std::printf("MovieGL through client memory: %.1f frames/s (%d frames), ratio %.2f\n", c, frames[1],
                b > 0 ? c / b : 0.0);
    return 0;
}
