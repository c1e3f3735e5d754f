// Timing of the dome view: compiling the six sky meshes, and drawing one frame in each
// render mode at 1920 x 1080 on the current GL (Mesa llvmpipe off-screen here). Each frame
// figure is also given as a ratio to the named baseline "clear only" (a frame that draws
// nothing but the background), measured in the same run. Then the table of every render
// mode with every layout against the baseline "textured quad": one quad covering the same
// view with the same texture (the same picture opened in a source of the same kind), for the
// per-pixel sky and for the meshes. Last, what mipmaps would cost a playing 4K frame.
#include "view/DisplayListCache.h"
#include "view/DomeMesh.h"
#include "view/MeshGL.h"
#include "view/DomeRenderer.h"
#include "media/ImageCubeGL.h"
#include "media/ImageGL.h"
#include "util/EnvironmentConfig.h"
#include "tests/support/EglOffscreen.h"

#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsOf(const std::function<void()>& work, int repeats) {
    work(); // warm-up (compiles meshes, loads caches)
    glFinish();
    const auto start = Clock::now();
    for (int i = 0; i < repeats; ++i)
        work();
    glFinish();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / repeats;
}

void writeImage(const std::string& path, int width, int height, int shade) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &pixels[(static_cast<size_t>(y) * width + x) * 3];
            p[0] = static_cast<unsigned char>(x * 255 / width);
            p[1] = static_cast<unsigned char>(y * 255 / height);
            p[2] = static_cast<unsigned char>(shade);
        }
    auto out = OIIO::ImageOutput::create(path);
    out->open(path, OIIO::ImageSpec(width, height, 3, OIIO::TypeDesc::UINT8));
    out->write_image(OIIO::TypeDesc::UINT8, pixels.data());
    out->close();
}

void setOverlays(DomeRenderer& renderer, bool on) {
    DomeOverlay& o = renderer.overlay();
    o.setScreenVisible(on);
    o.setWorldVisible(on);
    o.setHorizonVisible(on);
    o.setSafeAreaVisible(on);
    o.setMaskVisible(on);
}

// The least time of a frame over a few batches: the machine is shared, and the least is the
// figure least disturbed by other work.
double bestMillisecondsOf(const std::function<void()>& work) {
    double best = millisecondsOf(work, 4);
    for (int batch = 0; batch < 2; ++batch)
        best = std::min(best, millisecondsOf(work, 4));
    return best;
}

// One quad over the whole viewport with the source's texture: texture coordinates 0 to 1 for
// a flat picture, the front face's directions for a cube.
void drawTexturedQuad(wexaMedia::SkySource& source, bool cube, int width, int height) {
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glColor3f(1, 1, 1);
    source.bind();
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    glBegin(GL_QUADS);
    for (const auto& c : corners) {
        if (cube)
            glTexCoord3f(c[0], c[1], -1.0f);
        else
            glTexCoord2f((c[0] + 1) * 0.5f, (1 - c[1]) * 0.5f);
        glVertex2f(c[0], c[1]);
    }
    glEnd();
    source.unbind();
}

// Every render mode with every layout, per-pixel and meshes, as ratios to one textured quad
// with the same texture. Stills are mipmapped; the frames of a playing sequence (or movie) are
// not, and are drawn per pixel either afresh (a view that changes every frame) or through
// the coordinate map of an unchanged view.
void layoutTable(const std::string& folder, bool playing) {
    const std::string frame = playing ? "#0001" : "";
    struct Layout {
        const char* name;
        wexaMedia::SkyLayout layout;
        std::string file;
    };
    const Layout layouts[] = {
        {"dome master 2048^2", wexaMedia::SkyLayout::DomeMaster, folder + "/dome" + frame + ".png"},
        {"band 4096x1024", wexaMedia::SkyLayout::Panorama, folder + "/pano" + frame + ".png"},
        {"equirect 4096x2048", wexaMedia::SkyLayout::Equirect, folder + "/equi" + frame + ".png"},
        {"cube 6 x 1024^2", wexaMedia::SkyLayout::CubeMap, folder + "/cube@front" + frame + ".png"},
    };
    struct Mode {
        const char* name;
        RenderMode mode;
    };
    const Mode modes[] = {{"Camera", RenderMode::Camera},
                          {"Sliced", RenderMode::Sliced},
                          {"CubeFace", RenderMode::CubeFace},
                          {"DomeMaster", RenderMode::DomeMaster},
                          {"Panorama", RenderMode::Panorama}};
    const int width = 1920, height = 1080;

    if (playing)
        std::printf("\nframe of a playing sequence (unmipmapped) at 1920 x 1080, ratio to the baseline \"textured "
                    "quad\" (one quad over the view with the same texture); per-pixel sky in a changing view / in an "
                    "unchanged view (coordinate map) / meshes; overlays off\n");
    else
        std::printf("\nstill (mipmapped) at 1920 x 1080, ratio to the baseline \"textured quad\" (one quad over the "
                    "view with the same texture); per-pixel sky / meshes; overlays off\n");
    std::printf("%-20s %10s", "layout", "quad ms");
    for (const Mode& m : modes)
        std::printf(playing ? " %22s" : " %15s", m.name);
    std::printf("\n");
    for (const Layout& l : layouts) {
        const bool cube = l.layout == wexaMedia::SkyLayout::CubeMap;
        std::unique_ptr<wexaMedia::SkySource> source;
        if (cube)
            source = std::make_unique<wexaMedia::ImageCubeGL>(EnvironmentConfig::instance());
        else
            source = std::make_unique<wexaMedia::ImageGL>(EnvironmentConfig::instance());
        DomeRenderer renderer;
        renderer.resize(width, height);
        setOverlays(renderer, false);
        renderer.setShowInfo(false);
        renderer.setCameraAngles(30.0f, 0.0f, 60.0f);
        if (!source->open(l.file) || !renderer.load(l.layout, l.file)) {
            std::printf("%s: load failed\n", l.name);
            continue;
        }
        // Each cell against the quad measured right before it, so that a change in the load
        // of the machine between cells does not enter the ratio.
        const auto quad = [&] { return bestMillisecondsOf([&] { drawTexturedQuad(*source, cube, width, height); }); };
        std::printf("%-20s %10.2f", l.name, quad());
        for (const Mode& m : modes) {
            renderer.setRenderMode(m.mode);
            renderer.setPerPixelSky(true);
            renderer.sky().setCoordinateMapEnabled(false);
            const double quadBefore = quad();
            const double perPixel = bestMillisecondsOf([&] { renderer.draw(); });
            const bool drewPerPixel = renderer.sky().drewPerPixel();
            if (playing) {
                renderer.sky().setCoordinateMapEnabled(true);
                const double quadMapped = quad();
                const double mapped = bestMillisecondsOf([&] { renderer.draw(); });
                std::printf("   %5.2f%s / %5.2f%s", perPixel / quadBefore, drewPerPixel ? "" : "*", mapped / quadMapped,
                            renderer.sky().drewThroughCoordinateMap() ? "" : "*");
            }
            renderer.setPerPixelSky(false);
            const double quadBetween = quad();
            const double meshes = bestMillisecondsOf([&] { renderer.draw(); });
            if (playing)
                std::printf(" / %5.2f", meshes / quadBetween);
            else
                std::printf("   %5.2f%s / %5.2f", perPixel / quadBefore, drewPerPixel ? "" : "*", meshes / quadBetween);
        }
        std::printf("\n");
    }
    std::printf("(least of three batches of four frames; * the per-pixel sky (or its coordinate map) was not drawn "
                "in that cell; the meshes have no unwrapped view: Panorama mode draws only the background there)\n");
}

// What mipmaps would cost a sequence or movie frame: replacing a 3840 x 2160 RGBA texture's
// picture with and without rebuilding its mipmap chain, against the 33.3 ms of a frame at 30
// frames a second.
void mipmapUploadCost() {
    const unsigned width = 3840, height = 2160;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(i * 7);
    double ms[2] = {0, 0};
    for (int mipmapped = 0; mipmapped < 2; ++mipmapped) {
        wexaMedia::TextureGL texture;
        texture.setMipmapsWanted(mipmapped == 1);
        texture.create(width, height, GL_RGBA, GL_RGBA, pixels.data());
        ms[mipmapped] = millisecondsOf([&] { texture.upload(pixels.data()); }, 10);
    }
    std::printf("\nupload of a 3840 x 2160 RGBA frame: %.2f ms plain (baseline), %.2f ms with the mipmap chain "
                "rebuilt (%.2f x); the mipmaps alone take %.2f of a 30 fps frame period\n",
                ms[0], ms[1], ms[1] / ms[0], (ms[1] - ms[0]) / (1000.0 / 30.0));
}

} // namespace

int main() {
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("varnel_view_bench_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder + "/home");
    setenv("HOME", (folder + "/home").c_str(), 1);

    EglOffscreen gl(1920, 1080);
    if (!gl.ok()) {
        std::fprintf(stderr, "no GL context\n");
        return 1;
    }
    std::printf("GL: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    // Mesh compilation at N = 256: all six meshes into display lists (compile only).
    {
        const int n = 256;
        DisplayListCache caches[6];
        const std::function<void()> emit[6] = {
            [n] { wexaMedia::emitMesh(wexaMedia::DomeMesh::cubeSphere(n)); },
            [n] { wexaMedia::emitMesh(wexaMedia::DomeMesh::cubeDisc(n)); },
            [n] { wexaMedia::emitMesh(wexaMedia::DomeMesh::domeMasterSphere(n, 0.0f, 0.0f)); },
            [n] { wexaMedia::emitMesh(wexaMedia::DomeMesh::domeMasterDisc(n)); },
            [n] { wexaMedia::emitMesh(wexaMedia::DomeMesh::panoramaSphere(n, 0.25f, 0.5f)); },
            [n] { wexaMedia::emitMesh(wexaMedia::DomeMesh::panoramaDisc(n, 0.25f, 0.5f)); },
        };
        const double ms = millisecondsOf(
            [&] {
                for (int i = 0; i < 6; ++i) {
                    caches[i].invalidate();
                    caches[i].begin(false);
                    emit[i]();
                    caches[i].end();
                }
            },
            5);
        std::printf("compile six meshes, N = 256: %.1f ms\n", ms);
        for (auto& c : caches)
            c.release();
    }

    const std::string domeMaster = folder + "/dome.png";
    const std::string panorama = folder + "/pano.png";
    writeImage(domeMaster, 2048, 2048, 40);
    writeImage(panorama, 4096, 1024, 80);
    writeImage(folder + "/equi.png", 4096, 2048, 60);
    for (const char* face : {"front", "back", "left", "right", "top", "bottom"})
        writeImage(folder + "/cube@" + face + ".png", 1024, 1024, 120);

    {
        DomeRenderer renderer;
        renderer.resize(1920, 1080);
        const int repeats = 20;
        renderer.setRenderMode(RenderMode::Panorama);
        const double baseline = millisecondsOf([&] { renderer.draw(); }, repeats);
        std::printf("frame at 1920 x 1080, baseline \"clear only\": %.2f ms\n", baseline);

        struct Case {
            const char* name;
            std::function<bool()> load;
            RenderMode mode;
        };
        const Case cases[] = {
            {"Camera, dome master", [&] { return renderer.loadDomeMaster(domeMaster); }, RenderMode::Camera},
            {"Camera, cube map", [&] { return renderer.loadCubeMap(folder + "/cube@front.png"); }, RenderMode::Camera},
            {"Camera, panorama", [&] { return renderer.loadPanorama(panorama); }, RenderMode::Camera},
            {"CubeFace, dome master", [&] { return renderer.loadDomeMaster(domeMaster); }, RenderMode::CubeFace},
            {"DomeMaster, dome master", [&] { return renderer.loadDomeMaster(domeMaster); }, RenderMode::DomeMaster},
            {"DomeMaster, cube map", [&] { return renderer.loadCubeMap(folder + "/cube@front.png"); },
             RenderMode::DomeMaster},
            {"Sliced", [&] { return true; }, RenderMode::Sliced},
            {"Panorama", [&] { return true; }, RenderMode::Panorama},
        };
        for (const Case& c : cases) {
            if (!c.load()) {
                std::printf("%s: load failed\n", c.name);
                continue;
            }
            renderer.setRenderMode(c.mode);
            renderer.setCameraAngles(30.0f, 0.0f, 60.0f);
            // With the overlays as they start (all shown), then with none.
            setOverlays(renderer, true);
            const double ms = millisecondsOf([&] { renderer.draw(); }, repeats);
            setOverlays(renderer, false);
            const double bare = millisecondsOf([&] { renderer.draw(); }, repeats);
            std::printf("frame at 1920 x 1080, %-34s %7.2f ms  (%5.1f x clear only); without overlays %7.2f ms "
                        "(%5.1f x)\n",
                        (std::string(c.name) + ":").c_str(), ms, ms / baseline, bare, bare / baseline);
        }
    }
    // How much of a frame is the mesh: the same frames at mesh resolution 64.
    {
        DomeRenderer renderer;
        renderer.resize(1920, 1080);
        renderer.setMeshResolution(64);
        setOverlays(renderer, false);
        renderer.setCameraAngles(30.0f, 0.0f, 60.0f);
        if (renderer.loadDomeMaster(domeMaster)) {
            for (RenderMode mode : {RenderMode::Camera, RenderMode::DomeMaster}) {
                renderer.setRenderMode(mode);
                const double ms = millisecondsOf([&] { renderer.draw(); }, 20);
                std::printf("frame at 1920 x 1080, %s, dome master, N = 64, without overlays: %.2f ms\n",
                            mode == RenderMode::Camera ? "Camera" : "DomeMaster", ms);
            }
        }
    }
    layoutTable(folder, false);
    for (const char* name :
         {"dome", "pano", "equi", "cube@front", "cube@back", "cube@left", "cube@right", "cube@top", "cube@bottom"})
        std::filesystem::copy_file(folder + "/" + name + ".png", folder + "/" + name + "#0001.png");
    layoutTable(folder, true);
    mipmapUploadCost();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
