#pragma once
// The one temporary folder of a fuzz target's process, and writing an input into it as a file
// for readers that take a path.
#include "tests/support/TempDir.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace varnelFuzz {

inline const varnelTest::TempDir& folder() {
    static const varnelTest::TempDir dir("varnel-fuzz");
    return dir;
}

// Writes the bytes to name in the folder and gives back its path.
inline std::string writeInput(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const std::string path = folder().file(name);
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    return path;
}

} // namespace varnelFuzz
