#include "media/ImageGL.h"

#include "util/EnvironmentConfig.h"
#include "media/ImageFile.h"
#include "media/ImageSequenceLoader.h"
#include "media/SequencePlayback.h"
#include "media/PathCase.h"
#include "util/PathUtil.h"
#include "media/PixelBufferPool.h"
#include "animation/Player.h"

#include <array>
#include <thread>

namespace wexaMedia {

namespace {

// The classic still formats, and the further ones the image reader handles that no movie
// decoder would: high-dynamic-range and film frames, the other netpbm names, WebP.
const std::array<const char*, 18> StillImageSuffixes = {"bmp", "jpg", "jpeg", "png", "gif",  "pic",
                                                        "pnm", "psd", "tga",  "tif", "tiff", "exr",
                                                        "hdr", "dpx", "ppm",  "pgm", "pbm",  "webp"};

unsigned maxTextureSize() {
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size > 0 ? static_cast<unsigned>(size) : 0u;
}

} // namespace

bool isStillImageFile(const std::string& name) {
    const std::string suffix = fileSuffix(name);
    for (const char* known : StillImageSuffixes)
        if (suffix == known)
            return true;
    return false;
}

ImageGL::ImageGL(const EnvironmentConfig& config) : config_(config) {}

ImageGL::~ImageGL() {
    stopSequence();
    PixelBufferPool::give(std::move(frameImage_.pixels));
}

void ImageGL::stopSequence() {
    playback_.reset();
    player_.reset();
}

void ImageGL::release() {
    stopSequence();
    // The texture's storage is kept (hidden) for the next picture of the same size: a slide
    // show or a re-opened dome master then needs no new storage.
    if (texture_)
        keepSpare(std::move(texture_), currentLayout());
    TextureGL::release();
    planes_.release();
    planesShown_ = false;
    cropReloadPending_ = false;
    fileName_.clear();
    PixelBufferPool::give(std::move(frameImage_.pixels));
    frameImage_ = DecodedImage();
}

void ImageGL::update() {
    if (player_)
        player_->update();
}

bool ImageGL::open(const std::string& fileName) {
    if (!isStillImageFile(fileName)) {
        status_ = wexaUtil::LoadStatus::failure(wexaUtil::LoadFailure::Unsupported, "not a still picture");
        return false;
    }
    stopSequence();
    media_ = parseMediaName(fileName, config_);
    const bool sequence = config_.keywords.isSequenceName(fileName);
    // A still gets mipmaps, made once after its upload, so that a large picture shown small
    // (a star field in a small window) is averaged, not sampled. A sequence plays without
    // them: rebuilding the chain for every frame costs more than a frame period (view_bench).
    setMipmapsWanted(!sequence);
    if (!load(media_.firstFile)) {
        // The host and stereo substitutions can turn an ordinary name into one that does
        // not exist (with no stereo eye set, "hall_l.jpg" becomes "halljpg"). A still that is
        // not a sequence then opens under the name as given rather than not at all.
        // The reason of the name as resolved is kept unless the name as given opens.
        const wexaUtil::LoadStatus firstStatus = status_;
        if (sequence || media_.firstFile == fileName || !fileExists(fileName) || !load(fileName)) {
            status_ = firstStatus;
            return false;
        }
        media_.pattern = media_.firstFile = fileName;
    }
    if (sequence && media_.count > 0) {
        player_ = std::make_unique<wexaAnimation::Player>();
        player_->setFrameLength(media_.count);
        startPlayback(0, 0);
    }
    return true;
}

void ImageGL::startPlayback(int shown, int wanted) {
    const CropRect crop{cropX_, cropY_, cropWidth_, cropHeight_};
    playback_.reset(); // the old decoders stop before new ones start
    playback_ = std::make_unique<SequencePlayback>(
        std::make_unique<ImageSequenceLoader>(std::vector<std::string>{media_.pattern}, media_.first, media_.count,
                                              crop, maxTextureSize()),
        media_.count, shown, wanted, *player_);
}

bool ImageGL::load(const std::string& fileName) {
    const std::string path = resolvePathCase(fileName);
    const CropRect crop{cropX_, cropY_, cropWidth_, cropHeight_};
    const unsigned maxSize = maxTextureSize();
    // Decode into storage that is already mapped where there is some.
    if (frameImage_.pixels.capacity() == 0)
        frameImage_.pixels = PixelBufferPool::take();

    // Making a large texture's storage takes about as long as half a decode. A JPEG's size is
    // known from its header: unless the spare texture of the last picture fits, a worker
    // decodes while the GL thread makes the new storage, so that only the upload is left
    // when the pixels arrive. The current texture stays until the decode has succeeded.
    bool ok = false;
    bool decoded = false;
    wexaUtil::LoadStatus status;
    unsigned predictedWidth = 0, predictedHeight = 0;
    if (predictJpegSize(path, crop, maxSize, predictedWidth, predictedHeight) &&
        createWouldAllocate(predictedWidth, predictedHeight, GL_RGBA, GL_RGBA)) {
        const Layout layout = layoutFor(predictedWidth, predictedHeight, GL_RGBA, GL_RGBA);
        const bool spareFits = spareTexture_ && spareLayout_ == layout;
        if (!spareFits && layout.width == predictedWidth && layout.height == predictedHeight &&
            layout.textureWidth == layout.width && layout.textureHeight == layout.height) {
            std::thread decoder([&] { ok = readImageFile(path, crop, maxSize, frameImage_, status); });
            wexaUtil::GlTexture prepared = allocateStorage(layout);
            decoder.join();
            decoded = true;
            keepSpare(std::move(prepared), layout);
        }
    }
    if (!decoded)
        ok = readImageFile(path, crop, maxSize, frameImage_, status);
    status_ = status;
    if (!ok)
        return false;
    showImage(frameImage_);
    planesShown_ = false;
    wholeWidth_ = frameImage_.width;
    wholeHeight_ = frameImage_.height;
    fileName_ = fileName;
    loaded_ = true;
    cropReloadPending_ = false;
    return true;
}

void ImageGL::keepSpare(wexaUtil::GlTexture texture, const Layout& layout) {
    spareTexture_ = std::move(texture);
    spareLayout_ = layout;
}

void ImageGL::showImage(const DecodedImage& image) {
    const GLenum format = image.channels == 4 ? GL_RGBA : GL_RGB;
    if (spareTexture_ && createWouldAllocate(image.width, image.height, format, format) &&
        spareLayout_ == layoutFor(image.width, image.height, format, format)) {
        // The spare texture has the very layout: take it instead of making new storage.
        adoptStorage(std::move(spareTexture_), spareLayout_);
        upload(image.pixels.data());
    } else {
        keepSpare(wexaUtil::GlTexture(), Layout()); // a spare of another layout would only hold memory
        create(image.width, image.height, format, format, image.pixels.data());
    }
    alpha_ = image.alpha;
}

void ImageGL::setCrop(float x, float y, float width, float height) {
    const bool changed = x != cropX_ || y != cropY_ || width != cropWidth_ || height != cropHeight_;
    cropX_ = x;
    cropY_ = y;
    cropWidth_ = width;
    cropHeight_ = height;
    // Frames decoded ahead carry the old crop: start the sequence's decoding afresh.
    if (changed && playback_)
        startPlayback(playback_->shownFrame(), playback_->wantedFrame());
}

void ImageGL::setCrop(const CropRect& crop) {
    const bool changed = crop.x != cropX_ || crop.y != cropY_ || crop.width != cropWidth_ || crop.height != cropHeight_;
    setCrop(crop.x, crop.y, crop.width, crop.height);
    // A sequence restarts its decoding with the crop; a single picture is re-read at bind.
    if (changed && loaded_ && !playback_)
        cropReloadPending_ = true;
}

bool ImageGL::wholePictureSize(unsigned& width, unsigned& height) const {
    if (!playback_ || wholeWidth_ == 0 || wholeHeight_ == 0)
        return false;
    width = wholeWidth_;
    height = wholeHeight_;
    return true;
}

bool ImageGL::pictureDue() const {
    return cropReloadPending_ || (playback_ && player_ && playback_->pictureDue(*player_));
}

void ImageGL::setPlayingDecodeScale(unsigned denominator) {
    if (playback_)
        playback_->setPlayingScale(denominator);
}

void ImageGL::bind() {
    if (cropReloadPending_) {
        cropReloadPending_ = false;
        const std::string shown = fileName_;
        load(shown);
    }
    if (playback_)
        playback_->advance(*player_, [this](ImageSequenceLoader::Frame& parts, int frame) {
            if (parts.empty())
                return;
            planesShown_ = parts.front().planar;
            if (planesShown_)
                planes_.upload(parts.front());
            else
                showImage(parts.front());
            if (parts.front().scale == 1 && !planesShown_) {
                wholeWidth_ = parts.front().width;
                wholeHeight_ = parts.front().height;
            }
            fileName_ = formatSequenceName(media_.pattern, media_.first + frame);
            loaded_ = true;
        });
    if (planesShown_)
        planes_.bind();
    else
        TextureGL::bind();
}

void ImageGL::unbind() {
    if (planesShown_)
        planes_.unbind();
    else
        TextureGL::unbind();
}

void ImageGL::setPlanesAllowed(bool allowed) {
    if (playback_)
        playback_->setPlayingPlanes(allowed && PlaneTextures::supported());
}

} // namespace wexaMedia
