#pragma once
// SkySource: what the sky needs of the source it shows, whatever its kind (a still or an image
// sequence, a movie, a set of cube faces): open a file, advance in time, bind its texture for
// drawing, its picture's size and alpha, its play head and why its last open failed. Flat
// sources (TextureGL) bind a 2-D or rectangle texture read with coordinates 0 to 1; cube
// sources bind a cube map read with directions. All calls on the GL thread.
#include "animation/Player.h"
#include "media/ImageFile.h"
#include "util/LoadStatus.h"

#include <string>

namespace wexaMedia {

class SkySource {
public:
    // How the source's texture is addressed, and so which meshes draw it.
    enum class Shape { Flat, Cube };

    virtual ~SkySource() = default;

    // Opens a file (or the sequence its name belongs to). On failure status() says why.
    virtual bool open(const std::string& fileName) = 0;
    // Empties the source: no picture, no play head.
    virtual void release() = 0;
    // Per drawn frame, before bind(): advances the source in time.
    virtual void update() {}
    // Binds the texture for drawing (bringing in a newer frame first); unbind() undoes it.
    virtual void bind() = 0;
    virtual void unbind() = 0;

    virtual Shape shape() const = 0;
    // Size of the picture (a cube's face) and whether it carries alpha; 0 and false when empty.
    virtual unsigned width() const = 0;
    virtual unsigned height() const = 0;
    virtual bool hasAlpha() const = 0;
    // The file whose pixels are shown now (a sequence's current frame, a cube's face pattern).
    virtual const std::string& fileName() const = 0;
    // The play head of a sequence or movie, owned by the source; null for a single picture.
    virtual wexaAnimation::Player* player() const { return nullptr; }
    // The movie decoder to open movies with ("FFMpeg", "FFMpegStep", ...); taken at the next
    // open. Sources that decode no movies ignore it.
    virtual void setDecoderName(const std::string&) {}
    // Crop rectangle of the picture (sources that cannot crop ignore it). A source showing a
    // picture re-reads it with a changed crop at its next bind.
    virtual void setCrop(const CropRect&) {}
    // Whether the next bind() would show another picture than the last one, so that the view
    // needs drawing again. Sources that cannot tell say so while their player plays.
    virtual bool pictureDue() const {
        const wexaAnimation::Player* p = player();
        return p && p->isPlaying();
    }
    // A sequence that can decode playing frames smaller: the size of its pictures decoded
    // whole (after the crop), from which the view chooses how small they may be; false for
    // other sources.
    virtual bool wholePictureSize(unsigned& /*width*/, unsigned& /*height*/) const { return false; }
    // While playing, JPEG frames are decoded at 1 / denominator of their size (1, 2, 4 or 8);
    // paused or stepping, whole. Sources without such sequences ignore it.
    virtual void setPlayingDecodeScale(unsigned /*denominator*/) {}
    // Whether playing JPEG frames may come as their Y, Cb and Cr planes: only when the view
    // draws the sky with a program that converts them. Sources without such frames ignore it.
    virtual void setPlanesAllowed(bool /*allowed*/) {}
    // Whether bind() bound such planes (units 0, 1, 2, GL_TEXTURE_2D) instead of one texture.
    virtual bool planesBound() const { return false; }
    // Why the last open failed; success after a successful open.
    const wexaUtil::LoadStatus& status() const { return status_; }

protected:
    wexaUtil::LoadStatus status_;
};

} // namespace wexaMedia
