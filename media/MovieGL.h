#pragma once
// MovieGL: the flat movie source (a dome master or a panorama movie). Owns a movie decoder,
// chosen by name, and moves the decoder's pictures into its texture on the GL thread, one per
// drawn frame, through a pixel-unpack buffer where GL has them. Its MoviePlayer hands the
// decoder's transport to the play controls.
// Row order and texture coordinates: see TextureGL.h (top row of the picture at t = 0).
#include "media/MovieFrameTransfer.h"
#include "media/TextureGL.h"

#include <cstdint>
#include <memory>
#include <string>

class EnvironmentConfig;

namespace wexaMedia {

class MovieDecoder;
class MoviePlayer;

class MovieGL : public TextureGL {
public:
    // config: the host names and stereo keywords that normalise names; it must outlive this.
    explicit MovieGL(const EnvironmentConfig& config);
    // Closes the decoder (stopping its threads) and the player, deletes the GL objects.
    ~MovieGL() override;

    // Opens a movie in a new decoder of the current decoder name, after closing the one open.
    // The texture is made at the movie's size without content. On failure the source is empty
    // and status() says why.
    bool open(const std::string& fileName) override;
    // Closes decoder and player and deletes texture and pixel buffer: nothing is shown or
    // played afterwards.
    void release() override;
    // Once per drawn frame: moves the decoder's new picture, if there is one, into the texture
    // and lets the decoder go on.
    void update() override;

    // The movie's play head, null when no movie is open. Owned by this source.
    wexaAnimation::Player* player() const override;
    // "FFMpeg" (default), "FFMpegStep", ...; taken at the next open.
    void setDecoderName(const std::string& name) override { decoderName_ = name; }
    const std::string& decoderName() const { return decoderName_; }
    // The open movie's decoder, null when closed.
    MovieDecoder* decoder() const { return decoder_.get(); }

    // When false, pictures go through client memory even where GL has pixel-unpack buffers.
    // Default true. Takes effect at the next open.
    void setPixelBuffersAllowed(bool allowed) { pixelBuffersAllowed_ = allowed; }
    // Pictures of the open movie go through a pixel-unpack buffer.
    bool usesPixelBuffer() const { return transfer_.hasPixelBuffer(); }
    // Pictures moved into the texture since the last open (what the view has shown).
    std::uint64_t picturesShown() const { return picturesShown_; }

private:
    void close();
    // Writes the picture at pixels (see MovieFrameTransfer) into the texture.
    void uploadFrame(const unsigned char* pixels);

    const EnvironmentConfig& config_;
    std::string decoderName_ = "FFMpeg";
    MovieFrameTransfer transfer_;
    std::unique_ptr<MovieDecoder> decoder_;
    std::unique_ptr<MoviePlayer> player_; // drives decoder_; goes before it
    bool pixelBuffersAllowed_ = true;
    std::uint64_t picturesShown_ = 0;
};

} // namespace wexaMedia
