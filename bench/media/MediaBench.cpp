// Timing program for the still-image source on Mesa GL (EGL surfaceless):
//  1. ImageGL::load of a 4096 x 4096 JPEG dome master, against TurboJPEG decoding the same
//     file alone (goal: at most 1.3): as the viewer opens a file (source released, then
//     loaded), into a source made just now, and again into a loaded source.
//  2. Playing a 60-frame 4096 x 4096 JPEG sequence at 30 frames a second through ImageGL
//     (update and bind per displayed frame of a 60 Hz display, global clock on real time): frames shown per
//     second, against TurboJPEG decoding the same files with one thread per core (goal: at
//     least 0.8 of that limit).
//  3. The same sequence through the dome renderer in the DomeMaster view at 800 x 640 (a
//     640-pixel disc, grids and mask off) on a 60 Hz display, frames shown a second counted
//     after the first second of playing (when the first decodes have settled): played as fast
//     as it goes (a 60 frames/s clock, above what the decoders reach) with whole frames,
//     against the TurboJPEG limit of 2 (goal: at least 1.0); and at its 30 frames a second
//     with the frames decoded no larger than the view needs (goal: 30), beside the same with
//     whole frames.
// The pictures are made here (quality 90) in a temporary folder. Run from a release build.
#include "tests/support/EglOffscreen.h"
#include "util/EnvironmentConfig.h"
#include "media/ImageGL.h"
#include "view/DomeRenderer.h"

#include "animation/GlobalTime.h"
#include "animation/Player.h"

#include <turbojpeg.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Size = 4096;
constexpr int SequenceFrames = 60;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::vector<unsigned char> readFile(const std::string& path) {
    std::vector<unsigned char> bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fseek(f, 0, SEEK_END);
        bytes.resize(static_cast<std::size_t>(std::ftell(f)));
        std::fseek(f, 0, SEEK_SET);
        if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size())
            bytes.clear();
        std::fclose(f);
    }
    return bytes;
}

// A dome-master-like picture: a lit disc with radial colour bands and fine grain (so that the
// JPEG carries real detail), varying with the frame number.
void writeDomeMaster(const std::string& path, int frame, std::vector<unsigned char>& rgb, tjhandle compressor) {
    std::mt19937 random(static_cast<unsigned>(frame) * 7919u + 1u);
    std::uniform_int_distribution<int> grain(-12, 12);
    const double c = Size / 2.0;
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) {
            const double dx = x - c, dy = y - c, r = std::sqrt(dx * dx + dy * dy) / c;
            unsigned char* p = rgb.data() + (static_cast<std::size_t>(y) * Size + x) * 3;
            if (r > 1.0) {
                p[0] = p[1] = p[2] = 0;
                continue;
            }
            const double a = std::atan2(dy, dx) + frame * 0.05;
            const int g = grain(random);
            p[0] = static_cast<unsigned char>(std::clamp(int(128 + 100 * std::sin(a * 3 + r * 20)) + g, 0, 255));
            p[1] = static_cast<unsigned char>(std::clamp(int(128 + 100 * std::cos(r * 31 - frame * 0.2)) + g, 0, 255));
            p[2] = static_cast<unsigned char>(std::clamp(int(200 * (1.0 - r)) + g, 0, 255));
        }
    unsigned char* jpeg = nullptr;
    unsigned long jpegSize = 0;
    if (tjCompress2(compressor, rgb.data(), Size, Size * 3, Size, TJPF_RGB, &jpeg, &jpegSize, TJSAMP_420, 90, 0) != 0) {
        std::fprintf(stderr, "compression failed: %s\n", tjGetErrorStr2(compressor));
        std::exit(1);
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg), static_cast<std::streamsize>(jpegSize));
    tjFree(jpeg);
}

// TurboJPEG alone: read the file and decode it (to RGB) into a ready buffer.
void decodeFile(tjhandle decompressor, const std::string& path, std::vector<unsigned char>& out) {
    const std::vector<unsigned char> bytes = readFile(path);
    if (tjDecompress2(decompressor, bytes.data(), bytes.size(), out.data(), Size, Size * 3, Size, TJPF_RGB, 0) != 0)
        std::fprintf(stderr, "decode failed: %s\n", tjGetErrorStr2(decompressor));
}

} // namespace

int main() {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("varnel-media-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    auto file = [&](int n) {
        char name[32];
        std::snprintf(name, sizeof name, "dome#%04d.jpg", n);
        return (dir / name).string();
    };

    std::printf("making %d JPEG pictures of %d x %d (quality 90) ...\n", SequenceFrames, Size, Size);
    {
        tjhandle compressor = tjInitCompress();
        std::vector<unsigned char> rgb(static_cast<std::size_t>(Size) * Size * 3);
        for (int n = 0; n < SequenceFrames; ++n)
            writeDomeMaster(file(n), n, rgb, compressor);
        tjDestroy(compressor);
    }

    EglOffscreen gl(64, 64);
    if (!gl.ok()) {
        std::fprintf(stderr, "no off-screen GL context\n");
        return 1;
    }
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());

    // 1. Loading one dome master.
    {
        tjhandle decompressor = tjInitDecompress();
        std::vector<unsigned char> out(static_cast<std::size_t>(Size) * Size * 3);
        decodeFile(decompressor, file(0), out); // warm the page cache
        // Three ways a picture reaches the texture, each timed against a decode alone in the
        // same round: (a) as the viewer opens a file: the source released, then loaded;
        // (b) into a source made just now (new texture storage); (c) loading again into a
        // loaded source (a re-crop).
        std::vector<double> decode, viewer, fresh, again;
        wexaMedia::ImageGL source(EnvironmentConfig::instance());
        source.load(file(1));
        glFinish();
        auto timeDecode = [&] {
            const auto start = Clock::now();
            decodeFile(decompressor, file(0), out);
            decode.push_back(secondsSince(start));
        };
        for (int round = 0; round < 7; ++round) {
            timeDecode();
            source.release();
            auto start = Clock::now();
            if (!source.load(file(round % 2)))
                std::fprintf(stderr, "load failed\n");
            glFinish();
            viewer.push_back(secondsSince(start));

            timeDecode();
            {
                wexaMedia::ImageGL image(EnvironmentConfig::instance());
                start = Clock::now();
                image.load(file(round % 2));
                glFinish();
                fresh.push_back(secondsSince(start));
            }

            timeDecode();
            start = Clock::now();
            source.load(file((round + 1) % 2));
            glFinish();
            again.push_back(secondsSince(start));
        }
        tjDestroy(decompressor);
        const double d = median(decode), v = median(viewer), f = median(fresh), a = median(again);
        std::printf("\n1. Loading a %d x %d JPEG (ImageGL::load); baseline TurboJPEG decode alone: %.1f ms\n", Size,
                    Size, d * 1000);
        std::printf("   opened as the viewer does (source released, then loaded): %.1f ms, ratio %.2f (goal: at "
                    "most 1.3)\n",
                    v * 1000, v / d);
        std::printf("   into a source made just now (new texture storage): %.1f ms, ratio %.2f\n", f * 1000, f / d);
        std::printf("   loaded again into a loaded source: %.1f ms, ratio %.2f\n", a * 1000, a / d);
    }

    // 2a. Baseline: TurboJPEG decoding the sequence with one thread per core. Measured before
    // and after the playback, and averaged, so that a change in the machine's load during
    // the run affects both sides alike.
    auto decodeRate = [&] {
        for (int n = 0; n < SequenceFrames; ++n)
            readFile(file(n)); // page cache
        std::atomic<int> next{0};
        const auto start = Clock::now();
        std::vector<std::thread> threads;
        for (unsigned t = 0; t < cores; ++t)
            threads.emplace_back([&] {
                tjhandle decompressor = tjInitDecompress();
                std::vector<unsigned char> out(static_cast<std::size_t>(Size) * Size * 3);
                for (int n; (n = next++) < SequenceFrames;)
                    decodeFile(decompressor, file(n), out);
                tjDestroy(decompressor);
            });
        for (std::thread& t : threads)
            t.join();
        return SequenceFrames / secondsSince(start);
    };
    const double limitBefore = decodeRate();

    // 2b. Playing the sequence through ImageGL at 30 frames a second on the real clock.
    {
        wexaMedia::ImageGL image(EnvironmentConfig::instance());
        if (!image.open(file(0)) || !image.player()) {
            std::fprintf(stderr, "could not open the sequence\n");
            return 1;
        }
        wexaAnimation::GlobalTime& clock = *wexaAnimation::GlobalTime::instance();
        clock.setConstantInterval(false);
        clock.update();
        wexaAnimation::Player& player = *image.player();
        player.play();
        const double playSeconds = 2.0 * SequenceFrames / player.getFrameRate(); // two rounds
        int shown = 0, draws = 0;
        std::string last = image.fileName();
        const auto start = Clock::now();
        while (secondsSince(start) < playSeconds) {
            clock.update();
            image.update();
            image.bind();
            glBegin(GL_QUADS); // a small draw that samples the texture
            glTexCoord2f(0, 0);
            glVertex2f(-1, -1);
            glTexCoord2f(1, 0);
            glVertex2f(1, -1);
            glTexCoord2f(1, 1);
            glVertex2f(1, 1);
            glTexCoord2f(0, 1);
            glVertex2f(-1, 1);
            glEnd();
            image.unbind();
            glFinish();
            ++draws;
            if (image.fileName() != last) {
                ++shown;
                last = image.fileName();
            }
            // A display refreshing at 60 Hz: the next draw waits for the next refresh.
            std::this_thread::sleep_until(start + std::chrono::microseconds(1000000 * (draws + 1) / 60));
        }
        const double elapsed = secondsSince(start);
        const double shownFps = shown / elapsed;
        const double frameRate = player.getFrameRate();
        image.release(); // also deletes the player
        const double limitAfter = decodeRate();
        const double limitFps = (limitBefore + limitAfter) / 2;
        std::printf("\n2. baseline: TurboJPEG on %u threads decodes %.1f frames/s (%.1f before, %.1f after playing)\n",
                    cores, limitFps, limitBefore, limitAfter);
        const double reachable = std::min(limitFps, frameRate);
        std::printf("   ImageGL playing at %.0f frames/s: %.1f frames shown/s (%d draws in %.1f s)\n", frameRate,
                    shownFps, draws, elapsed);
        std::printf("   ratio shown / decode limit = %.2f (goal: at least 0.8)\n", shownFps / limitFps);
        std::printf("   ratio shown / min(decode limit, %.0f) = %.2f\n", frameRate, shownFps / reachable);
    }

    // 3. Through the renderer in the DomeMaster view, at the refreshes of a 60 Hz display (or,
    // unpaced, one after the other), drawn when the renderer says the picture would change.
    {
        gl.resize(800, 640);
        wexaAnimation::GlobalTime& clock = *wexaAnimation::GlobalTime::instance();
        clock.setConstantInterval(false);
        auto play = [&](bool adaptive, double frameRate, bool paced) {
            DomeRenderer renderer;
            renderer.resize(800, 640);
            renderer.setRenderMode(RenderMode::DomeMaster);
            renderer.setAdaptiveDecoding(adaptive);
            renderer.setTransitionEnabled(false);
            renderer.setShowInfo(false);
            // The sky alone, as in the view benchmark: grids and mask off.
            DomeOverlay& o = renderer.overlay();
            o.setScreenVisible(false);
            o.setWorldVisible(false);
            o.setHorizonVisible(false);
            o.setSafeAreaVisible(false);
            o.setMaskVisible(false);
            if (!renderer.load(wexaMedia::SkyLayout::DomeMaster, file(0)) || !renderer.sky().player()) {
                std::fprintf(stderr, "could not open the sequence in the renderer\n");
                std::exit(1);
            }
            wexaAnimation::Player& player = *renderer.sky().player();
            // The sequence's length in time follows the new rate (the player keeps its duration).
            player.setFrameRate(frameRate);
            player.setFrameLength(player.getFrameLength());
            clock.update();
            player.play();
            int shown = 0, draws = 0;
            double drawSeconds = 0.0;
            std::string last = renderer.fileName();
            const auto start = Clock::now();
            int refreshes = 0;
            int shownAfterFirstSecond = 0; // the frames shown once the first decodes have settled
            while (secondsSince(start) < 5.0) {
                ++refreshes;
                clock.update();
                const auto drawStart = Clock::now();
                renderer.update();
                // As the view does: drawn again only when the picture would change.
                if (renderer.needsRedraw()) {
                    renderer.draw(800, 640);
                    glFinish();
                    drawSeconds += secondsSince(drawStart);
                    ++draws;
                }
                if (renderer.fileName() != last) {
                    ++shown;
                    if (secondsSince(start) >= 1.0)
                        ++shownAfterFirstSecond;
                    last = renderer.fileName();
                }
                if (paced)
                    std::this_thread::sleep_until(start + std::chrono::microseconds(1000000 * (refreshes + 1) / 60));
            }
            const double elapsed = secondsSince(start);
            const double rate = shownAfterFirstSecond / (elapsed - 1.0);
            std::printf("   (%.0f frames/s, %s: %d draws of %.1f ms on average, %d frames shown in %.1f s, "
                        "%.1f a second with the first second; the last at %u x %u)\n",
                        frameRate, adaptive ? "adaptive" : "whole frames", draws,
                        drawSeconds * 1000 / std::max(draws, 1), shown, elapsed, shown / elapsed,
                        renderer.sky().source()->width(), renderer.sky().source()->height());
            return rate;
        };
        const double limit = decodeRate();
        const double flatOut = play(false, 60.0, true);
        const double limitAfter = decodeRate();
        const double adaptive30 = play(true, 30.0, true);
        const double whole30 = play(false, 30.0, true);
        std::printf("\n3. DomeMaster view at 800 x 640 through the renderer\n");
        std::printf("   whole frames, as fast as it goes: %.1f frames shown/s; TurboJPEG limit %.1f (baseline); ratio "
                    "%.2f (goal: at least 1.0)\n",
                    flatOut, (limit + limitAfter) / 2, flatOut / ((limit + limitAfter) / 2));
        std::printf("   at 30 frames/s, decoded as large as the view needs: %.1f frames shown/s (goal: 30); with "
                    "whole frames: %.1f\n",
                    adaptive30, whole30);
    }

    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return 0;
}
