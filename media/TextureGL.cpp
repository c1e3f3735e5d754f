/*
 * Holds a flat picture in one GL texture. create() picks a Layout from the current context's
 * limits, shrinks the pixels when the layout is smaller, copies the layout into the member fields,
 * allocates the texture and uploads level 0, padding the picture when the texture is larger.
 * upload() reuses that stored layout to rewrite the picture and its padding or guard border, then
 * rebuilds mipmaps. bind() and unbind() go in pairs, because bind() pushes the texture matrix
 * whenever scaleTexCoords_ is set and unbind() pops it. allocateStorage() and adoptStorage() split
 * allocation from installing the storage with its layout.
 */
#include "media/TextureGL.h"

#include "media/TextureSampling.h"
#include "media/TightUnpack.h"

#include "media/ImageFile.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

namespace wexaMedia {
namespace {

// Upper bound of the padded GL_TEXTURE_2D path: paddedSize() never returns more, and layoutFor()
// fits padded pictures within it.
constexpr unsigned MaxPaddedSize = 4096;

unsigned bytesPerPixel(GLenum format) {
    // Only GL_RGBA counts as 4 bytes a pixel; every other format is taken as 3.
    return format == GL_RGBA ? 4u : 3u;
}

unsigned glLimit(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    // A zero or negative answer becomes 0, which TextureLimits reads as unknown.
    return value > 0 ? static_cast<unsigned>(value) : 0u;
}

} // namespace

TextureLimits TextureLimits::query() {
    TextureLimits limits;
    // Any one of the three extension names is enough for rectangle textures.
    limits.rectangleTextures = epoxy_has_gl_extension("GL_ARB_texture_rectangle") ||
                               epoxy_has_gl_extension("GL_EXT_texture_rectangle") ||
                               epoxy_has_gl_extension("GL_NV_texture_rectangle");
    limits.maxTextureSize = glLimit(GL_MAX_TEXTURE_SIZE);
    // The rectangle limit is read only when the extension exists; otherwise it stays 0.
    limits.maxRectangleSize = limits.rectangleTextures ? glLimit(GL_MAX_RECTANGLE_TEXTURE_SIZE) : 0u;
    // epoxy_gl_version() gives the version times ten, so 20 is GL 2.0, where 2D textures of any
    // size are core.
    limits.anySize2D = epoxy_gl_version() >= 20 || epoxy_has_gl_extension("GL_ARB_texture_non_power_of_two");
    return limits;
}

// Only the texture and the loaded flag are cleared; the size and format fields keep their last
// values.
void TextureGL::release() {
    texture_.reset();
    loaded_ = false;
}

bool TextureGL::open(const std::string&) {
    return false;
}

bool TextureGL::isPowerOfTwoSize(unsigned n) {
    // Examples: 256 passes; 8 fails (below 16); 8192 fails (above 4096); 300 fails because 300 &
    // 299 is not 0.
    return n >= 16 && n <= MaxPaddedSize && (n & (n - 1)) == 0;
}

unsigned TextureGL::paddedSize(unsigned n) {
    // Doubling starts at 64, so anything up to 64 pads to 64. For n = 300 it goes 64, 128, 256,
    // 512 and returns 512. Above 4096 it stops at 4096, so the picture must already be fitted.
    unsigned size = 64;
    while (size < n && size < MaxPaddedSize)
        size *= 2;
    return size;
}

std::pair<unsigned, unsigned> TextureGL::fitToMaxSize(unsigned width, unsigned height, unsigned maxSize) {
    return fitWithin(width, height, maxSize);
}

TextureGL::Layout TextureGL::layoutFor(unsigned width, unsigned height, GLenum internalFormat, GLenum format) const {
    // Mipmaps only when they are wanted and the GL has a way to generate them.
    const bool mipmapped = mipmapsWanted_ && mipmapGeneration() != MipmapGeneration::None;
    // Reads the limits from the current context on every call, so a GL context must be current.
    return layoutFor(width, height, internalFormat, format, TextureLimits::query(), rectangleAllowed_, mipmapped);
}

TextureGL::Layout TextureGL::layoutFor(unsigned width, unsigned height, GLenum internalFormat, GLenum format,
                                       const TextureLimits& limits, bool rectangleAllowed, bool mipmapped) {
    Layout layout;
    layout.internalFormat = internalFormat;
    layout.format = format;
    layout.mipmapped = mipmapped;
    // Rectangle textures cannot have mipmaps; a mipmapped picture of any size is a 2D texture
    // of its own size where GL allows it.
    const bool rectangle = !mipmapped && rectangleAllowed && limits.rectangleTextures &&
                           !(isPowerOfTwoSize(width) && isPowerOfTwoSize(height));
    // Only a mipmapped picture on a GL that takes any 2D size keeps its exact size; a mipmapped
    // picture on other GLs takes the padded path.
    const bool exact2D = mipmapped && limits.anySize2D;
    // Never refuse a picture: shrink it to what the chosen target can hold.
    const unsigned maxSize = rectangle ? limits.maxRectangleSize : limits.maxTextureSize;
    // An unknown limit (0) counts as 4096.
    unsigned limit = maxSize > 0 ? maxSize : MaxPaddedSize;
    // The padded path is also capped at 4096 so that paddedSize() can hold the fitted size.
    // Example: with maxTextureSize 8192, a 5000x3000 picture fits to 4096x2457 and is held in a
    // 4096x4096 texture.
    if (!rectangle && !exact2D)
        limit = std::min(limit, MaxPaddedSize);
    std::tie(layout.width, layout.height) = fitWithin(width, height, limit);
    if (rectangle) {
        layout.target = GL_TEXTURE_RECTANGLE_ARB;
        layout.textureWidth = layout.width;
        layout.textureHeight = layout.height;
    } else if (exact2D) {
        layout.target = GL_TEXTURE_2D;
        layout.textureWidth = layout.width;
        layout.textureHeight = layout.height;
    } else {
        layout.target = GL_TEXTURE_2D;
        layout.textureWidth = paddedSize(layout.width);
        layout.textureHeight = paddedSize(layout.height);
    }
    // False only for a GL_TEXTURE_2D exactly the picture's size. Rectangles always scale, because
    // they are addressed in texels. Example: a padded 300x200 picture in 512x256 scales by 300/512
    // and 200/256.
    layout.scaleTexCoords = !(layout.target == GL_TEXTURE_2D && layout.textureWidth == layout.width &&
                              layout.textureHeight == layout.height);
    return layout;
}

void TextureGL::applyLayout(const Layout& layout) {
    width_ = layout.width;
    height_ = layout.height;
    internalFormat_ = layout.internalFormat;
    format_ = layout.format;
    // Alpha follows the format alone.
    alpha_ = layout.format == GL_RGBA;
    target_ = layout.target;
    textureWidth_ = layout.textureWidth;
    textureHeight_ = layout.textureHeight;
    scaleTexCoords_ = layout.scaleTexCoords;
    mipmapped_ = layout.mipmapped;
}

bool TextureGL::createWouldAllocate(unsigned width, unsigned height, GLenum internalFormat, GLenum format) const {
    const bool mipmapped = mipmapsWanted_ && mipmapGeneration() != MipmapGeneration::None;
    // Compares the requested size with width_ and height_, which hold the size after fitting. It
    // also reallocates when no texture exists, or when the formats or the mipmap choice differ.
    return !(texture_ && width == width_ && height == height_ && internalFormat == internalFormat_ &&
             format == format_ && mipmapped == mipmapped_);
}

wexaUtil::GlTexture TextureGL::allocateStorage(const Layout& layout) {
    // The new texture is left bound to layout.target.
    wexaUtil::GlTexture texture = wexaUtil::makeGlTexture();
    glBindTexture(layout.target, texture.get());
    setTextureSampling(layout.target, layout.mipmapped);
    TightUnpack unpack;
    // A null data pointer allocates storage only, at the padded texture size.
    glTexImage2D(layout.target, 0, static_cast<GLint>(layout.internalFormat), static_cast<GLsizei>(layout.textureWidth),
                 static_cast<GLsizei>(layout.textureHeight), 0, layout.format, GL_UNSIGNED_BYTE, nullptr);
    return texture;
}

TextureGL::Layout TextureGL::currentLayout() const {
    Layout layout;
    layout.target = target_;
    layout.width = width_;
    layout.height = height_;
    layout.textureWidth = textureWidth_;
    layout.textureHeight = textureHeight_;
    layout.scaleTexCoords = scaleTexCoords_;
    layout.internalFormat = internalFormat_;
    layout.format = format_;
    layout.mipmapped = mipmapped_;
    return layout;
}

void TextureGL::adoptStorage(wexaUtil::GlTexture texture, const Layout& layout) {
    // The layout is applied first; moving the texture in then replaces the previous handle.
    applyLayout(layout);
    texture_ = std::move(texture);
}

void TextureGL::create(unsigned width, unsigned height, GLenum internalFormat, GLenum format,
                       const unsigned char* pixels) {
    // Null pixels always take the allocating path, even when nothing changed.
    if (pixels && !createWouldAllocate(width, height, internalFormat, format)) {
        upload(pixels);
        return;
    }
    // The old texture is dropped before the new layout is chosen.
    texture_.reset();

    const Layout layout = layoutFor(width, height, internalFormat, format);
    PixelBuffer scaled;
    // Resizes only when layoutFor() shrank the picture. The scaled buffer must outlive the
    // glTexImage2D calls below, since pixels then points into it.
    if (pixels && (layout.width != width || layout.height != height)) {
        resizePixels(pixels, width, height, bytesPerPixel(format), layout.width, layout.height, scaled);
        pixels = scaled.data();
    }
    // The layout must be in the members before paddedPixels(), which reads them.
    applyLayout(layout);

    texture_ = wexaUtil::makeGlTexture();
    glBindTexture(target_, texture_.get());
    setTextureSampling(target_, mipmapped_);

    TightUnpack unpack;
    const auto texW = static_cast<GLsizei>(textureWidth_), texH = static_cast<GLsizei>(textureHeight_);
    // A texture larger than the picture gets a padded buffer. An exact-size texture takes the
    // pixels as they are, and null pixels give storage only.
    if (pixels && (textureWidth_ != width_ || textureHeight_ != height_)) {
        const std::vector<unsigned char> padded = paddedPixels(pixels);
        glTexImage2D(target_, 0, static_cast<GLint>(internalFormat_), texW, texH, 0, format_, GL_UNSIGNED_BYTE,
                     padded.data());
    } else {
        glTexImage2D(target_, 0, static_cast<GLint>(internalFormat_), texW, texH, 0, format_, GL_UNSIGNED_BYTE, pixels);
    }
    // Mipmaps are built only when there is content.
    if (pixels)
        regenerateMipmaps();
}

std::vector<unsigned char> TextureGL::paddedPixels(const unsigned char* pixels) const {
    // The picture in the first rows and columns. Without mipmaps the rest is zero but for a
    // one-pixel guard copy of the right column and bottom row, so that linear filtering at the
    // picture's edge does not blend in the padding; with mipmaps the edge pixels fill the
    // whole padding, as coarser levels average wider and wider blocks.
    const std::size_t bpp = bytesPerPixel(format_);
    // Example: a 300x200 RGB picture in 512x256 has columnsAfter 1 and rowsAfter 1 without
    // mipmaps, or 212 and 56 with them.
    std::vector<unsigned char> padded(static_cast<std::size_t>(textureWidth_) * textureHeight_ * bpp, 0);
    const std::size_t rowBytes = width_ * bpp, texRowBytes = textureWidth_ * bpp;
    const unsigned columnsAfter = textureWidth_ > width_ ? (mipmapped_ ? textureWidth_ - width_ : 1u) : 0u;
    const unsigned rowsAfter = textureHeight_ > height_ ? (mipmapped_ ? textureHeight_ - height_ : 1u) : 0u;
    for (unsigned y = 0; y < height_; ++y) {
        unsigned char* row = padded.data() + y * texRowBytes;
        std::memcpy(row, pixels + y * rowBytes, rowBytes);
        for (unsigned x = 0; x < columnsAfter; ++x)
            std::memcpy(row + rowBytes + x * bpp, row + rowBytes - bpp, bpp);
    }
    // The padding rows copy the last picture row together with its extended columns, so the corner
    // padding is filled too.
    const std::size_t lastRowBytes = rowBytes + columnsAfter * bpp;
    for (unsigned y = 0; y < rowsAfter; ++y)
        std::memcpy(padded.data() + (height_ + y) * texRowBytes, padded.data() + (height_ - 1) * texRowBytes,
                    lastRowBytes);
    return padded;
}

void TextureGL::regenerateMipmaps() const {
    // rebuildMipmaps() works on the bound texture, so callers bind before this.
    if (mipmapped_)
        rebuildMipmaps(target_);
}

// Writes one column at x = width_ and one row at y = height_, matching the non-mipmapped padding
// of paddedPixels(); the rest of the padding stays as create() left it. The texture must be bound.
void TextureGL::writeGuardBorder(const unsigned char* pixels) {
    const std::size_t bpp = bytesPerPixel(format_);
    const std::size_t rowBytes = width_ * bpp;
    if (textureWidth_ > width_) {
        std::vector<unsigned char> column(height_ * bpp);
        for (unsigned y = 0; y < height_; ++y)
            std::memcpy(column.data() + y * bpp, pixels + y * rowBytes + rowBytes - bpp, bpp);
        glTexSubImage2D(target_, 0, static_cast<GLint>(width_), 0, 1, static_cast<GLsizei>(height_), format_,
                        GL_UNSIGNED_BYTE, column.data());
    }
    if (textureHeight_ > height_) {
        // The bottom row, and where there is a guard column, the corner where they meet.
        const unsigned rowWidth = textureWidth_ > width_ ? width_ + 1 : width_;
        std::vector<unsigned char> row(rowWidth * bpp);
        // The last picture row; the line after duplicates its last pixel into the corner.
        std::memcpy(row.data(), pixels + (height_ - 1) * rowBytes, rowBytes);
        if (rowWidth > width_)
            std::memcpy(row.data() + rowBytes, row.data() + rowBytes - bpp, bpp);
        glTexSubImage2D(target_, 0, 0, static_cast<GLint>(height_), static_cast<GLsizei>(rowWidth), 1, format_,
                        GL_UNSIGNED_BYTE, row.data());
    }
}

void TextureGL::upload(const unsigned char* pixels) {
    // Does nothing without a texture or pixels.
    if (!texture_ || !pixels)
        return;
    glBindTexture(target_, texture_.get());
    TightUnpack unpack;
    // A mipmapped padded texture is rewritten whole, since its padding repeats edge pixels that
    // must follow the new picture. Otherwise only the picture area is written, plus the guard
    // border on padded 2D textures.
    if (mipmapped_ && target_ == GL_TEXTURE_2D && scaleTexCoords_) {
        const std::vector<unsigned char> padded = paddedPixels(pixels);
        glTexSubImage2D(target_, 0, 0, 0, static_cast<GLsizei>(textureWidth_), static_cast<GLsizei>(textureHeight_),
                        format_, GL_UNSIGNED_BYTE, padded.data());
    } else {
        glTexSubImage2D(target_, 0, 0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_), format_,
                        GL_UNSIGNED_BYTE, pixels);
        if (target_ == GL_TEXTURE_2D && scaleTexCoords_)
            writeGuardBorder(pixels);
    }
    regenerateMipmaps();
}

void TextureGL::copyFromFramebuffer(unsigned width, unsigned height) {
    // The copy must fit the texture size, not the picture size. width_ and height_ are not
    // changed.
    if (!texture_ || textureWidth_ < width || textureHeight_ < height)
        return;
    glBindTexture(target_, texture_.get());
    glCopyTexSubImage2D(target_, 0, 0, 0, 0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
}

void TextureGL::bind() {
    if (!texture_)
        return;
    glEnable(target_);
    // Rectangle textures take texel coordinates, so 0..1 becomes 0..width_. A padded 2D texture
    // scales to the picture's share of it.
    if (scaleTexCoords_) {
        glMatrixMode(GL_TEXTURE);
        glPushMatrix();
        if (target_ == GL_TEXTURE_RECTANGLE_ARB)
            glScalef(static_cast<GLfloat>(width_), static_cast<GLfloat>(height_), 1.0f);
        else
            glScalef(static_cast<GLfloat>(width_) / static_cast<GLfloat>(textureWidth_),
                     static_cast<GLfloat>(height_) / static_cast<GLfloat>(textureHeight_), 1.0f);
        // Leaves the matrix mode at GL_MODELVIEW whatever it was before.
        glMatrixMode(GL_MODELVIEW);
    }
    glBindTexture(target_, texture_.get());
}

void TextureGL::unbind() {
    if (!texture_)
        return;
    // Must mirror bind()'s push, so scaleTexCoords_ must not change between bind() and unbind().
    if (scaleTexCoords_) {
        glMatrixMode(GL_TEXTURE);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }
    glDisable(target_);
}

} // namespace wexaMedia
