#pragma once
// Movies for the decoder tests, made with the ffmpeg command in a temporary folder shared by
// the whole test program: each picture carries its frame number as eight black or white
// stripes (bit i in stripe i, left to right), and the same file decoded by ffmpeg into raw
// RGB or RGBA bytes is the reference a decoded picture is compared with.
#include "media/MovieDecoder.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace movieTest {

struct MovieSpec {
    std::string name;      // file name in the shared folder
    std::string videoArgs; // ffmpeg arguments that encode the video
    int width = 64;
    int height = 48;
    int frameRate = 25;
    double seconds = 3.0;
    bool audio = true;
    bool alpha = false;
};

inline varnelTest::TempDir& folder() {
    static varnelTest::TempDir dir("varnel-movies");
    return dir;
}

inline bool run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Makes the movie once per test program; its path, or empty when ffmpeg failed.
inline std::string movie(const MovieSpec& spec) {
    const std::string path = folder().file(spec.name);
    std::ifstream exists(path);
    if (exists.good())
        return path;
    const std::string size = std::to_string(spec.width) + "x" + std::to_string(spec.height);
    const std::string duration = std::to_string(spec.seconds);
    std::string source;
    if (spec.alpha)
        // Colour and alpha vary across the picture; blue carries the frame number.
        source = "color=c=black:s=" + size + ":r=" + std::to_string(spec.frameRate) + ":d=" + duration +
                 ",format=rgba,geq=r='X*255/W':g='Y*255/H':b='N*8':a='64+X*160/W'";
    else
        source = "color=c=black:s=" + size + ":r=" + std::to_string(spec.frameRate) + ":d=" + duration +
                 ",format=yuv420p,geq=lum='if(bitand(N,pow(2,floor(X*8/W))),235,16)':cb=128:cr=128";
    std::string command = "ffmpeg -nostdin -y -loglevel error -f lavfi -i \"" + source + "\"";
    if (spec.audio)
        command += " -f lavfi -i \"sine=frequency=440:sample_rate=44100:duration=" + duration + "\" -c:a aac";
    command += " " + spec.videoArgs + " -shortest \"" + path + "\"";
    return run(command) ? path : std::string();
}

inline MovieSpec h264Movie() {
    return {"h264.mp4", "-c:v libx264 -g 10 -sc_threshold 0 -crf 16 -pix_fmt yuv420p"};
}
inline MovieSpec mpeg4Movie() {
    MovieSpec spec{"mpeg4.mp4", "-c:v mpeg4 -q:v 2 -g 10"};
    spec.width = 128;
    spec.height = 96;
    return spec;
}
inline MovieSpec silentMovie() {
    MovieSpec spec{"silent.mp4", "-c:v libx264 -g 10 -sc_threshold 0 -crf 16 -pix_fmt yuv420p"};
    spec.seconds = 2.0;
    spec.audio = false;
    return spec;
}
inline MovieSpec qtrleMovie() {
    MovieSpec spec{"argb.mov", "-c:v qtrle -pix_fmt argb"};
    spec.seconds = 1.0;
    spec.audio = false;
    spec.alpha = true;
    return spec;
}
inline MovieSpec pngMovie() {
    MovieSpec spec{"pngalpha.mov", "-c:v png -pix_fmt rgba"};
    spec.seconds = 1.0;
    spec.audio = false;
    spec.alpha = true;
    return spec;
}

// Every picture of the file as ffmpeg decodes it, one vector of bytes per frame.
inline std::vector<std::vector<unsigned char>> referenceFrames(const std::string& path, int width, int height,
                                                               bool alpha) {
    const std::string raw = path + (alpha ? ".rgba" : ".rgb");
    std::vector<std::vector<unsigned char>> frames;
    if (!run("ffmpeg -nostdin -y -loglevel error -i \"" + path + "\" -f rawvideo -pix_fmt " +
             (alpha ? "rgba" : "rgb24") + " \"" + raw + "\""))
        return frames;
    std::ifstream in(raw, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t size = static_cast<std::size_t>(width) * height * (alpha ? 4 : 3);
    for (std::size_t at = 0; at + size <= bytes.size(); at += size)
        frames.emplace_back(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + size));
    return frames;
}

// Peak signal-to-noise ratio of two pictures of the same size, in dB (1000 when equal).
inline double psnr(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    if (a.size() != b.size() || a.empty())
        return 0.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double d = double(a[i]) - double(b[i]);
        sum += d * d;
    }
    if (sum == 0.0)
        return 1000.0;
    return 10.0 * std::log10(255.0 * 255.0 / (sum / double(a.size())));
}

// The frame number a striped RGB picture carries.
inline int frameNumber(const std::vector<unsigned char>& rgb, int width, int height) {
    int number = 0;
    for (int bit = 0; bit < 8; ++bit) {
        const int x = bit * width / 8 + width / 16;
        const unsigned char* p = rgb.data() + (static_cast<std::size_t>(height / 2) * width + x) * 3;
        if ((int(p[0]) + p[1] + p[2]) / 3 > 128)
            number |= 1 << bit;
    }
    return number;
}

// Waits until condition() holds, up to timeoutSeconds (generous: the tests run on loaded
// machines and under sanitizers).
template <typename F>
bool waitFor(F condition, double timeoutSeconds = 30.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return condition();
}

// Takes the next picture as the movie sources do (ready? copy, done; then done once more),
// trying until one comes or the time-out passes.
inline bool takePicture(wexaMedia::MovieDecoder& decoder, std::vector<unsigned char>& picture,
                        double timeoutSeconds = 30.0, bool useFrameData = false) {
    const int bytes = decoder.width() * decoder.height() * (decoder.hasAlpha() ? 4 : 3);
    picture.assign(static_cast<std::size_t>(bytes), 0);
    bool got = false;
    waitFor(
        [&] {
            if (decoder.isFrameReady()) {
                if (useFrameData) {
                    const unsigned char* data = decoder.frameData();
                    if (data) {
                        picture.assign(data, data + bytes);
                        got = true;
                    }
                } else {
                    got = decoder.copyFrame(picture.data());
                }
                decoder.frameDone();
            }
            decoder.frameDone();
            return got;
        },
        timeoutSeconds);
    return got;
}

} // namespace movieTest
