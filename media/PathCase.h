#pragma once
// Finding files whose names were lower-cased. Content names are classified and stored
// lower-cased (keyword matching ignores case); on a case-sensitive file system the file on
// disk keeps its own case, which this restores.
#include <string>

namespace wexaMedia {

// path itself when it exists; otherwise the existing path that equals it up to letter case,
// component by component (an exact match preferred in every folder); otherwise path.
std::string resolvePathCase(const std::string& path);

} // namespace wexaMedia
