#pragma once
// The Y, Cb and Cr planes of a JPEG frame as three one-channel textures, bound on texture
// units 0, 1 and 2 for a program that converts them to RGB while drawing: a third of the
// bytes of an RGBA frame to upload, and no colour conversion on the processor. All calls on
// the GL thread.
#include "media/ImageFile.h"
#include "util/GlObject.h"

#include <array>

namespace wexaMedia {

class PlaneTextures {
public:
    // True when the GL has one-channel textures (GL 3.0 or ARB_texture_rg).
    static bool supported();

    // Puts a planar picture (DecodedImage::planar) into the textures, making storage only
    // when a plane's size changes.
    void upload(const DecodedImage& image);
    // Binds the planes on units 0 (Y, with GL_TEXTURE_2D enabled), 1 and 2; unit 0 active after.
    void bind() const;
    void unbind() const;
    void release();

    bool empty() const { return !planes_[0]; }
    unsigned width() const { return width_[0]; }
    unsigned height() const { return height_[0]; }

private:
    std::array<wexaUtil::GlTexture, 3> planes_;
    unsigned width_[3] = {0, 0, 0};
    unsigned height_[3] = {0, 0, 0};
};

} // namespace wexaMedia
