#pragma once
// The file a movie is written into: a hidden file beside the destination that takes the
// destination's name only when the movie is complete. A failed or cancelled movie leaves
// nothing behind, and an earlier file of the same name stays as it was until then.
#include <string>

namespace wexaMedia {

class PartialMovieFile {
public:
    PartialMovieFile() = default;
    // Removes the file unless it was committed.
    ~PartialMovieFile() { discard(); }
    PartialMovieFile(const PartialMovieFile&) = delete;
    PartialMovieFile& operator=(const PartialMovieFile&) = delete;

    // Creates the empty hidden file in the destination's folder. False with reason (a phrase
    // that completes "Cannot write FILE: ...") when the folder is missing or not writable or
    // the destination is a folder.
    bool create(const std::string& destination, std::string& reason);
    // The hidden file's path; empty before create and after commit or discard.
    const std::string& path() const { return path_; }
    // Gives the written file the destination's name, replacing any file there.
    bool commit(std::string& reason);
    // Removes the written file.
    void discard();

private:
    std::string destination_;
    std::string path_;
};

} // namespace wexaMedia
