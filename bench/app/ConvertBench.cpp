// Layout conversion speed and accuracy: a 4096 x 2048 equirect JPEG sequence of an analytic
// pattern converted to 2048 x 2048 dome masters (zenith in the centre, front at the bottom) by
// varnel-convert and by the baseline, FFmpeg's 360-degree filter run as an outside command:
//   ffmpeg -vf v360=e:fisheye:h_fov=180:v_fov=180:pitch=90
// Prints frames a second of each and their ratio, and each output's PSNR inside the dome
// circle against the pattern evaluated in double precision at every dome-master pixel.
// Then the way back: a 2048 x 2048 dome master sequence of the same pattern to 4096 x 2048
// equirects, against v360=fisheye:e:ih_fov=180:iv_fov=180:pitch=-90, PSNR over the upper half;
// and a cube map sequence (six 1024 x 1024 faces) to dome masters, against
// v360=c6x1:fisheye:h_fov=180:v_fov=180:pitch=90 on the same faces side by side.
// Usage: convert_bench [FRAMES] [WORK FOLDER]
#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr int EquirectWidth = 4096;
constexpr int EquirectHeight = 2048;
constexpr int DomeSize = 2048;
constexpr int FaceSize = 1024;

// The pattern, smooth over the whole sphere (poles and seam included), of a unit direction.
void pattern(double x, double y, double z, double rgb[3]) {
    rgb[0] = 0.5 + 0.5 * std::sin(9.0 * x + 5.0 * y);
    rgb[1] = 0.5 + 0.5 * std::sin(8.0 * y - 11.0 * z);
    rgb[2] = 0.5 + 0.5 * std::sin(13.0 * z + 4.0 * x);
}

std::uint8_t byte(double v) {
    return static_cast<std::uint8_t>(std::lround(std::fmin(std::fmax(v, 0.0), 1.0) * 255.0));
}

bool writeJpeg(const std::string& path, int width, int height, const std::vector<std::uint8_t>& pixels) {
    auto out = OIIO::ImageOutput::create(path);
    OIIO::ImageSpec spec(width, height, 3, OIIO::TypeDesc::UINT8);
    spec.attribute("CompressionQuality", 95);
    return out && out->open(path, spec) && out->write_image(OIIO::TypeDesc::UINT8, pixels.data()) && out->close();
}

// A picture's RGB bytes, rows top first; empty when it cannot be read or has another size.
std::vector<std::uint8_t> readRgb(const std::string& path, int width, int height) {
    auto in = OIIO::ImageInput::open(path);
    if (!in || in->spec().width != width || in->spec().height != height)
        return {};
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 3);
    if (!in->read_image(0, 0, 0, 3, OIIO::TypeDesc::UINT8, pixels.data()))
        return {};
    return pixels;
}

bool writeEquirect(const std::string& path) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(EquirectWidth) * EquirectHeight * 3);
    for (int j = 0; j < EquirectHeight; ++j) {
        const double latitude = Pi / 2.0 - Pi * (j + 0.5) / EquirectHeight;
        for (int i = 0; i < EquirectWidth; ++i) {
            // Front (-z) in the middle column, growing to the right seen from inside.
            const double longitude = 2.0 * Pi * (i + 0.5) / EquirectWidth + Pi / 2.0;
            double rgb[3];
            pattern(std::cos(latitude) * std::cos(longitude), std::sin(latitude),
                    std::cos(latitude) * std::sin(longitude), rgb);
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(j) * EquirectWidth + i) * 3];
            for (int c = 0; c < 3; ++c)
                p[c] = byte(rgb[c]);
        }
    }
    return writeJpeg(path, EquirectWidth, EquirectHeight, pixels);
}

// The direction a dome-master pixel shows (zenith in the centre, front at the bottom); false
// outside the dome circle.
bool domeDirection(int i, int j, double d[3]) {
    const double x = (i + 0.5) / DomeSize * 2.0 - 1.0;
    const double y = (j + 0.5) / DomeSize * 2.0 - 1.0; // +1 at the bottom: the front
    const double rho = std::hypot(x, y);
    if (rho > 1.0)
        return false;
    const double e = (1.0 - rho) * Pi / 2.0;
    const double across = rho > 0.0 ? std::cos(e) / rho : 0.0;
    d[0] = across * x;
    d[1] = std::sin(e);
    d[2] = -across * y;
    return true;
}

bool writeDomeMaster(const std::string& path) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(DomeSize) * DomeSize * 3, 0);
    for (int j = 0; j < DomeSize; ++j)
        for (int i = 0; i < DomeSize; ++i) {
            double d[3], rgb[3];
            if (!domeDirection(i, j, d))
                continue;
            pattern(d[0], d[1], d[2], rgb);
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(j) * DomeSize + i) * 3];
            for (int c = 0; c < 3; ++c)
                p[c] = byte(rgb[c]);
        }
    return writeJpeg(path, DomeSize, DomeSize, pixels);
}

// PSNR (dB) of an equirect's upper hemisphere (the dome; rows above 1 degree of elevation)
// against the pattern at each pixel's analytic direction.
double equirectPsnr(const std::string& path) {
    const std::vector<std::uint8_t> pixels = readRgb(path, EquirectWidth, EquirectHeight);
    if (pixels.empty())
        return -1.0;
    double sum = 0.0;
    long count = 0;
    for (int j = 0; j < EquirectHeight; ++j) {
        const double latitude = Pi / 2.0 - Pi * (j + 0.5) / EquirectHeight;
        if (latitude < Pi / 180.0)
            break;
        for (int i = 0; i < EquirectWidth; ++i) {
            const double longitude = 2.0 * Pi * (i + 0.5) / EquirectWidth + Pi / 2.0;
            double rgb[3];
            pattern(std::cos(latitude) * std::cos(longitude), std::sin(latitude),
                    std::cos(latitude) * std::sin(longitude), rgb);
            const std::uint8_t* p = &pixels[(static_cast<std::size_t>(j) * EquirectWidth + i) * 3];
            for (int c = 0; c < 3; ++c) {
                const double d = p[c] / 255.0 - rgb[c];
                sum += d * d;
            }
            count += 3;
        }
    }
    return 10.0 * std::log10(1.0 / (sum / count));
}

// The direction of a cube face's pixel, each face seen upright from inside (front -z, back +z,
// left -x, right +x, top +y with its top edge towards the back, bottom -y with its top edge
// towards the front); s and t run from -1 to 1, left to right and top to bottom.
void faceDirection(int face, double s, double t, double d[3]) {
    const double directions[6][3] = {{s, -t, -1.0}, {-s, -t, 1.0}, {-1.0, -t, -s},
                                     {1.0, -t, s},  {s, 1.0, -t},  {s, -1.0, t}};
    const double length = std::sqrt(s * s + t * t + 1.0);
    for (int k = 0; k < 3; ++k)
        d[k] = directions[face][k] / length;
}

// The six faces as the viewer names them (stem@front#0001.jpg ...), and the same faces side by
// side as the filter takes them (6 x 1: right, left, up, down, front, back).
bool writeCubeFaces(const std::string& stem, const std::string& strip) {
    const char* names[6] = {"front", "back", "left", "right", "top", "bottom"};
    const int stripOrder[6] = {3, 2, 4, 5, 0, 1};
    std::vector<std::uint8_t> stripPixels(static_cast<std::size_t>(6) * FaceSize * FaceSize * 3);
    for (int face = 0; face < 6; ++face) {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(FaceSize) * FaceSize * 3);
        for (int j = 0; j < FaceSize; ++j)
            for (int i = 0; i < FaceSize; ++i) {
                double d[3], rgb[3];
                faceDirection(face, 2.0 * (i + 0.5) / FaceSize - 1.0, 2.0 * (j + 0.5) / FaceSize - 1.0, d);
                pattern(d[0], d[1], d[2], rgb);
                for (int c = 0; c < 3; ++c)
                    pixels[(static_cast<std::size_t>(j) * FaceSize + i) * 3 + c] = byte(rgb[c]);
            }
        if (!writeJpeg(stem + "@" + names[face] + "#0001.jpg", FaceSize, FaceSize, pixels))
            return false;
        const int slot = static_cast<int>(std::find(stripOrder, stripOrder + 6, face) - stripOrder);
        for (int j = 0; j < FaceSize; ++j)
            std::copy_n(&pixels[static_cast<std::size_t>(j) * FaceSize * 3], FaceSize * 3,
                        &stripPixels[(static_cast<std::size_t>(j) * 6 * FaceSize + slot * FaceSize) * 3]);
    }
    return writeJpeg(strip, 6 * FaceSize, FaceSize, stripPixels);
}

// PSNR (dB) inside the dome circle against the pattern at each pixel's analytic direction.
double domePsnr(const std::string& path) {
    const std::vector<std::uint8_t> pixels = readRgb(path, DomeSize, DomeSize);
    if (pixels.empty())
        return -1.0;
    double sum = 0.0;
    long count = 0;
    for (int j = 0; j < DomeSize; ++j)
        for (int i = 0; i < DomeSize; ++i) {
            const double x = (i + 0.5) / DomeSize * 2.0 - 1.0;
            const double y = (j + 0.5) / DomeSize * 2.0 - 1.0; // +1 at the bottom: the front
            const double rho = std::hypot(x, y);
            if (rho > 1.0)
                continue;
            const double e = (1.0 - rho) * Pi / 2.0;
            const double across = rho > 0.0 ? std::cos(e) / rho : 0.0;
            double rgb[3];
            pattern(across * x, std::sin(e), -across * y, rgb);
            const std::uint8_t* p = &pixels[(static_cast<std::size_t>(j) * DomeSize + i) * 3];
            for (int c = 0; c < 3; ++c) {
                const double d = p[c] / 255.0 - rgb[c];
                sum += d * d;
            }
            count += 3;
        }
    return 10.0 * std::log10(1.0 / (sum / count));
}

double seconds(const std::string& command) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 30;
    const std::string folder =
        argc > 2 ? argv[2] : (std::filesystem::temp_directory_path() / "varnel-convert-bench").string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/in");
    std::filesystem::create_directories(folder + "/varnel");
    std::filesystem::create_directories(folder + "/v360");
    const std::string first = folder + "/in/sky#0001.jpg";
    if (!writeEquirect(first))
        return 1;
    for (int f = 2; f <= frames; ++f) {
        char name[64];
        std::snprintf(name, sizeof name, "/in/sky#%04d.jpg", f);
        std::filesystem::copy_file(first, folder + name);
    }
    std::printf("%d frames of %d x %d equirect JPEG to %d x %d dome master JPEG (quality 95)\n", frames, EquirectWidth,
                EquirectHeight, DomeSize, DomeSize);

    const std::string size = std::to_string(DomeSize);
    const std::string ours = std::string("'") + VARNEL_CONVERT_BINARY + "' '" + first + "' '" + folder +
                             "/varnel/dm#0001.jpg' --from equirect --to domemaster --size " + size + "x" + size +
                             " --quality 95 2>/dev/null";
    const std::string baseline = "ffmpeg -nostdin -loglevel error -y -i '" + folder +
                                 "/in/sky#%04d.jpg' -vf v360=e:fisheye:h_fov=180:v_fov=180:pitch=90:w=" + size +
                                 ":h=" + size + " -q:v 2 '" + folder + "/v360/dm%04d.jpg'";
    const double oursSeconds = seconds(ours);
    const double baselineSeconds = seconds(baseline);
    const double oursRate = frames / oursSeconds;
    const double baselineRate = frames / baselineSeconds;
    std::printf("varnel-convert  %7.2f frames/s\n", oursRate);
    std::printf("ffmpeg v360     %7.2f frames/s (baseline)\n", baselineRate);
    std::printf("ratio           %7.2f x the baseline's rate\n", oursRate / baselineRate);

    // Accuracy on lossless outputs of the first frame.
    seconds(std::string("'") + VARNEL_CONVERT_BINARY + "' '" + first + "' '" + folder +
            "/varnel/first.png' --from equirect --to domemaster --frames 0-0 --size " + size + "x" + size +
            " 2>/dev/null");
    seconds("ffmpeg -nostdin -loglevel error -y -i '" + first + "' -vf v360=e:fisheye:h_fov=180:v_fov=180:pitch=90:w=" +
            size + ":h=" + size + " '" + folder + "/v360/first.png'");
    const double oursPsnr = domePsnr(folder + "/varnel/first.png");
    const double baselinePsnr = domePsnr(folder + "/v360/first.png");
    std::printf("PSNR inside the dome against the analytic dome master: varnel-convert %.2f dB, v360 %.2f dB "
                "(%+.2f dB)\n",
                oursPsnr, baselinePsnr, oursPsnr - baselinePsnr);

    // 2. A dome master sequence to the full-sphere equirect (the lower half stays black; the
    // PSNR is taken over the upper half).
    std::filesystem::create_directories(folder + "/dm");
    const std::string firstDome = folder + "/dm/dm#0001.jpg";
    if (!writeDomeMaster(firstDome))
        return 1;
    for (int f = 2; f <= frames; ++f) {
        char name[64];
        std::snprintf(name, sizeof name, "/dm/dm#%04d.jpg", f);
        std::filesystem::copy_file(firstDome, folder + name);
    }
    const std::string equirectSize = std::to_string(EquirectWidth) + "x" + std::to_string(EquirectHeight);
    const std::string fromDome = "v360=fisheye:e:ih_fov=180:iv_fov=180:pitch=-90:w=" + std::to_string(EquirectWidth) +
                                 ":h=" + std::to_string(EquirectHeight);
    const double oursBack = seconds(std::string("'") + VARNEL_CONVERT_BINARY + "' '" + firstDome + "' '" + folder +
                                    "/varnel/eq#0001.jpg' --from domemaster --to equirect --size " + equirectSize +
                                    " --quality 95 2>/dev/null");
    const double baselineBack = seconds("ffmpeg -nostdin -loglevel error -y -i '" + folder + "/dm/dm#%04d.jpg' -vf " +
                                        fromDome + " -q:v 2 '" + folder + "/v360/eq%04d.jpg'");
    std::printf("\n%d frames of %d x %d dome master JPEG to %d x %d equirect JPEG (quality 95)\n", frames, DomeSize,
                DomeSize, EquirectWidth, EquirectHeight);
    std::printf("varnel-convert  %7.2f frames/s\n", frames / oursBack);
    std::printf("ffmpeg v360     %7.2f frames/s (baseline: -vf %s)\n", frames / baselineBack, fromDome.c_str());
    std::printf("ratio           %7.2f x the baseline's rate\n", baselineBack / oursBack);
    seconds(std::string("'") + VARNEL_CONVERT_BINARY + "' '" + firstDome + "' '" + folder +
            "/varnel/eq.png' --from domemaster --to equirect --frames 0-0 --size " + equirectSize + " 2>/dev/null");
    seconds("ffmpeg -nostdin -loglevel error -y -i '" + firstDome + "' -vf " + fromDome + " '" + folder +
            "/v360/eq.png'");
    const double oursBackPsnr = equirectPsnr(folder + "/varnel/eq.png");
    const double baselineBackPsnr = equirectPsnr(folder + "/v360/eq.png");
    std::printf("PSNR of the upper half against the analytic equirect: varnel-convert %.2f dB, v360 %.2f dB "
                "(%+.2f dB)\n",
                oursBackPsnr, baselineBackPsnr, oursBackPsnr - baselineBackPsnr);

    // 3. A cube map sequence (six 1024 x 1024 faces) to the dome master.
    std::filesystem::create_directories(folder + "/cube");
    if (!writeCubeFaces(folder + "/cube/sky", folder + "/cube/strip_0001.jpg"))
        return 1;
    for (int f = 2; f <= frames; ++f) {
        char name[64];
        for (const char* face : {"front", "back", "left", "right", "top", "bottom"}) {
            std::snprintf(name, sizeof name, "/cube/sky@%s#%04d.jpg", face, f);
            std::filesystem::copy_file(folder + "/cube/sky@" + face + "#0001.jpg", folder + name);
        }
        std::snprintf(name, sizeof name, "/cube/strip_%04d.jpg", f);
        std::filesystem::copy_file(folder + "/cube/strip_0001.jpg", folder + name);
    }
    const std::string fromCube = "v360=c6x1:fisheye:h_fov=180:v_fov=180:pitch=90:w=" + size + ":h=" + size;
    const std::string firstCube = folder + "/cube/sky@front#0001.jpg";
    const double oursCube = seconds(std::string("'") + VARNEL_CONVERT_BINARY + "' '" + firstCube + "' '" + folder +
                                    "/varnel/cdm#0001.jpg' --from cubemap --to domemaster --size " + size + "x" + size +
                                    " --quality 95 2>/dev/null");
    const double baselineCube =
        seconds("ffmpeg -nostdin -loglevel error -y -i '" + folder + "/cube/strip_%04d.jpg' -vf " + fromCube +
                " -q:v 2 '" + folder + "/v360/cdm%04d.jpg'");
    std::printf("\n%d frames of a cube map (six %d x %d JPEG faces; the filter gets them side by side) to %d x %d "
                "dome master JPEG (quality 95)\n",
                frames, FaceSize, FaceSize, DomeSize, DomeSize);
    std::printf("varnel-convert  %7.2f frames/s\n", frames / oursCube);
    std::printf("ffmpeg v360     %7.2f frames/s (baseline: -vf %s)\n", frames / baselineCube, fromCube.c_str());
    std::printf("ratio           %7.2f x the baseline's rate\n", baselineCube / oursCube);
    seconds(std::string("'") + VARNEL_CONVERT_BINARY + "' '" + firstCube + "' '" + folder +
            "/varnel/cdm.png' --from cubemap --to domemaster --frames 0-0 --size " + size + "x" + size +
            " 2>/dev/null");
    seconds("ffmpeg -nostdin -loglevel error -y -i '" + folder + "/cube/strip_0001.jpg' -vf " + fromCube + " '" +
            folder + "/v360/cdm.png'");
    const double oursCubePsnr = domePsnr(folder + "/varnel/cdm.png");
    const double baselineCubePsnr = domePsnr(folder + "/v360/cdm.png");
    std::printf("PSNR inside the dome against the analytic dome master: varnel-convert %.2f dB, v360 %.2f dB "
                "(%+.2f dB)\n",
                oursCubePsnr, baselineCubePsnr, oursCubePsnr - baselineCubePsnr);
    if (argc <= 2)
        std::filesystem::remove_all(folder);
    return 0;
}
