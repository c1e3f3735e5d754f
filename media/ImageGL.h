#pragma once
// ImageGL: the still-image texture source. Holds one flat picture (a dome master or a
// panorama) read from a file, or plays a numbered image sequence ("pic#0001.jpg", ...) paced
// by a sequence player on the global clock. Sequence frames are decoded ahead on worker
// threads; the picture itself changes only inside bind(), on the GL thread.
// Row order and texture coordinates: see TextureGL.h (top row of the picture at t = 0).
#include "media/PlaneTextures.h"
#include "media/TextureGL.h"

#include "media/ImageFile.h"
#include "util/MediaName.h"

#include <memory>
#include <string>
#include <vector>

class EnvironmentConfig;

namespace wexaAnimation {
class Player;
}

namespace wexaMedia {

class SequencePlayback;

// The name's suffix (text after the last dot, lower-cased) is one of bmp, jpg, jpeg, png,
// gif, pic, pnm, psd, tga, tif, tiff, or of the further still formats exr, hdr, dpx, ppm,
// pgm, pbm, webp.
bool isStillImageFile(const std::string& name);

class ImageGL : public TextureGL {
public:
    // config: the keywords and substitutions that parse sequence names; it must outlive this.
    explicit ImageGL(const EnvironmentConfig& config);
    // Also deletes the sequence player and stops the sequence's decoding.
    ~ImageGL() override;

    // Empties the source: the sequence player and the decoded frames are deleted, texture()
    // becomes 0. The GL storage of the last picture is kept hidden (until the next load or
    // the destructor) so that a following picture of the same size needs no new storage.
    void release() override;
    // Advances the sequence player with the global clock (nothing for a single image).
    void update() override;
    // When the sequence player moved to another frame, first brings that frame into the
    // texture (while playing: the latest decoded frame up to it, a frame still being decoded
    // keeps the current picture; while paused: waits for that very frame). A frame that
    // cannot be read keeps the previous picture. Then binds as TextureGL::bind().
    void bind() override;

    // Opens a still image or the sequence its name belongs to (see parseMediaName) and
    // loads the first file. False when the name is no still image or the file can't be read.
    // A single still is held mipmapped (trilinear minification); sequence frames are not.
    bool open(const std::string& fileName) override;
    // Reads fileName (cropped, scaled to GL_MAX_TEXTURE_SIZE, RGB or RGBA bytes) into the
    // texture. On failure returns false and leaves texture, fileName and loaded as they were.
    bool load(const std::string& fileName);

    // Crop rectangle in fractions of the loaded image (default 0, 0, 1, 1); applies at the
    // next load (call load(fileName()) to re-crop the current picture).
    void setCrop(float x, float y, float width, float height);
    // The same; a shown single picture is re-read with a changed crop at the next bind.
    void setCrop(const CropRect& crop) override;
    float cropX() const { return cropX_; }
    float cropY() const { return cropY_; }
    float cropWidth() const { return cropWidth_; }
    float cropHeight() const { return cropHeight_; }

    // The sequence player (play controls), or null for a single image. Owned by this source.
    wexaAnimation::Player* player() const override { return player_.get(); }
    bool wholePictureSize(unsigned& width, unsigned& height) const override;
    bool pictureDue() const override;
    void setPlayingDecodeScale(unsigned denominator) override;
    void setPlanesAllowed(bool allowed) override;
    bool planesBound() const override { return planesShown_; }
    unsigned width() const override { return planesShown_ ? planes_.width() : TextureGL::width(); }
    unsigned height() const override { return planesShown_ ? planes_.height() : TextureGL::height(); }
    void unbind() override;

    // The parsed name of the opened file.
    FaceKind kind() const { return media_.kind; }
    const std::string& pattern() const { return media_.pattern; }
    int first() const { return media_.first; }
    int count() const { return media_.count; }
    const std::string& firstFile() const { return media_.firstFile; }

private:
    void stopSequence();
    // (Re)starts the decoding of the sequence's frames with the current crop, from the
    // frame shown and the frame wanted.
    void startPlayback(int shown, int wanted);
    // Puts a decoded picture into the texture.
    void showImage(const DecodedImage& image);
    // Makes texture the spare storage (deleting the previous spare); an empty one just
    // deletes it.
    void keepSpare(wexaUtil::GlTexture texture, const Layout& layout);

    MediaName media_; // the parsed name of the opened file
    std::unique_ptr<wexaAnimation::Player> player_;
    float cropX_ = 0.0f;
    float cropY_ = 0.0f;
    float cropWidth_ = 1.0f;
    float cropHeight_ = 1.0f;
    bool cropReloadPending_ = false; // a changed crop re-reads the shown picture at bind

    const EnvironmentConfig& config_;
    std::unique_ptr<SequencePlayback> playback_; // a sequence's decoding and frame positions
    DecodedImage frameImage_;                    // the picture being loaded; its storage is reused
    PlaneTextures planes_;                       // a playing frame decoded as planes
    bool planesShown_ = false;                   // planes_ holds the frame on screen
    unsigned wholeWidth_ = 0;                    // the size of the last picture loaded whole
    unsigned wholeHeight_ = 0;
    wexaUtil::GlTexture spareTexture_; // storage kept for a next picture of the same layout
    Layout spareLayout_;
};

} // namespace wexaMedia
