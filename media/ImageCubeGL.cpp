#include "media/ImageCubeGL.h"

#include "media/TextureSampling.h"
#include "media/TightUnpack.h"

#include "util/EnvironmentConfig.h"
#include "media/ImageFile.h"
#include "media/ImageGL.h"
#include "media/ImageSequenceLoader.h"
#include "media/SequencePlayback.h"
#include "media/PathCase.h"
#include "util/PathUtil.h"
#include "animation/Player.h"

#include <array>

namespace wexaMedia {

namespace {

bool seamlessFiltering() {
    return epoxy_gl_version() >= 32 || epoxy_has_gl_extension("GL_ARB_seamless_cube_map");
}

} // namespace

bool isCubeImageFile(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    const std::string suffix = toLower(name.substr(dot + 1));
    return isStillImageFile(name) || suffix == "fit" || suffix == "fits";
}

GLenum ImageCubeGL::faceTarget(int index) {
    static const std::array<GLenum, 6> targets = {GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
                                                  GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_X,
                                                  GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y};
    return index >= 0 && index < 6 ? targets[static_cast<std::size_t>(index)] : GL_NONE;
}

ImageCubeGL::ImageCubeGL(const EnvironmentConfig& config) : config_(config) {}

ImageCubeGL::~ImageCubeGL() {
    stopSequence();
}

void ImageCubeGL::stopSequence() {
    playback_.reset();
    player_.reset();
}

void ImageCubeGL::release() {
    stopSequence();
    texture_.reset();
    loaded_ = false;
}

void ImageCubeGL::update() {
    if (player_)
        player_->update();
}

bool ImageCubeGL::open(const std::string& fileName) {
    if (!isCubeImageFile(fileName)) {
        status_ = wexaUtil::LoadStatus::failure(wexaUtil::LoadFailure::Unsupported, "not a picture of cube faces");
        return false;
    }
    stopSequence();
    texture_.reset();
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_CUBE_MAP_TEXTURE_SIZE, &maxSize);
    maxFaceSize_ = maxSize > 0 ? static_cast<unsigned>(maxSize) : 0u;
    media_ = parseMediaName(fileName, config_);
    const bool sequence = config_.keywords.isSequenceName(fileName);
    // A still gets mipmaps, built once after its upload, so that large faces shown small are
    // averaged rather than sampled; the frames of a sequence are not (the chain would cost
    // most of a frame period at each frame).
    mipmapped_ = !sequence && mipmapGeneration() != MipmapGeneration::None;
    texture_ = wexaUtil::makeGlTexture();
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture_.get());
    setTextureSampling(GL_TEXTURE_CUBE_MAP, mipmapped_);

    if (!loadFaces(media_.firstFile)) {
        texture_.reset();
        return false;
    }
    if (sequence && media_.count > 0) {
        player_ = std::make_unique<wexaAnimation::Player>();
        player_->setFrameLength(media_.count);
        playback_ = std::make_unique<SequencePlayback>(std::make_unique<ImageSequenceLoader>(faceNames(media_.pattern),
                                                                                             media_.first, media_.count,
                                                                                             CropRect{}, maxFaceSize_),
                                                       media_.count, 0, 0, *player_);
    }
    loaded_ = true;
    return true;
}

std::vector<std::string> ImageCubeGL::faceNames(const std::string& name) const {
    std::vector<std::string> names;
    for (int i = 0; i < 6; ++i) {
        std::string faceName = config_.keywords.faceName(name, i);
        const std::string suffix = fileSuffix(faceName);
        if (suffix == "fts" || suffix == "fits")
            faceName.clear(); // such faces are not read at all
        names.push_back(std::move(faceName));
    }
    return names;
}

bool ImageCubeGL::loadFaces(const std::string& name) {
    const std::vector<std::string> names = faceNames(name);
    std::vector<DecodedImage> faces(6);
    // When no face reads, the first face's reason says why.
    wexaUtil::LoadStatus firstFailure =
        wexaUtil::LoadStatus::failure(wexaUtil::LoadFailure::Missing, "no face file is named");
    bool failureKept = false;
    for (std::size_t i = 0; i < 6; ++i) {
        if (names[i].empty())
            continue;
        wexaUtil::LoadStatus status;
        if (!readImageFile(resolvePathCase(names[i]), CropRect{}, maxFaceSize_, faces[i], status) && !failureKept) {
            firstFailure = status;
            failureKept = true;
        }
    }
    if (!uploadFaces(faces)) {
        status_ = firstFailure;
        return false;
    }
    status_ = wexaUtil::LoadStatus::success();
    fileName_ = name;
    return true;
}

bool ImageCubeGL::uploadFaces(std::vector<DecodedImage>& faces) {
    // The faces that are missing get storage of the size of those that loaded, and a set of
    // which nothing loaded leaves the cube as it was.
    int size = 0;
    int sizeHeight = 0;
    bool whole = true;
    for (DecodedImage& face : faces) {
        if (face.width == 0)
            continue;
        whole = whole && face.scale == 1;
        if (size == 0) {
            size = static_cast<int>(face.width);
            sizeHeight = static_cast<int>(face.height);
        } else if (static_cast<int>(face.width) != size || static_cast<int>(face.height) != sizeHeight) {
            // A cube needs faces of one size: bring odd ones to the first face's size.
            PixelBuffer scaled;
            resizePixels(face.pixels.data(), face.width, face.height, face.channels, static_cast<unsigned>(size),
                         static_cast<unsigned>(sizeHeight), scaled);
            face.pixels.swap(scaled);
            face.width = static_cast<unsigned>(size);
            face.height = static_cast<unsigned>(sizeHeight);
        }
    }
    if (size == 0)
        return false;

    faceWidth_ = size;
    faceHeight_ = sizeHeight;
    if (whole) {
        wholeFaceWidth_ = size;
        wholeFaceHeight_ = sizeHeight;
    }
    // The internal format is given as the component count 4, as the faces are stored.
    faceInternalFormat_ = 4;
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture_.get());
    TightUnpack unpack;
    for (std::size_t i = 0; i < 6; ++i) {
        const bool has = i < faces.size() && faces[i].width != 0;
        const GLenum format = has && faces[i].channels == 4 ? GL_RGBA : GL_RGB;
        glTexImage2D(faceTarget(static_cast<int>(i)), 0, faceInternalFormat_, faceWidth_, faceHeight_, 0, format,
                     GL_UNSIGNED_BYTE, has ? faces[i].pixels.data() : nullptr);
    }
    if (mipmapped_)
        rebuildMipmaps(GL_TEXTURE_CUBE_MAP);
    return true;
}

bool ImageCubeGL::wholePictureSize(unsigned& width, unsigned& height) const {
    if (!playback_ || wholeFaceWidth_ <= 0 || wholeFaceHeight_ <= 0)
        return false;
    width = static_cast<unsigned>(wholeFaceWidth_);
    height = static_cast<unsigned>(wholeFaceHeight_);
    return true;
}

void ImageCubeGL::setPlayingDecodeScale(unsigned denominator) {
    if (playback_)
        playback_->setPlayingScale(denominator);
}

bool ImageCubeGL::pictureDue() const {
    return playback_ && player_ && playback_->pictureDue(*player_);
}

void ImageCubeGL::bind() {
    if (!texture_)
        return;
    glEnable(GL_TEXTURE_CUBE_MAP);
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture_.get());
    // Filtering across the faces' edges, where the GL can: without it a face's edge texels
    // are filtered alone and, minified through mipmaps, the cube's edges show as seams.
    if (seamlessFiltering())
        glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    if (playback_)
        playback_->advance(*player_, [this](ImageSequenceLoader::Frame& faces, int frame) {
            // A frame of which no face can be read keeps the previous faces.
            if (uploadFaces(faces))
                fileName_ = formatSequenceName(media_.pattern, media_.first + frame);
        });
}

void ImageCubeGL::unbind() {
    glDisable(GL_TEXTURE_CUBE_MAP);
    if (seamlessFiltering())
        glDisable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
}

} // namespace wexaMedia
