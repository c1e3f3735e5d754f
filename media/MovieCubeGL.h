#pragma once
// MovieCubeGL: the cube movie source. Six face movies named by one name holding "@face" (face
// i is the name with "@face" replaced by the configured face keyword i: front, back, left,
// right, top, bottom -> +Z, -Z, -X, +X, +Y, -Y), each in its own looping decoder, shown in one
// GL_TEXTURE_CUBE_MAP. Faces whose movie does not open get empty storage so the cube stays
// complete. Its MovieCubePlayer drives all face decoders together.
#include "media/MovieFrameTransfer.h"
#include "media/SkySource.h"
#include "util/GlObject.h"

#include <epoxy/gl.h>

#include <array>
#include <memory>
#include <string>

class EnvironmentConfig;

namespace wexaMedia {

class MovieDecoder;
class MovieCubePlayer;

class MovieCubeGL : public SkySource {
public:
    static constexpr int FaceCount = 6;

    // config: the face keywords, host names and stereo keywords; it must outlive this.
    explicit MovieCubeGL(const EnvironmentConfig& config);
    // Closes the face decoders and the player, deletes the GL objects.
    ~MovieCubeGL() override;
    MovieCubeGL(const MovieCubeGL&) = delete;
    MovieCubeGL& operator=(const MovieCubeGL&) = delete;

    // Opens the six face movies of a cube name (a face pattern, or any one face's name). True
    // when at least one face opened; a cube of which no face opens holds no texture and
    // status() gives the first face's reason.
    bool open(const std::string& fileName) override;
    // Deletes the cube texture, the player, every face decoder and pixel buffer.
    void release() override;
    // Once per drawn frame: moves each face decoder's new picture into its face.
    void update() override;
    // Enables GL_TEXTURE_CUBE_MAP and binds the cube; unbind() disables it.
    void bind() override;
    void unbind() override;
    Shape shape() const override { return Shape::Cube; }
    // The face size of the last face that opened; 0 when nothing is open.
    unsigned width() const override { return loaded_ ? static_cast<unsigned>(width_) : 0u; }
    unsigned height() const override { return loaded_ ? static_cast<unsigned>(height_) : 0u; }
    // Any face's movie carries alpha.
    bool hasAlpha() const override { return loaded_ && hasAlpha_; }
    // The face pattern ("...@face...") of the open cube.
    const std::string& fileName() const override { return fileName_; }
    wexaAnimation::Player* player() const override;
    // "FFMpeg" (default), "FFMpegStep", ...; taken at the next open.
    void setDecoderName(const std::string& name) override { decoderName_ = name; }
    const std::string& decoderName() const { return decoderName_; }
    // When false, pictures go through client memory even where GL has pixel-unpack buffers.
    // Default true. Takes effect at the next open.
    void setPixelBuffersAllowed(bool allowed) { pixelBuffersAllowed_ = allowed; }

    GLuint texture() const { return texture_.get(); }
    bool isLoaded() const { return loaded_; }
    // The decoder of face 0..5, null when that face did not open.
    MovieDecoder* faceDecoder(int face) const;
    // The decoder of the first face, in face order, that has one; null when none has.
    MovieDecoder* firstDecoder() const;
    // The size of face 0..5's movie; 0 for a face that did not open.
    int faceWidth(int face) const;
    int faceHeight(int face) const;

private:
    struct Face {
        int width = 0;
        int height = 0;
        bool hasAlpha = false;
        MovieFrameTransfer transfer;
        std::unique_ptr<MovieDecoder> decoder;
    };

    const EnvironmentConfig& config_;
    std::string fileName_;
    std::array<Face, FaceCount> faces_;
    wexaUtil::GlTexture texture_;
    std::string decoderName_ = "FFMpeg";
    int width_ = 512;
    int height_ = 512;
    GLenum format_ = GL_RGB;
    GLenum internalFormat_ = GL_RGB;
    bool hasAlpha_ = false;
    bool loaded_ = false;
    bool pixelBuffersAllowed_ = true;
    std::unique_ptr<MovieCubePlayer> player_; // drives the face decoders; goes before them
};

} // namespace wexaMedia
