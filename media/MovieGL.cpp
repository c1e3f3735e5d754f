#include "media/MovieGL.h"

#include "media/MovieDecoder.h"
#include "media/MovieOpen.h"
#include "media/MoviePlayer.h"

namespace wexaMedia {

MovieGL::MovieGL(const EnvironmentConfig& config) : config_(config) {}

MovieGL::~MovieGL() {
    close();
}

void MovieGL::close() {
    // The player refers to the decoder: it goes first. Deleting the decoder stops its threads.
    player_.reset();
    decoder_.reset();
    transfer_.reset();
}

void MovieGL::release() {
    close();
    TextureGL::release();
    fileName_.clear();
}

wexaAnimation::Player* MovieGL::player() const {
    return player_.get();
}

bool MovieGL::open(const std::string& fileName) {
    release();
    picturesShown_ = 0;
    const std::string path = resolveMovieName(fileName, config_);
    std::unique_ptr<MovieDecoder> decoder = openMovieDecoder(decoderName_, path, MovieLoop::Default, status_);
    if (!decoder)
        return false;

    const int width = decoder->width(), height = decoder->height();
    const GLenum format = decoder->pixelFormat();
    if (width <= 0 || height <= 0) {
        status_ = wexaUtil::LoadStatus::failure(wexaUtil::LoadFailure::NotAnImage, "the movie has no picture size");
        return false;
    }
    // Frames are uploaded whole as the decoder delivers them; a texture that would have to
    // hold a scaled-down picture cannot take them.
    const Layout layout =
        layoutFor(static_cast<unsigned>(width), static_cast<unsigned>(height), decoder->internalFormat(), format);
    if (layout.width != static_cast<unsigned>(width) || layout.height != static_cast<unsigned>(height)) {
        status_ = wexaUtil::LoadStatus::failure(wexaUtil::LoadFailure::TooLarge,
                                                std::to_string(width) + " x " + std::to_string(height) +
                                                    " is more than a texture holds here");
        return false;
    }

    transfer_.allocate(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * movieBytesPerPixel(format),
                       pixelBuffersAllowed_);
    create(static_cast<unsigned>(width), static_cast<unsigned>(height), decoder->internalFormat(), format, nullptr);
    alpha_ = decoder->hasAlpha();
    decoder_ = std::move(decoder);
    player_ = std::make_unique<MoviePlayer>(*decoder_);
    fileName_ = path;
    loaded_ = true;
    return true;
}

void MovieGL::uploadFrame(const unsigned char* pixels) {
    glBindTexture(target_, texture_.get());
    const auto w = static_cast<GLsizei>(width_), h = static_cast<GLsizei>(height_);
    glTexSubImage2D(target_, 0, 0, 0, w, h, format_, GL_UNSIGNED_BYTE, pixelSource(pixels, 0));
    if (target_ != GL_TEXTURE_2D || !scaleTexCoords_)
        return;
    // A padded texture: copy the picture's right column and bottom row into the guard column
    // and row beside it, so that linear filtering at the edge does not blend in the padding.
    // Read straight from the picture with a row length, on either path.
    const std::size_t bpp = movieBytesPerPixel(format_);
    const std::size_t rowBytes = width_ * bpp;
    if (textureWidth_ > width_) {
        glPixelStorei(GL_UNPACK_ROW_LENGTH, w);
        glTexSubImage2D(target_, 0, w, 0, 1, h, format_, GL_UNSIGNED_BYTE, pixelSource(pixels, rowBytes - bpp));
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    if (textureHeight_ > height_)
        glTexSubImage2D(target_, 0, 0, h, w, 1, format_, GL_UNSIGNED_BYTE,
                        pixelSource(pixels, (height_ - 1) * rowBytes));
}

void MovieGL::update() {
    if (decoder_ && texture_ && transfer_.step(*decoder_, [this](const unsigned char* pixels) { uploadFrame(pixels); }))
        ++picturesShown_;
    if (player_)
        player_->update();
}

} // namespace wexaMedia
