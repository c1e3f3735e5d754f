#pragma once
// A fresh folder of the test's own under the system's temporary folder, removed with its
// contents when the object goes. Its whole path is lower case, because content names are
// classified (and sequence files probed) lower-cased.
#include <string>

namespace varnelTest {

class TempDir {
public:
    // prefix starts the folder's name; it should be lower case.
    explicit TempDir(const std::string& prefix = "varnel-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // The path of a file (or folder) in this folder.
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

} // namespace varnelTest
