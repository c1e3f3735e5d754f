#include "tests/support/TempDir.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace varnelTest {

namespace {

// The system's temporary folder when its path is lower case, else /tmp.
std::filesystem::path lowerCaseTempRoot() {
    std::error_code error;
    const std::string root = std::filesystem::temp_directory_path(error).string();
    const bool lower = std::none_of(root.begin(), root.end(), [](unsigned char c) { return std::isupper(c); });
    return !error && lower ? root : "/tmp";
}

} // namespace

TempDir::TempDir(const std::string& prefix) {
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path root = lowerCaseTempRoot();
    for (;;) {
        const std::filesystem::path candidate =
            root / (prefix + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::error_code error;
        if (std::filesystem::create_directory(candidate, error)) {
            path_ = candidate.string();
            return;
        }
        if (error) // not an existing folder of the same name: the root is unusable
            throw std::filesystem::filesystem_error("cannot create a temporary folder", candidate, error);
    }
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

} // namespace varnelTest
