#pragma once
// HOME (and, when asked, the working directory) moved into a fresh temporary folder for the
// object's lifetime, so configuration files the code writes (Documents/tamberly/global.ini,
// ./global.ini) land in a folder the test owns. The previous values come back at the end.
#include "tests/support/TempDir.h"

#include <optional>
#include <string>

namespace varnelTest {

class TempHome {
    TempDir dir_; // first: home and work are made inside it

public:
    enum class WorkingDirectory { Keep, Move };
    explicit TempHome(WorkingDirectory cwd = WorkingDirectory::Move);
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    // Creates a file (with content) relative to the working folder `work`.
    void touch(const std::string& name, const std::string& content = "x") const;

    const std::string home; // the new HOME
    const std::string work; // the new working directory (when moved there)

private:
    std::optional<std::string> oldHome_;
    std::optional<std::string> oldConfigHome_;
    std::string oldCwd_;
    bool movedCwd_;
};

} // namespace varnelTest
