#pragma once
// The work of varnel-convert: opens the input (a still, a numbered sequence or a movie,
// movies stepped frame by frame) in the dome renderer, draws every chosen frame off-screen in
// the output layout and writes it as a still, the next file of a numbered sequence or the next
// picture of a movie (a movie that fails or stops half-way leaves no file).
// Needs a current GL context (HeadlessGl) for its whole life.
#include "app/convert/ConvertOptions.h"

#include <functional>
#include <string>

class OffscreenFrameWriter;
namespace wexaMedia {
class MovieEncoder;
}

namespace wexaConvert {

class LayoutConverter {
public:
    // Told after each frame written: frames done, and the total (0 while unknown).
    using Progress = std::function<void(int done, int total)>;

    explicit LayoutConverter(const ConvertOptions& options) : options_(options) {}

    // Converts; false with the reason in error() when the input cannot be read, the output
    // cannot be written or the options do not fit the input.
    bool run(const Progress& progress);
    const std::string& error() const { return error_; }

private:
    // Waits for the pictures still being written and completes the movie; false with the
    // reason.
    bool finish(OffscreenFrameWriter& writer, wexaMedia::MovieEncoder& encoder, bool movieOutput);

    ConvertOptions options_;
    std::string error_;
};

// The layout a file name's keywords give, as the viewer's File menu takes it: a cube face,
// else a dome master, else a panorama, else a dome master.
wexaMedia::SkyLayout layoutOfName(const std::string& name);

} // namespace wexaConvert
