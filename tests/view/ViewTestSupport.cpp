/*
 * Gives each test process one scratch folder plus file and colour helpers: writeImage fills an
 * interleaved RGB buffer from the top row down and hands it to OpenImageIO; near and describe
 * check and print read-back pixels.
 */
#include "tests/view/ViewTestSupport.h"

#include <OpenImageIO/imageio.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include <unistd.h>

namespace viewtest {

namespace {
struct Folder {
    Folder() {
        // The process id keeps concurrent test processes out of each other's folders.
        path = (std::filesystem::temp_directory_path() / ("varnel_view_test_" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(path);
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};
} // namespace

const std::string& testFolder() {
    // The function-local static makes the folder on the first call and removes it when statics are
    // destroyed at exit.
    static Folder folder;
    return folder.path;
}

void writeImage(const std::string& path, int width, int height, const std::function<Rgb(int, int)>& colour) {
    std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgb c = colour(x, y);
            // Pixel (x, y) starts at byte (y × width + x) × 3: at width 64, pixel (1, 2) starts at
            // byte 387.
            std::copy(c.begin(), c.end(), pixels.begin() + (static_cast<size_t>(y) * width + x) * 3);
        }
    auto out = OIIO::ImageOutput::create(path);
    if (!out)
        return;
    const OIIO::ImageSpec spec(width, height, 3, OIIO::TypeDesc::UINT8);
    out->open(path, spec);
    out->write_image(OIIO::TypeDesc::UINT8, pixels.data());
    out->close();
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

bool near(const EglOffscreen::Rgba& a, const Rgb& b, int tolerance) {
    // Only the three colour channels count; alpha is ignored.
    for (int i = 0; i < 3; ++i)
        if (std::abs(int(a[i]) - int(b[i])) > tolerance)
            return false;
    return true;
}

std::string describe(const EglOffscreen::Rgba& a) {
    std::ostringstream s;
    s << "(" << int(a[0]) << ", " << int(a[1]) << ", " << int(a[2]) << ", " << int(a[3]) << ")";
    return s.str();
}

} // namespace viewtest
