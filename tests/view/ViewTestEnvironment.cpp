// Every dome view test runs with HOME in a temporary folder (the environment configuration
// writes its file under the user's Documents) and without a STEREO variable.
#include "tests/view/ViewTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {
class ViewTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        const std::string home = viewtest::testFolder() + "/home";
        std::filesystem::create_directories(home);
        setenv("HOME", home.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DOCUMENTS_DIR");
        unsetenv("STEREO");
    }
};

const auto* registered = ::testing::AddGlobalTestEnvironment(new ViewTestEnvironment);
} // namespace
