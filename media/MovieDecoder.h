#pragma once
// MovieDecoder: the interface through which the movie sources open a movie file, keep it
// playing (threads and clock of the decoder's own, or stepped by the caller), and take decoded
// pictures on the GL thread. The GL thread calls, per drawn frame, isFrameReady(); when true,
// frameData() or copyFrame(), then frameDone(); then frameDone() once more.
#include <epoxy/gl.h>

#include <memory>
#include <string>

namespace wexaMedia {

class MovieDecoder {
public:
    virtual ~MovieDecoder() = default;

    // "FFMpeg", "FFMpegStep", ...
    virtual std::string name() const = 0;
    // Opens a movie (closing any open one) and starts it playing. False, with a message on
    // standard error, when it cannot be opened.
    virtual bool open(const std::string& fileName) = 0;
    virtual bool isOpen() const = 0;

    // Whether a decoded picture waits for the GL thread (may wait a short time for one).
    virtual bool isFrameReady() = 0;
    // The waiting picture: height rows of width x 3 (RGB) or width x 4 (RGBA) bytes, top row
    // first, no row padding; valid until the next frameDone(). Null when there is none.
    virtual const unsigned char* frameData() = 0;
    // Converts the waiting picture into destination (the layout of frameData()).
    virtual bool copyFrame(unsigned char* destination) = 0;
    // The GL thread is done with the picture: the decoder may produce the next one.
    virtual void frameDone() = 0;

    // Valid after a successful open, fixed until the next.
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual bool hasAlpha() const = 0;
    virtual GLenum internalFormat() const = 0;
    virtual GLenum pixelFormat() const = 0;

    // Transport and queries (GL thread).
    virtual void rewind() = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void nextFrame() = 0;
    virtual bool isPlaying() const = 0;
    virtual void seek(double seconds) = 0;
    virtual void seekRelative(double seconds) = 0;
    virtual bool isSeeking() const { return false; }
    virtual double getTime() const = 0;
    virtual double getDuration() const = 0;
    virtual int getFrameLength() const = 0;
    virtual void setWrapped(bool) {}
    virtual bool hasWrapped() const { return false; }
    virtual void setLoop(bool loop) = 0;
    virtual bool getLoop() const = 0;
    virtual void setAudioEnabled(bool enabled) = 0;
    virtual bool isAudioEnabled() const = 0;
};

// The decoder named by name, compared exactly and case-sensitively: "FFMpeg" the threaded
// decoder with sound, "FFMpegStep" the frame-stepping decoder; any other name the decoder on
// the system's media framework (DShowDecoder).
std::unique_ptr<MovieDecoder> makeMovieDecoder(const std::string& name);

} // namespace wexaMedia
