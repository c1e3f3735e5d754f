/*
 * Implements PartialMovieFile. create reserves a hidden file beside the destination with an
 * exclusive open, so an existing file is never reused. commit renames that hidden file over the
 * destination, and discard deletes it. path_ is the shared state: it is non-empty only from a
 * successful create until commit or discard. Because the destructor calls discard, any file that
 * was never committed is removed. The movie is written into path() between create and commit.
 */
#include "media/MovieEncoderFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <system_error>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wexaMedia {

namespace {

// Folder part of a path: "." when there is no slash, "/" for a name under the root; "out/a.mp4"
// gives "out".
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    // A path ending in a slash gives an empty name, which create refuses.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string folderProblem(int error, const std::string& folder) {
    switch (error) {
    case ENOENT: return "the folder " + folder + " does not exist";
    case ENOTDIR: return folder + " is not a folder";
    case EACCES:
    case EPERM:
    case EROFS: return "the folder " + folder + " is not writable";
    default: return std::generic_category().message(error);
    }
}

} // namespace

bool PartialMovieFile::create(const std::string& destination, std::string& reason) {
    // Drops a file left from an earlier create, so one object never holds two hidden files.
    discard();
    const std::string name = nameOf(destination);
    if (name.empty()) {
        reason = "the name names a folder, not a file";
        return false;
    }
    struct stat status {};
    // A folder at the destination would make the final rename fail, so it is refused before
    // anything is written.
    if (stat(destination.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        reason = "it is a folder";
        return false;
    }
    const std::string folder = folderOf(destination);
    // The process id and a counter shared by all objects keep candidate names apart. O_EXCL still
    // catches any clash, such as a leftover file, and the loop then tries the next number.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        // "/movies/hall.mp4" in process 812 with counter 3 gives "/movies/.hall.mp4.812-3.part";
        // for a name under the root the folder part is left empty, so the path does not start with
        // "//".
        const std::string candidate = (folder == "/" ? "" : folder) + "/." + name + "." + std::to_string(getpid()) +
                                      "-" + std::to_string(counter++) + ".part";
        const int descriptor = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            ::close(descriptor);
            destination_ = destination;
            path_ = candidate;
            return true;
        }
        // EEXIST only means the name is taken, so the next one is tried; any other error is a
        // folder problem that retrying would not cure.
        if (errno != EEXIST) {
            reason = folderProblem(errno, folder);
            return false;
        }
    }
    reason = "no free name for a temporary file in the folder " + folder;
    return false;
}

bool PartialMovieFile::commit(std::string& reason) {
    if (path_.empty()) {
        reason = "nothing was written";
        return false;
    }
    // On POSIX, rename within one folder replaces an existing destination in one step.
    if (std::rename(path_.c_str(), destination_.c_str()) != 0) {
        reason = std::generic_category().message(errno);
        discard();
        return false;
    }
    // Clearing path_ keeps the destructor's discard from deleting the file that now has the
    // destination's name.
    path_.clear();
    return true;
}

void PartialMovieFile::discard() {
    if (!path_.empty())
        std::remove(path_.c_str());
    path_.clear();
}

} // namespace wexaMedia
