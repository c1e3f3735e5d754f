#pragma once
// TextureGL: one OpenGL texture that holds a flat picture, and the base of the flat texture
// sources (still images, image sequences, movies). The texture is a power-of-two padded
// GL_TEXTURE_2D or an exact-size GL_TEXTURE_RECTANGLE_ARB; bind() loads a texture-matrix
// scale where needed, so callers always draw with texture coordinates 0 to 1. A mipmapped
// texture (stills: clean when shown smaller than it is) is always a GL_TEXTURE_2D, exact-size
// where GL takes any size, with trilinear filtering; rectangle textures have no mipmaps.
//
// Row order (every source, every file format): pixel rows are passed top row of the picture
// first, and row 0 of the upload is texture coordinate t = 0. So t = 0 is the TOP edge of the
// picture and t = 1 its bottom edge; s = 0 is the left edge. A mesh that wants the picture
// upright on screen maps the picture's top to t = 0.
// The one exception is copyFromFramebuffer(): as in GL, the framebuffer's BOTTOM row lands at
// t = 0 there (texture coordinates then match window coordinates).
//
// All operations run on the thread that owns the current GL context (fixed-function,
// compatibility profile).
#include "media/SkySource.h"
#include "util/GlObject.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace wexaMedia {

// The GL limits that decide where a picture is held; TextureLimits::query() reads them from the
// current context, tests and policy code pass their own.
struct TextureLimits {
    bool rectangleTextures = false; // GL_ARB/EXT/NV_texture_rectangle is there
    unsigned maxTextureSize = 0;    // GL_MAX_TEXTURE_SIZE (0: unknown)
    unsigned maxRectangleSize = 0;  // GL_MAX_RECTANGLE_TEXTURE_SIZE (0: unknown)
    bool anySize2D = false;         // GL_TEXTURE_2D takes sizes that are no power of two
    static TextureLimits query();
};

class TextureGL : public SkySource {
public:
    TextureGL() = default;
    TextureGL(const TextureGL&) = delete;
    TextureGL& operator=(const TextureGL&) = delete;

    // Deletes the GL texture; the source is empty afterwards (loaded = false).
    void release() override;
    // Enables the target, pushes the texture-matrix scale when needed and binds the texture.
    // Does nothing without a texture.
    void bind() override;
    // Undoes bind(): pops the texture matrix when it was scaled and disables the target.
    void unbind() override;
    // Opens a file into this source. The base opens nothing and returns false.
    bool open(const std::string& fileName) override;
    Shape shape() const override { return Shape::Flat; }
    // The file whose pixels the texture holds; empty for the base.
    const std::string& fileName() const override { return fileName_; }

    // Makes the texture hold an image of width x height. pixels: tightly packed rows of
    // unsigned bytes, top row first, 4 bytes a pixel when format is GL_RGBA, else 3; may be
    // null (allocates without content). With the same size and formats as now and non-null
    // pixels it only uploads. An image larger than the texture target allows (4096 on the
    // padded GL_TEXTURE_2D path, GL_MAX_RECTANGLE_TEXTURE_SIZE for rectangles) is scaled down
    // to fit first, keeping its aspect; width()/height() then report the scaled size.
    void create(unsigned width, unsigned height, GLenum internalFormat, GLenum format, const unsigned char* pixels);
    // Replaces the whole image (current size and format). Does nothing without a texture.
    void upload(const unsigned char* pixels);
    // Copies the lower-left width x height pixels of the current read buffer to (0, 0) of the
    // texture; does nothing unless a texture exists that is at least that large.
    void copyFromFramebuffer(unsigned width, unsigned height);

    // When false, create() always uses GL_TEXTURE_2D (padded), as on a GL without
    // GL_ARB_texture_rectangle. Default true. Takes effect at the next texture creation.
    void setRectangleTexturesAllowed(bool allowed) { rectangleAllowed_ = allowed; }
    // When true, the next texture created is a GL_TEXTURE_2D with a full mipmap chain,
    // regenerated after every upload, and trilinear minification. Default false.
    void setMipmapsWanted(bool wanted) { mipmapsWanted_ = wanted; }
    bool mipmapsWanted() const { return mipmapsWanted_; }
    // The texture held now has mipmaps.
    bool mipmapped() const { return mipmapped_; }

    GLuint texture() const { return texture_.get(); }
    unsigned textureWidth() const { return textureWidth_; }
    unsigned textureHeight() const { return textureHeight_; }
    GLenum internalFormat() const { return internalFormat_; }
    GLenum format() const { return format_; }
    GLenum target() const { return target_; }
    bool scaleTexCoords() const { return scaleTexCoords_; }
    // Size of the image held (texture coordinates 0..1 reach exactly these pixels).
    unsigned width() const override { return width_; }
    unsigned height() const override { return height_; }
    // True when the picture carries alpha. Ask this rather than format(): an opaque picture
    // may be uploaded as 4-byte GL_RGBA pixels, which GL takes fastest.
    bool hasAlpha() const override { return alpha_; }
    // A file has been loaded or opened successfully.
    bool isLoaded() const { return loaded_; }

    // Sizes that count as powers of two for the GL_TEXTURE_2D path: 16 .. 4096.
    static bool isPowerOfTwoSize(unsigned n);
    // Smallest of 64, 128, ..., 4096 not below n (n at most 4096).
    static unsigned paddedSize(unsigned n);
    // Largest size of at most maxSize in each dimension with the aspect of width x height:
    // unchanged when both fit; else the longer side becomes maxSize and the other
    // trunc(other / longer * maxSize) (at least 1).
    static std::pair<unsigned, unsigned> fitToMaxSize(unsigned width, unsigned height, unsigned maxSize);

    // Where and how create() would hold a picture of a given size and format.
    struct Layout {
        GLenum target = GL_TEXTURE_2D;
        unsigned width = 0, height = 0; // the picture's size after any scaling to fit
        unsigned textureWidth = 0, textureHeight = 0;
        bool scaleTexCoords = false;
        GLenum internalFormat = GL_RGB;
        GLenum format = GL_RGB;
        bool mipmapped = false;
        bool operator==(const Layout& o) const {
            return target == o.target && width == o.width && height == o.height && textureWidth == o.textureWidth &&
                   textureHeight == o.textureHeight && scaleTexCoords == o.scaleTexCoords &&
                   internalFormat == o.internalFormat && format == o.format && mipmapped == o.mipmapped;
        }
    };
    // The layout of a picture under the given limits: a rectangle texture of the exact size
    // when rectangles are allowed and available and the size is not a power of two, else a
    // padded GL_TEXTURE_2D; a picture larger than the chosen target holds is scaled to fit.
    // Mipmapped: always GL_TEXTURE_2D, at the exact size when the GL takes any 2D size.
    static Layout layoutFor(unsigned width, unsigned height, GLenum internalFormat, GLenum format,
                            const TextureLimits& limits, bool rectangleAllowed = true, bool mipmapped = false);

protected:
    // layoutFor() under this context's limits and this texture's rectangle setting.
    Layout layoutFor(unsigned width, unsigned height, GLenum internalFormat, GLenum format) const;
    // False when create() with these arguments (and pixels) would only upload.
    bool createWouldAllocate(unsigned width, unsigned height, GLenum internalFormat, GLenum format) const;
    // A new texture object with storage (no content) for layout; the current texture is not
    // touched. Lets a source prepare the texture while its picture is still being decoded.
    static wexaUtil::GlTexture allocateStorage(const Layout& layout);
    // Makes texture (from allocateStorage) this object's texture, deleting the previous one.
    void adoptStorage(wexaUtil::GlTexture texture, const Layout& layout);
    // The layout of the texture held now.
    Layout currentLayout() const;

    // Refreshes the padded texture's guard column and row from the picture's edge pixels.
    void writeGuardBorder(const unsigned char* pixels);
    // The picture at the start of a texture-sized buffer. The padding is zero but for a guard
    // copy of the edge column and row, or, with mipmaps (whose coarse levels average the
    // padding in), the edge pixels repeated over the whole padding.
    std::vector<unsigned char> paddedPixels(const unsigned char* pixels) const;
    // Rebuilds the mipmap chain from level 0 of the bound texture (mipmapped textures only).
    void regenerateMipmaps() const;

    wexaUtil::GlTexture texture_;
    std::string fileName_;
    unsigned textureWidth_ = 0;
    unsigned textureHeight_ = 0;
    GLenum internalFormat_ = GL_RGB;
    GLenum format_ = GL_RGB;
    GLenum target_ = GL_TEXTURE_2D;
    bool scaleTexCoords_ = false;
    unsigned width_ = 0;
    unsigned height_ = 0;
    bool loaded_ = false;
    bool alpha_ = false; // the picture's alpha is meaningful (create() sets it from format)
    bool mipmapped_ = false;

private:
    void applyLayout(const Layout& layout);

    bool rectangleAllowed_ = true;
    bool mipmapsWanted_ = false;
};

} // namespace wexaMedia
