#pragma once
// The process's millisecond clock and small system queries: a monotonic clock read as an
// unsigned 32-bit millisecond count that wraps (about every 49.7 days), sleep, the host
// and computer names, and environment look-up without regard to case.
#include <cstdint>
#include <optional>
#include <string>

namespace wexaUtil {

// Monotonic milliseconds as a wrapping 32-bit value.
std::uint32_t clockMilliseconds();
// Test hook: adds a fixed offset to clockMilliseconds() so wrap-around can be exercised.
void setClockOffsetForTesting(std::uint32_t offsetMs);

void sleepMilliseconds(unsigned ms);

// The host name as the system reports it (gethostname); empty when it cannot be read.
std::string hostName();
// The computer name: the host name cut to at most 15 characters.
std::string computerName();

// Looks up an environment variable by name without regard to case; the value is cut to
// maxLength characters. No value when the variable is not set.
std::optional<std::string> environmentValue(const std::string& name, std::size_t maxLength = 256);

} // namespace wexaUtil
