#pragma once
// ImageCubeGL: the cube-map texture source. Six face images (or six numbered sequences of
// them) named by one name holding "@face", loaded into one GL_TEXTURE_CUBE_MAP. Face i is
// the name with "@face" replaced by the configured face keyword i (front, back, left, right,
// top, bottom -> +Z, -Z, -X, +X, +Y, -Y). Face rows are uploaded top row of the picture first.
// Sequence frames are decoded ahead on worker threads; the faces change only inside bind().
#include "media/ImageFile.h"
#include "media/SkySource.h"
#include "util/GlObject.h"
#include "util/MediaName.h"

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <vector>

class EnvironmentConfig;

namespace wexaAnimation {
class Player;
}

namespace wexaMedia {

class SequencePlayback;

// isStillImageFile's suffixes, or "fit" / "fits"; false for a name without ".".
bool isCubeImageFile(const std::string& name);

class ImageCubeGL : public SkySource {
public:
    // config: the face keywords and the substitutions that parse names; it must outlive this.
    explicit ImageCubeGL(const EnvironmentConfig& config);
    // Releases the cube texture and the sequence player.
    ~ImageCubeGL() override;
    ImageCubeGL(const ImageCubeGL&) = delete;
    ImageCubeGL& operator=(const ImageCubeGL&) = delete;

    // Opens a cube name (holding "@face"; a sequence name makes a sequence player). True when
    // at least one face loaded; missing faces get empty storage of the loaded faces' size.
    bool open(const std::string& fileName) override;
    // Deletes the cube texture and the sequence player; loaded = false.
    void release() override;
    // Enables GL_TEXTURE_CUBE_MAP and binds the cube; when the sequence player moved to
    // another frame, loads that frame's faces.
    void bind() override;
    // Disables GL_TEXTURE_CUBE_MAP.
    void unbind() override;
    // Advances the sequence player with the global clock (nothing for a single set of faces).
    void update() override;
    Shape shape() const override { return Shape::Cube; }
    // The face size; the faces are stored with four components, so alpha is always reported.
    unsigned width() const override { return loaded_ ? static_cast<unsigned>(faceWidth_) : 0u; }
    unsigned height() const override { return loaded_ ? static_cast<unsigned>(faceHeight_) : 0u; }
    bool hasAlpha() const override { return loaded_ && (faceInternalFormat_ == 4 || faceInternalFormat_ == GL_RGBA); }

    int faceWidth() const { return faceWidth_; }
    int faceHeight() const { return faceHeight_; }
    int faceInternalFormat() const { return faceInternalFormat_; }
    GLuint texture() const { return texture_.get(); }
    bool isLoaded() const { return loaded_; }
    // The face pattern ("...@face...") last loaded.
    const std::string& fileName() const override { return fileName_; }
    // The sequence player or null. Owned by this source.
    wexaAnimation::Player* player() const override { return player_.get(); }
    bool wholePictureSize(unsigned& width, unsigned& height) const override;
    void setPlayingDecodeScale(unsigned denominator) override;
    bool pictureDue() const override;

    FaceKind kind() const { return media_.kind; }
    const std::string& pattern() const { return media_.pattern; }
    int first() const { return media_.first; }
    int count() const { return media_.count; }
    const std::string& firstFile() const { return media_.firstFile; }

    // GL face target of face index 0..5 (front, back, left, right, top, bottom).
    static GLenum faceTarget(int index);

private:
    // Loads the six faces of name into the cube texture; true when any face loaded.
    bool loadFaces(const std::string& name);
    // The six face file names of a cube name ("" for a face that is not read).
    std::vector<std::string> faceNames(const std::string& name) const;
    // Puts decoded faces (width 0: missing) into the cube texture; false when none is there.
    bool uploadFaces(std::vector<DecodedImage>& faces);
    void stopSequence();

    const EnvironmentConfig& config_;
    std::string fileName_;
    wexaUtil::GlTexture texture_;
    int faceWidth_ = 512;
    int faceHeight_ = 512;
    int faceInternalFormat_ = GL_RGB;
    bool loaded_ = false;
    bool mipmapped_ = false; // a still: trilinear minification through a mipmap chain
    MediaName media_;        // the parsed name of the opened file
    std::unique_ptr<wexaAnimation::Player> player_;

    unsigned maxFaceSize_ = 0; // GL_MAX_CUBE_MAP_TEXTURE_SIZE
    int wholeFaceWidth_ = 0;   // the face size of the last faces read whole
    int wholeFaceHeight_ = 0;
    std::unique_ptr<SequencePlayback> playback_; // a sequence's decoding and frame positions
};

} // namespace wexaMedia
