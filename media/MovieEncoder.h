#pragma once
// MovieEncoder: writes RGBA pictures as a movie file with FFmpeg: one video stream in a
// container (MP4, Matroska, AVI, MOV...), each picture converted to the encoder's pixel format.
// The file appears under its name only when finish() succeeds; a failed, aborted or abandoned
// movie leaves no file, and a file already there is kept until the new one is complete.
//
// Sizes are never padded: a size the encoder's pixel format cannot hold (an odd width or
// height for the 4:2:0 formats of H.264, MPEG-4 and MJPEG) is refused by open(), which says
// so. The container, codec and pixel-format rules are those of MovieEncoderChoice.h.
#include "media/MovieEncoderSettings.h"

#include <cstdint>
#include <memory>
#include <string>

namespace wexaMedia {

class MovieEncoder {
public:
    MovieEncoder();
    // Aborts a movie that was not finished.
    ~MovieEncoder();
    MovieEncoder(const MovieEncoder&) = delete;
    MovieEncoder& operator=(const MovieEncoder&) = delete;

    // Starts a movie of width x height pictures at framesPerSecond. False when it cannot be
    // written; error() then says why. An open movie is aborted first.
    bool open(const std::string& path, int width, int height, double framesPerSecond,
              const MovieEncoderSettings& settings);
    // Encodes the next picture: height rows of width RGBA pixels, top row first, strideBytes
    // apart (at least width * 4). Any failure ends the movie (its file is removed) and answers
    // false.
    bool writeFrame(const std::uint8_t* rgba, int strideBytes);
    // Encodes what the encoder still holds, completes the file and gives it its name. False
    // (and no file) when that fails or no picture was written.
    bool finish();
    // Stops the movie and removes what was written of it.
    void abort();

    bool isOpen() const { return output_ != nullptr; }
    // Why the last open, writeFrame or finish failed, as a sentence for the user
    // ("Cannot write FILE: ..."); empty after a success.
    const std::string& error() const { return error_; }
    // The container's short name and the encoder's name of the movie last opened.
    const std::string& containerName() const { return containerName_; }
    const std::string& codecName() const { return codecName_; }
    // Pictures written into the movie last opened.
    int framesWritten() const { return framesWritten_; }

private:
    struct Output;

    bool fail(const std::string& reason);
    bool notOpen();
    bool encode(bool flush);

    std::string path_;
    int width_ = 0;
    int height_ = 0;
    std::string error_;
    std::string containerName_;
    std::string codecName_;
    int framesWritten_ = 0;
    std::unique_ptr<Output> output_;
};

} // namespace wexaMedia
