#pragma once
// The outcome of opening a file: success, or the reason it failed (missing, unreadable, not a
// picture, too large, unsupported) with the reading library's own words where it gave any.
// The window shows message() in its status bar and the information text.
#include <string>
#include <utility>

namespace wexaUtil {

enum class LoadFailure {
    None,        // opened
    Missing,     // no such file
    Unreadable,  // the file exists but cannot be read (permissions, I/O error, a folder)
    NotAnImage,  // not a picture this viewer reads, or damaged
    TooLarge,    // larger than can be held
    Unsupported, // no source reads this kind of file (format or codec)
};

class LoadStatus {
public:
    LoadStatus() = default;
    static LoadStatus success() { return LoadStatus(); }
    static LoadStatus failure(LoadFailure reason, std::string detail = {}) {
        LoadStatus status;
        status.reason_ = reason;
        status.detail_ = std::move(detail);
        return status;
    }

    bool ok() const { return reason_ == LoadFailure::None; }
    LoadFailure reason() const { return reason_; }
    // The library's own text, empty when it gave none.
    const std::string& detail() const { return detail_; }
    // One line for the user: the reason, then the detail after ": " when there is one.
    // Empty on success.
    std::string message() const;

private:
    LoadFailure reason_ = LoadFailure::None;
    std::string detail_;
};

// "file not found", "file cannot be read", "not a picture or damaged", "too large",
// "unsupported file type"; "" for None.
const char* loadFailureText(LoadFailure reason);

} // namespace wexaUtil
