// Every util test runs with HOME and the working directory in a temporary folder, and with
// the process-wide environment configuration loaded from its defaults there.
#include "util/EnvironmentConfig.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
class UtilTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        home_ = std::make_unique<varnelTest::TempHome>();
        unsetenv("STEREO");
        unsetenv("stereo");
        EnvironmentConfig::instance();
    }
    void TearDown() override { home_.reset(); }

private:
    std::unique_ptr<varnelTest::TempHome> home_;
};

const auto* registered = ::testing::AddGlobalTestEnvironment(new UtilTestEnvironment);
} // namespace
