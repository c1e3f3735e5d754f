#pragma once
// Shared helpers of the dome view tests: a lower-case temporary folder (file-name keywords
// are matched on lower-cased names), picture files written with OpenImageIO, and colour
// comparison.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "tests/support/EglOffscreen.h"

namespace viewtest {

using Rgb = std::array<std::uint8_t, 3>;

// The folder of this test process (created on first use, removed at exit).
const std::string& testFolder();

// Writes a width x height RGB picture; colour(x, y) gives the pixel, y counted from the top.
void writeImage(const std::string& path, int width, int height, const std::function<Rgb(int, int)>& colour);
// Writes raw bytes to a file (for broken files).
void writeBytes(const std::string& path, const std::string& bytes);

// True when every channel of a is within tolerance of b.
bool near(const EglOffscreen::Rgba& a, const Rgb& b, int tolerance = 8);
std::string describe(const EglOffscreen::Rgba& a);

constexpr Rgb Red{255, 0, 0};
constexpr Rgb Green{0, 255, 0};
constexpr Rgb Blue{0, 0, 255};
constexpr Rgb Yellow{255, 255, 0};
constexpr Rgb Magenta{255, 0, 255};
constexpr Rgb Cyan{0, 255, 255};
constexpr Rgb Grey{128, 128, 128};
constexpr Rgb Black{0, 0, 0};
constexpr Rgb White{255, 255, 255};

} // namespace viewtest
