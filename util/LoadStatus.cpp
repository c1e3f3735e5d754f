/*
 * Turns a load outcome into user text: loadFailureText names the reason, and message() appends the
 * first line of the library's detail.
 */
#include "util/LoadStatus.h"

namespace wexaUtil {

const char* loadFailureText(LoadFailure reason) {
    switch (reason) {
    case LoadFailure::None: return "";
    case LoadFailure::Missing: return "file not found";
    case LoadFailure::Unreadable: return "file cannot be read";
    case LoadFailure::NotAnImage: return "not a picture or damaged";
    case LoadFailure::TooLarge: return "too large";
    case LoadFailure::Unsupported: return "unsupported file type";
    }
    return "";
}

std::string LoadStatus::message() const {
    if (ok())
        return {};
    std::string text = loadFailureText(reason_);
    if (!detail_.empty()) {
        // Library texts may end in a newline or span lines: keep one line.
        std::string line = detail_.substr(0, detail_.find_first_of("\r\n"));
        // The detail "bad header\n" gives "not a picture or damaged: bad header"; a detail that
        // starts with a line break adds nothing.
        if (!line.empty())
            text += ": " + line;
    }
    return text;
}

} // namespace wexaUtil
