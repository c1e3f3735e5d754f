#pragma once
// How the sky's textures are sampled: linear magnification, clamped edges, and for stills a
// mipmap chain with trilinear minification, built the way this GL can.
#include <epoxy/gl.h>

namespace wexaMedia {

// How this GL builds a mipmap chain: glGenerateMipmap (GL 3.0, ARB_framebuffer_object), the
// GL_GENERATE_MIPMAP texture parameter (GL 1.4), or not at all.
enum class MipmapGeneration { Call, Parameter, None };
MipmapGeneration mipmapGeneration();

// Sets the bound texture of target to linear magnification and clamped edges, with
// trilinear minification when mipmapped (and the chain rebuilt at each upload where the GL
// does that through the texture parameter).
void setTextureSampling(GLenum target, bool mipmapped);

// Rebuilds the mipmap chain of the bound texture of target after its pictures changed; the
// GL_GENERATE_MIPMAP parameter, where that is the way, rebuilt it already.
void rebuildMipmaps(GLenum target);

} // namespace wexaMedia
