/*
 * Points HOME and XDG_CONFIG_HOME into a fresh temporary folder, removes XDG_DOCUMENTS_DIR, and
 * can make a sibling work folder the current directory. The initializer list saves the old values
 * and the old working directory before the constructor body changes any of them. The destructor
 * puts them back, and TempDir then removes the folder.
 */
#include "tests/support/TempHome.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace varnelTest {

namespace {

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// A variable that was unset before is unset again, not set to an empty value.
void restore(const char* name, const std::optional<std::string>& value) {
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

} // namespace

TempHome::TempHome(WorkingDirectory cwd)
    : dir_("varnel-home"), home(dir_.file("home")), work(dir_.file("work")), oldHome_(variable("HOME")),
      oldConfigHome_(variable("XDG_CONFIG_HOME")), oldCwd_(std::filesystem::current_path().string()),
      movedCwd_(cwd == WorkingDirectory::Move) {
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(work);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    // Neither saved nor restored, so it stays unset after the object goes.
    unsetenv("XDG_DOCUMENTS_DIR");
    if (movedCwd_)
        std::filesystem::current_path(work);
}

TempHome::~TempHome() {
    std::error_code ignored;
    // The old directory comes back first, because dir_ removes the folder only after this body has
    // run.
    if (movedCwd_)
        std::filesystem::current_path(oldCwd_, ignored);
    restore("HOME", oldHome_);
    restore("XDG_CONFIG_HOME", oldConfigHome_);
}

void TempHome::touch(const std::string& name, const std::string& content) const {
    // The temporary stream replaces any file of that name and closes at the end of the statement.
    std::ofstream(work + "/" + name) << content;
}

} // namespace varnelTest
