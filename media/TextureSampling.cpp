/*
 * Chooses how this GL builds mipmaps and sets the sampling state to match; both setters ask
 * mipmapGeneration on every call, so stills using the parameter rebuild on upload, while the call
 * path needs rebuildMipmaps after each change.
 */
#include "media/TextureSampling.h"

namespace wexaMedia {

MipmapGeneration mipmapGeneration() {
    // glGenerateMipmap is tested first, so a GL offering both ways takes it.
    if (epoxy_gl_version() >= 30 || epoxy_has_gl_extension("GL_ARB_framebuffer_object"))
        return MipmapGeneration::Call;
    if (epoxy_gl_version() >= 14 || epoxy_has_gl_extension("GL_SGIS_generate_mipmap"))
        return MipmapGeneration::Parameter;
    return MipmapGeneration::None;
}

void setTextureSampling(GLenum target, bool mipmapped) {
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (mipmapped && mipmapGeneration() == MipmapGeneration::Parameter)
        glTexParameteri(target, GL_GENERATE_MIPMAP, GL_TRUE);
}

void rebuildMipmaps(GLenum target) {
    if (mipmapGeneration() == MipmapGeneration::Call)
        glGenerateMipmap(target);
}

} // namespace wexaMedia
