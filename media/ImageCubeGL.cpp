#include "ImageCubeGL.h"

#include "EnvironmentConfig.h"
#include "ImageFile.h"
#include "ImageGL.h"
#include "PathCase.h"
#include "PathUtil.h"
#include "Player.h"

#include <array>

namespace wexaMedia {

bool isCubeImageFile(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    const std::string suffix = toLower(name.substr(dot + 1));
    return isStillImageFile(name) || suffix == "fit" || suffix == "fits";
}

GLenum ImageCubeGL::faceTarget(int index) {
    static const std::array<GLenum, 6> targets = {
        GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_X,
        GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y};
    return index >= 0 && index < 6 ? targets[static_cast<std::size_t>(index)] : GL_NONE;
}

ImageCubeGL::ImageCubeGL() = default;

ImageCubeGL::~ImageCubeGL() {
    deleteTexture();
}

void ImageCubeGL::deleteTexture() {
    if (texture_ != 0 && glIsTexture(texture_))
        glDeleteTextures(1, &texture_);
    texture_ = 0;
}

void ImageCubeGL::release() {
    deleteTexture();
    player_.reset();
    shownFrame_ = -1;
    loaded_ = false;
}

bool ImageCubeGL::open(const std::string& fileName) {
    if (!isCubeImageFile(fileName))
        return false;
    player_.reset();
    shownFrame_ = -1;
    deleteTexture();
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture_);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    const MediaName media = parseMediaName(fileName);
    kind_ = media.kind;
    pattern_ = media.pattern;
    first_ = media.first;
    count_ = media.count;
    firstFile_ = media.firstFile;
    const bool sequence = EnvironmentConfig::instance().isSequenceName(fileName);

    if (!loadFaces(firstFile_)) {
        deleteTexture();
        return false;
    }
    if (sequence && count_ > 0) {
        player_ = std::make_unique<wexaAnimation::Player>();
        player_->setFrameLength(count_);
        shownFrame_ = 0;
    }
    loaded_ = true;
    return true;
}

bool ImageCubeGL::loadFaces(const std::string& name) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_CUBE_MAP_TEXTURE_SIZE, &maxSize);
    const EnvironmentConfig& env = EnvironmentConfig::instance();

    // Read every face first, so that a set of which nothing loads leaves the cube as it was
    // and the faces that are missing get storage of the size of those that loaded.
    std::array<DecodedImage, 6> faces;
    std::array<bool, 6> present{};
    int size = 0;
    int sizeHeight = 0;
    for (int i = 0; i < 6; ++i) {
        const std::string faceName = replaceAll(name, "@face", env.faceKeyword(i));
        const std::string suffix = fileSuffix(faceName);
        if (suffix == "fts" || suffix == "fits")
            continue;  // such faces are not read at all
        DecodedImage& face = faces[static_cast<std::size_t>(i)];
        if (!readImageFile(resolvePathCase(faceName), CropRect{}, maxSize > 0 ? static_cast<unsigned>(maxSize) : 0u, face))
            continue;
        present[static_cast<std::size_t>(i)] = true;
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
    faceInternalFormat_ = GL_RGBA;
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture_);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    GLint unpackBuffer = 0;
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpackBuffer);
    if (unpackBuffer != 0)
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    for (int i = 0; i < 6; ++i) {
        const DecodedImage& face = faces[static_cast<std::size_t>(i)];
        const bool has = present[static_cast<std::size_t>(i)];
        const GLenum format = has && face.channels == 4 ? GL_RGBA : GL_RGB;
        glTexImage2D(faceTarget(i), 0, faceInternalFormat_, faceWidth_, faceHeight_, 0, format, GL_UNSIGNED_BYTE,
                     has ? face.pixels.data() : nullptr);
    }
    if (unpackBuffer != 0)
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(unpackBuffer));
    glPopClientAttrib();
    fileName_ = name;
    return true;
}

void ImageCubeGL::bind() {
    if (texture_ == 0)
        return;
    glEnable(GL_TEXTURE_CUBE_MAP);
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture_);
    if (player_ && player_->getChanged()) {
        const int frame = player_->getFrame();
        player_->setChanged(false);
        // A frame of which no face can be read keeps the previous picture.
        if (frame != shownFrame_) {
            loadFaces(formatSequenceName(pattern_, frame + first_));
            shownFrame_ = frame;
        }
    }
}

void ImageCubeGL::unbind() {
    glDisable(GL_TEXTURE_CUBE_MAP);
}

}  // namespace wexaMedia
