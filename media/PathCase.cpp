/*
 * Restores the on-disk letter case of a path one component at a time, starting from its root. A
 * component that exists as written is kept. Otherwise the folder built so far is listed for an
 * entry whose name equals the component after lower-casing.
 */
#include "media/PathCase.h"

#include "util/PathUtil.h"

#include <filesystem>

namespace wexaMedia {

std::string resolvePathCase(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    // An empty path, or one that already exists, comes back unchanged without listing any folder.
    if (path.empty() || fs::exists(path, error))
        return path;
    const fs::path given(path);
    fs::path resolved = given.root_path();
    for (const fs::path& part : given.relative_path()) {
        const fs::path exact = resolved / part;
        if (fs::exists(exact, error)) {
            resolved = exact;
            continue;
        }
        const std::string wanted = toLower(part.string());
        bool found = false;
        // A relative path is listed from the current folder, since an empty path cannot be
        // iterated; an error while listing ends the search just like finding no match.
        for (fs::directory_iterator it(resolved.empty() ? fs::path(".") : resolved, error), end; !error && it != end;
             it.increment(error)) {
            const std::string name = it->path().filename().string();
            if (toLower(name) == wanted) {
                resolved /= name;
                found = true;
                break;
            }
        }
        // A single unmatched component gives back the path as given, never a partly resolved one.
        if (!found)
            return path;
    }
    return resolved.string();
}

} // namespace wexaMedia
