#include "util/SystemClock.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace wexaUtil;

TEST(SystemClock, MillisecondsAdvanceAndWrap) {
    const std::uint32_t a = clockMilliseconds();
    sleepMilliseconds(20);
    const std::uint32_t b = clockMilliseconds();
    EXPECT_GE(static_cast<std::uint32_t>(b - a), 15u);

    // Put the clock just before the 32-bit wrap: unsigned differences stay right across it.
    setClockOffsetForTesting(0xFFFFFFFFu - clockMilliseconds() - 5);
    const std::uint32_t before = clockMilliseconds();
    sleepMilliseconds(20);
    const std::uint32_t after = clockMilliseconds();
    setClockOffsetForTesting(0);
    EXPECT_LT(after, before) << "the clock wrapped";
    EXPECT_GE(static_cast<std::uint32_t>(after - before), 15u);
}

TEST(SystemClock, ComputerNameIsHostNameCutTo15) {
    const std::string host = hostName();
    EXPECT_FALSE(host.empty());
    EXPECT_EQ(computerName(), host.substr(0, 15));
    EXPECT_LE(computerName().size(), 15u);
}

TEST(SystemClock, EnvironmentLookupIgnoresCaseAndCutsValue) {
    setenv("VaRnEl_TeSt_VaR", "abcdef", 1);
    EXPECT_EQ(environmentValue("varnel_test_var").value_or("-"), "abcdef");
    EXPECT_EQ(environmentValue("VARNEL_TEST_VAR", 3).value_or("-"), "abc");
    unsetenv("VaRnEl_TeSt_VaR");
    EXPECT_FALSE(environmentValue("varnel_test_var").has_value());
    // A name that is only a prefix of a variable does not match it.
    setenv("VARNEL_TEST_VARX", "1", 1);
    EXPECT_FALSE(environmentValue("varnel_test_var").has_value());
    unsetenv("VARNEL_TEST_VARX");
}
