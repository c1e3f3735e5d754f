/*
 * Plays a cube of six movies into one cube-map texture, one decoder and one transfer buffer per
 * face. open finds each face's file from a pattern, opens the decoders, allocates storage for all
 * six faces and only then makes the player, which refers back to this cube. update uploads each
 * face's next decoded frame and then advances the player; bind and unbind switch fixed-function
 * cube-map texturing. release tears down in the reverse order: the player before the decoders.
 */
#include "media/MovieCubeGL.h"

#include "media/ImageCubeGL.h"
#include "media/MovieCubePlayer.h"
#include "media/MovieDecoder.h"
#include "media/MovieOpen.h"
#include "media/PathCase.h"
#include "util/EnvironmentConfig.h"

namespace wexaMedia {

// The config is held by reference, so it must outlive this object.
MovieCubeGL::MovieCubeGL(const EnvironmentConfig& config) : config_(config) {}

MovieCubeGL::~MovieCubeGL() {
    release();
}

void MovieCubeGL::release() {
    texture_.reset();
    // The player refers to the face decoders: it goes first.
    player_.reset();
    for (Face& face : faces_) {
        face.decoder.reset();
        face.transfer.reset();
        face = Face();
    }
    // These are the sizes and format of an empty cube; open overwrites them from the faces that
    // open.
    width_ = height_ = 512;
    format_ = internalFormat_ = GL_RGB;
    hasAlpha_ = false;
    loaded_ = false;
}

wexaAnimation::Player* MovieCubeGL::player() const {
    return player_.get();
}

MovieDecoder* MovieCubeGL::faceDecoder(int face) const {
    // An index outside 0..FaceCount-1 gives null instead of reading past the array.
    return face >= 0 && face < FaceCount ? faces_[static_cast<std::size_t>(face)].decoder.get() : nullptr;
}

MovieDecoder* MovieCubeGL::firstDecoder() const {
    for (const Face& face : faces_)
        if (face.decoder)
            return face.decoder.get();
    return nullptr;
}

int MovieCubeGL::faceWidth(int face) const {
    return face >= 0 && face < FaceCount ? faces_[static_cast<std::size_t>(face)].width : 0;
}

int MovieCubeGL::faceHeight(int face) const {
    return face >= 0 && face < FaceCount ? faces_[static_cast<std::size_t>(face)].height : 0;
}

bool MovieCubeGL::open(const std::string& fileName) {
    // Releasing first means a failed open leaves an empty cube, not the previous movie.
    release();
    const std::string pattern = movieCubePattern(fileName, config_);

    // Open the face decoders first: the faces that did not open get storage of the size of
    // the last face that did, whichever face order they come in, so the cube is complete.
    wexaUtil::LoadStatus firstFailure;
    bool opened = false;
    // Example: if face 0 fails and faces 1 to 5 open at 1024 x 1024, width_, height_ and format_
    // come from face 5, and face 0 gets 1024 x 1024 storage of that format.
    for (int i = 0; i < FaceCount; ++i) {
        Face& face = faces_[static_cast<std::size_t>(i)];
        wexaUtil::LoadStatus status;
        const std::string faceFile = resolvePathCase(config_.keywords.faceName(pattern, i));
        face.decoder = openMovieDecoder(decoderName_, faceFile, MovieLoop::On, status);
        if (!face.decoder) {
            // Only the first failure is kept; it becomes the status when no face opens at all.
            if (firstFailure.ok())
                firstFailure = status;
            continue;
        }
        // A decoder that opens but reports no positive size counts as a failed face.
        if (face.decoder->width() <= 0 || face.decoder->height() <= 0) {
            face.decoder.reset();
            if (firstFailure.ok())
                firstFailure =
                    wexaUtil::LoadStatus::failure(wexaUtil::LoadFailure::NotAnImage, "the movie has no picture size");
            continue;
        }
        face.width = face.decoder->width();
        face.height = face.decoder->height();
        face.hasAlpha = face.decoder->hasAlpha();
        width_ = face.width;
        height_ = face.height;
        format_ = face.decoder->pixelFormat();
        internalFormat_ = face.decoder->internalFormat();
        // The cube has alpha if any face has it.
        hasAlpha_ = hasAlpha_ || face.hasAlpha;
        opened = true;
    }
    // The pattern is recorded even when the open fails.
    fileName_ = pattern;
    if (!opened) {
        status_ = firstFailure;
        return false;
    }

    texture_ = wexaUtil::makeGlTexture();
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture_.get());
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    GLint unpackBuffer = 0;
    // A bound pixel-unpack buffer would make glTexImage2D read from that buffer instead of only
    // allocating storage; it is unbound here and restored afterwards.
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpackBuffer);
    if (unpackBuffer != 0)
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    for (int i = 0; i < FaceCount; ++i) {
        Face& face = faces_[static_cast<std::size_t>(i)];
        const GLenum target = ImageCubeGL::faceTarget(i);
        if (face.decoder) {
            const GLenum format = face.decoder->pixelFormat();
            // The buffer holds one whole face frame: width x height x the bytes per pixel of the
            // decoder's format.
            face.transfer.allocate(static_cast<std::size_t>(face.width) * static_cast<std::size_t>(face.height) *
                                       movieBytesPerPixel(format),
                                   pixelBuffersAllowed_);
            glTexImage2D(target, 0, static_cast<GLint>(face.decoder->internalFormat()), face.width, face.height, 0,
                         format, GL_UNSIGNED_BYTE, nullptr);
        } else {
            glTexImage2D(target, 0, static_cast<GLint>(internalFormat_), width_, height_, 0, format_, GL_UNSIGNED_BYTE,
                         nullptr);
        }
    }
    if (unpackBuffer != 0)
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(unpackBuffer));

    // The player is made last because it needs the decoders that were opened above.
    player_ = std::make_unique<MovieCubePlayer>(*this);
    status_ = wexaUtil::LoadStatus::success();
    loaded_ = true;
    return true;
}

void MovieCubeGL::update() {
    // Before a successful open, or after release, there is nothing to upload or advance.
    if (!texture_)
        return;
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture_.get());
    for (int i = 0; i < FaceCount; ++i) {
        Face& face = faces_[static_cast<std::size_t>(i)];
        if (!face.decoder)
            continue;
        const GLenum target = ImageCubeGL::faceTarget(i);
        const GLenum format = face.decoder->pixelFormat();
        // The upload covers the whole face; it fits the storage that open gave this face at the
        // same size and format.
        face.transfer.step(*face.decoder, [&](const unsigned char* pixels) {
            glTexSubImage2D(target, 0, 0, 0, face.width, face.height, format, GL_UNSIGNED_BYTE, pixelSource(pixels, 0));
        });
    }
    // The player advances only after the faces have been uploaded.
    if (player_)
        player_->update();
}

void MovieCubeGL::bind() {
    if (!texture_)
        return;
    glEnable(GL_TEXTURE_CUBE_MAP);
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture_.get());
}

void MovieCubeGL::unbind() {
    // Only texturing is switched off; the cube map stays bound.
    glDisable(GL_TEXTURE_CUBE_MAP);
}

} // namespace wexaMedia
