/*
 * Reads the clock as steady_clock milliseconds cut to 32 bits plus a test offset, takes host names
 * from gethostname, and scans environ itself so that names can be matched without regard to case.
 */
#include "util/SystemClock.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <strings.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace wexaUtil {

namespace {
std::atomic<std::uint32_t> clockOffset{0};
}

std::uint32_t clockMilliseconds() {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    // Both the cut to 32 bits and the added offset wrap modulo 2^32, so the difference of two
    // readings taken as uint32_t stays right across a wrap.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms)) + clockOffset.load();
}

void setClockOffsetForTesting(std::uint32_t offsetMs) {
    clockOffset = offsetMs;
}

void sleepMilliseconds(unsigned ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::string hostName() {
    char buffer[256] = {};
    // Passing one byte less than the zero-filled buffer keeps a terminating zero even when a long
    // name fills it.
    if (gethostname(buffer, sizeof buffer - 1) != 0)
        return {};
    return buffer;
}

std::string computerName() {
    return hostName().substr(0, 15);
}

std::optional<std::string> environmentValue(const std::string& name, std::size_t maxLength) {
    for (char** entry = environ; entry && *entry; ++entry) {
        const char* eq = std::strchr(*entry, '=');
        if (!eq)
            continue;
        const std::size_t len = static_cast<std::size_t>(eq - *entry);
        // Names must match in length as well as in letters; the first matching entry in environ
        // wins.
        if (len == name.size() && strncasecmp(*entry, name.c_str(), len) == 0)
            return std::string(eq + 1).substr(0, maxLength);
    }
    return std::nullopt;
}

} // namespace wexaUtil
