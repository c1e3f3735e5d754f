// Compositing a 2048 x 2048 buffer into a 1920 x 1080 viewport: frames per second of each
// correction, printed as a ratio against drawing the same texture as one plain textured quad.
#include "tests/support/DistortionMapPixel.h"
#include "tovk/Compositor.h"
#include "tovk/RTTBuffer.h"
#include "tovk/tovk.h"
#include "util/HeadlessGl.h"

#include <epoxy/gl.h>

#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// The two maps are written at the viewport's size, and the compositor's buffer is a separate 2048
// x 2048 square that gets scaled into the 1920 x 1080 output.
constexpr int viewportWidth = 1920, viewportHeight = 1080, bufferSize = 2048;

// Builds a tightly packed RGB byte image by calling pixel for each (x, row) with a pointer to that
// pixel's three bytes (x 2, row 1, width 1920 starts at byte (1920 + 2) * 3 = 5766), then saves it
// with OpenImageIO; the && chain stops at the first step that fails and returns false.
bool writeMap(const std::string& path, int width, int height,
              const std::function<void(int, int, unsigned char*)>& pixel) {
    std::vector<unsigned char> data(static_cast<size_t>(width) * height * 3);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x)
            pixel(x, row, &data[(static_cast<size_t>(row) * width + x) * 3]);
    auto out = OIIO::ImageOutput::create(path);
    OIIO::ImageSpec spec(width, height, 3, OIIO::TypeDesc::UINT8);
    return out && out->open(path, spec) && out->write_image(OIIO::TypeDesc::UINT8, data.data()) && out->close();
}

// Frames per second of `frame`, measured for at least `seconds` after a warm-up frame.
double framesPerSecond(const std::function<void()>& frame, double seconds) {
    // The untimed warm-up frame keeps first-use costs out of the figure, and glFinish makes each
    // timed frame include the GPU's work rather than just queueing it.
    frame();
    glFinish();
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    int frames = 0;
    double elapsed = 0.0;
    // The loop always runs at least once, so a seconds value of 0 still times one frame; the rate
    // is frames over the real elapsed time, e.g. 40 frames in 0.51 s gives 78.4.
    do {
        frame();
        glFinish();
        ++frames;
        elapsed = std::chrono::duration<double>(clock::now() - start).count();
    } while (elapsed < seconds);
    return frames / elapsed;
}

// The copy is sorted, not the caller's vector; with an even count the upper middle is taken (four
// values give index 2), and at least one value is needed.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    // The first argument is the seconds each measurement runs, the second the number of rounds;
    // text that is not a number reads as 0.
    const double seconds = argc > 1 ? std::atof(argv[1]) : 0.5;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
    const wexaUtil::HeadlessGl context(viewportWidth, viewportHeight);
    if (!context.ok()) {
        std::fprintf(stderr, "tovk_composite_bench: no OpenGL without a window: %s\n", context.error().c_str());
        return 1;
    }
    tovkInit();
    // mkdtemp replaces the trailing XXXXXX in place, so the string's own buffer is passed and
    // afterwards names the folder it created.
    std::string folderPattern = (std::filesystem::temp_directory_path() / "tovk-bench-XXXXXX").string();
    if (!mkdtemp(folderPattern.data())) {
        std::fprintf(stderr, "tovk_composite_bench: no temporary folder\n");
        return 1;
    }
    const std::filesystem::path folder = folderPattern;
    const std::string distortion = (folder / "distort.png").string();
    const std::string blend = (folder / "blend.png").string();
    // A barrel warp over the whole output, and a blend ramp at the left and right edges.
    writeMap(distortion, viewportWidth, viewportHeight, [](int x, int row, unsigned char* rgb) {
        // u and v are pixel centres mapped to -1..1, and k grows with the squared radius: the
        // centre gives (0.5, 0.5), and u = 0.5, v = 0 gives k = 1.025 and a first coordinate of
        // (0.427 + 1) / 2, about 0.71.
        const double u = (x + 0.5) / viewportWidth * 2 - 1, v = (row + 0.5) / viewportHeight * 2 - 1;
        const double k = 1 + 0.1 * (u * u + v * v);
        encodeMapPixel((u * k / 1.2 + 1) / 2, (v * k / 1.2 + 1) / 2, rgb);
    });
    writeMap(blend, viewportWidth, viewportHeight, [](int x, int, unsigned char* rgb) {
        // edge is the distance to the nearer side in pixels over 200, capped at 1: x = 0 gives 0,
        // x = 100 gives 127, and x from 200 to 1719 gives 255.
        const double edge = std::min(x, viewportWidth - 1 - x) / 200.0;
        rgb[0] = rgb[1] = rgb[2] = static_cast<unsigned char>(255 * std::min(1.0, edge));
    });

    struct Case {
        const char* name;
        unsigned int effect;
        bool mesh;
        bool antialias;
        bool withBlend;
        int meshSize;
    };
    // Cases without a blend map first: a loaded blend map stays until the compositor goes.
    const Case cases[] = {
        {"no effects (the compositor's plain draw)", 0, false, false, false, 64},
        {"shader distortion", TOVK_EFFECT_DISTORTION, false, false, false, 64},
        {"antialiased distortion", TOVK_EFFECT_DISTORTION, false, true, false, 64},
        {"mesh distortion 64x64", TOVK_EFFECT_DISTORTION, true, false, false, 64},
        {"mesh distortion 512x512", TOVK_EFFECT_DISTORTION, true, false, false, 512},
        {"shader distortion + blend", TOVK_EFFECT_DISTORTION, false, false, true, 64},
        {"antialiased distortion + blend", TOVK_EFFECT_DISTORTION, false, true, true, 64},
        {"mesh distortion 64x64 + blend", TOVK_EFFECT_DISTORTION, true, false, true, 64},
        {"shader distortion + blend + exposure, gamma, colour matrix", 7, false, false, true, 64},
    };

    // The host's frame, rendered once into the compositor's buffer.
    tovk::Compositor compositor;
    // A single triangle is drawn into the compositor's buffer once, and its texture is then shared
    // by the baseline quad and every case.
    compositor.setup(GL_TEXTURE_2D, TOVK_RTT_FBO, bufferSize, bufferSize, false, false);
    compositor.beginRender(GL_TEXTURE_2D);
    glClearColor(0.2f, 0.3f, 0.4f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(GL_TRIANGLES);
    glColor3f(1, 0, 0);
    glVertex2f(-1, -1);
    glColor3f(0, 1, 0);
    glVertex2f(1, -1);
    glColor3f(0, 0, 1);
    glVertex2f(0, 1);
    glEnd();
    compositor.endRender(GL_TEXTURE_2D);
    const GLuint texture = compositor.getRTTBuffer().getTextureIndex();
    glViewport(0, 0, viewportWidth, viewportHeight);

    // Identity matrices make the -1..1 quad cover the viewport, and GL_REPLACE keeps the last
    // vertex colour set for the triangle (blue) from tinting the texture.
    auto plainQuad = [&] {
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2f(-1, -1);
        glTexCoord2f(1, 0);
        glVertex2f(1, -1);
        glTexCoord2f(1, 1);
        glVertex2f(1, 1);
        glTexCoord2f(0, 1);
        glVertex2f(-1, 1);
        glEnd();
        glDisable(GL_TEXTURE_2D);
    };

    std::printf("libtovk compositing: %dx%d buffer into a %dx%d viewport\n", bufferSize, bufferSize, viewportWidth,
                viewportHeight);
    std::printf("each figure: median of %d rounds, each round %.2f s of the baseline then %.2f s of the case\n", rounds,
                seconds, seconds);
    std::printf("%-58s %9s %9s %7s\n", "case", "fps", "baseline", "ratio");
    for (const Case& c : cases) {
        // Every option is set again for each case so that no setting carries over from the case
        // before.
        compositor.setMeshDistortion(c.mesh);
        compositor.setAntialiasDistortion(c.antialias);
        compositor.setDistortionMeshResolution(c.meshSize, c.meshSize);
        compositor.setEffectMode(c.effect);
        compositor.setDistortionMap(distortion.c_str());
        // The blend map is compared by file name, so with the case order above it is loaded only
        // at the first blend case.
        if (c.withBlend && std::string(compositor.getBlendMapFileName()) != blend)
            compositor.setBlendMap(blend.c_str());
        auto corrected = [&] {
            glClear(GL_COLOR_BUFFER_BIT);
            compositor.drawCompositedResult();
        };
        // Alternating short runs keep both figures under the same background load.
        std::vector<double> ratios, rates, baselines;
        // The ratio is taken inside each round and its median printed, so it need not equal the
        // median fps over the median baseline.
        for (int round = 0; round < rounds; ++round) {
            const double base = framesPerSecond(plainQuad, seconds);
            const double fps = framesPerSecond(corrected, seconds);
            baselines.push_back(base);
            rates.push_back(fps);
            ratios.push_back(fps / base);
        }
        std::printf("%-58s %9.1f %9.1f %7.2f\n", c.name, median(rates), median(baselines), median(ratios));
    }
    std::filesystem::remove_all(folder);
    tovkDestroy();
    return 0;
}
