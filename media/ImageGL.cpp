#include "ImageGL.h"

#include "EnvironmentConfig.h"
#include "ImageFile.h"
#include "ImageSequenceLoader.h"
#include "PathCase.h"
#include "PathUtil.h"
#include "Player.h"

#include <array>

namespace wexaMedia {

namespace {

// The classic still formats, and the further ones the image reader handles that no movie
// decoder would: high-dynamic-range and film frames, the other netpbm names, WebP.
const std::array<const char*, 18> StillImageSuffixes = {"bmp", "jpg", "jpeg", "png", "gif", "pic",
                                                        "pnm", "psd", "tga", "tif", "tiff", "exr",
                                                        "hdr", "dpx", "ppm", "pgm", "pbm", "webp"};

unsigned maxTextureSize() {
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size > 0 ? static_cast<unsigned>(size) : 0u;
}

}  // namespace

bool isStillImageFile(const std::string& name) {
    const std::string suffix = fileSuffix(name);
    for (const char* known : StillImageSuffixes)
        if (suffix == known)
            return true;
    return false;
}

ImageGL::ImageGL() = default;

ImageGL::~ImageGL() {
    stopSequence();
}

void ImageGL::stopSequence() {
    loader_.reset();
    player_.reset();
    shownFrame_ = -1;
    wantedFrame_ = -1;
    requestedFrame_ = -1;
}

void ImageGL::release() {
    stopSequence();
    TextureGL::release();
    fileName_.clear();
}

void ImageGL::update() {
    if (player_)
        player_->update();
}

bool ImageGL::open(const std::string& fileName) {
    if (!isStillImageFile(fileName))
        return false;
    stopSequence();
    const MediaName media = parseMediaName(fileName);
    kind_ = media.kind;
    pattern_ = media.pattern;
    first_ = media.first;
    count_ = media.count;
    firstFile_ = media.firstFile;
    const bool sequence = EnvironmentConfig::instance().isSequenceName(fileName);
    if (!load(firstFile_))
        return false;
    if (sequence && count_ > 0) {
        player_ = std::make_unique<wexaAnimation::Player>();
        player_->setFrameLength(count_);
        shownFrame_ = wantedFrame_ = 0;
        startLoader();
        loader_->request(count_ > 1 ? 1 : 0, player_->getLoop(), 0);
        requestedFrame_ = 0;
    }
    return true;
}

void ImageGL::startLoader() {
    const CropRect crop{cropX_, cropY_, cropWidth_, cropHeight_};
    loader_.reset();
    loader_ = std::make_unique<ImageSequenceLoader>(pattern_, first_, count_, crop, maxTextureSize());
    requestedFrame_ = -1;
}

bool ImageGL::load(const std::string& fileName) {
    DecodedImage image;
    const CropRect crop{cropX_, cropY_, cropWidth_, cropHeight_};
    if (!readImageFile(resolvePathCase(fileName), crop, maxTextureSize(), image))
        return false;
    const GLenum format = image.channels == 4 ? GL_RGBA : GL_RGB;
    create(image.width, image.height, format, format, image.pixels.data());
    fileName_ = fileName;
    loaded_ = true;
    return true;
}

void ImageGL::setCrop(float x, float y, float width, float height) {
    const bool changed = x != cropX_ || y != cropY_ || width != cropWidth_ || height != cropHeight_;
    cropX_ = x;
    cropY_ = y;
    cropWidth_ = width;
    cropHeight_ = height;
    // Frames decoded ahead carry the old crop: start the sequence's decoding afresh.
    if (changed && loader_) {
        startLoader();
        if (shownFrame_ >= 0)
            loader_->request(shownFrame_ + 1 < count_ ? shownFrame_ + 1 : 0, player_->getLoop(), shownFrame_);
    }
}

void ImageGL::bind() {
    if (player_ && loader_) {
        if (player_->getChanged()) {
            wantedFrame_ = player_->getFrame();
            player_->setChanged(false);
        }
        // While playing, a frame still being decoded keeps the current picture for this draw;
        // when paused (a step, a seek) the frame is waited for, as no further draw may come.
        if (wantedFrame_ >= 0 && wantedFrame_ != shownFrame_)
            showSequenceFrame(wantedFrame_, !player_->isPlaying());
    }
    TextureGL::bind();
}

bool ImageGL::showSequenceFrame(int frame, bool wait) {
    if (frame != requestedFrame_) {
        loader_->request(frame, player_->getLoop(), shownFrame_);
        requestedFrame_ = frame;
    }
    const ImageSequenceLoader::Status status = loader_->take(frame, wait, frameImage_);
    if (status == ImageSequenceLoader::Status::Pending)
        return false;
    if (status == ImageSequenceLoader::Status::Ready) {
        const GLenum format = frameImage_.channels == 4 ? GL_RGBA : GL_RGB;
        create(frameImage_.width, frameImage_.height, format, format, frameImage_.pixels.data());
        fileName_ = loader_->frameFileName(frame);
        loaded_ = true;
        loader_->recycle(std::move(frameImage_.pixels));
        frameImage_.pixels.clear();
    }
    // Shown, or unreadable (a missing frame keeps the previous picture). Either way the window
    // moves on to the frames after it.
    shownFrame_ = frame;
    const int next = frame + 1 < count_ ? frame + 1 : (player_->getLoop() ? 0 : frame);
    if (next != frame) {
        loader_->request(next, player_->getLoop(), -1);
        requestedFrame_ = next;
    }
    return true;
}

}  // namespace wexaMedia
