#pragma once
// The sky of the dome view: the current image source (cube map, dome master or panorama),
// its view offset, and the six cached meshes on which it is drawn, either on the inside of
// the dome (sphere meshes) or as the flat dome-master disc. Owns its sources; all GL work
// happens on the thread whose context is current.
#include <memory>
#include <string>

#include "view/DisplayListCache.h"
#include "view/SourceKind.h"

namespace wexaAnimation {
class Player;
}

namespace wexaMedia {

class ImageGL;
class ImageCubeGL;

class Varnel {
public:
    // The six mesh caches, in the sky's order.
    enum class Mesh : int {
        CubeSphere = 0,
        CubeDisc = 1,
        DomeMasterSphere = 2,
        DomeMasterDisc = 3,
        PanoramaSphere = 4,
        PanoramaDisc = 5,
    };
    static constexpr int MeshCount = 6;

    Varnel();
    virtual ~Varnel();
    Varnel(const Varnel&) = delete;
    Varnel& operator=(const Varnel&) = delete;

    // Each loader releases every source, forgets the kind and the player, stores the file
    // name and opens it in the source of its layout. On success the kind and the player
    // are set; on failure false is returned and the kind stays None. Movie files are not
    // readable yet: a name that is not a still image fails.
    bool loadCubeMap(const std::string& fileName);
    bool loadDomeMaster(const std::string& fileName);
    bool loadPanorama(const std::string& fileName);
    // Releases all sources (GL context current): kind None, no player.
    void releaseSources();

    SourceKind kind() const { return kind_; }
    // The name given to the last loader.
    const std::string& requestedFileName() const { return fileName_; }
    // The file name the current source holds; empty for None.
    std::string sourceFileName() const;
    // The play head of the current source (image sequences); null when it has none.
    wexaAnimation::Player* player() const { return player_; }

    // Size and alpha of the current source; 0 and false for None.
    int width() const;
    int height() const;
    bool hasAlpha() const;

    // Draws the current source (nothing for None): on the sphere meshes, or as the flat
    // disc in a centred square of the current viewport when flat is true.
    void draw(bool flat);

    // View offset in degrees. A changed value invalidates the dome-master meshes.
    void setViewOffsetAzimuth(float degrees);
    float viewOffsetAzimuth() const { return viewOffsetAzimuth_; }
    void setViewOffsetElevation(float degrees);
    float viewOffsetElevation() const { return viewOffsetElevation_; }

    float panoramaVerticalScale() const { return panoramaVerticalScale_; }
    float panoramaVerticalOffset() const { return panoramaVerticalOffset_; }

    // Mesh resolution N (sectors and rings); a changed value invalidates all six meshes.
    void setResolution(int n);
    int resolution() const { return resolution_; }

    // Movie decoder choice, handed to the movie sources.
    void setDecoderType(const std::string& type) { decoderType_ = type; }
    const std::string& decoderType() const { return decoderType_; }

    // Dome-master crop rectangle (fractions of the image). Applies to dome-master images
    // only; a shown dome master is re-read with a changed crop at the next draw.
    void setDomeMasterCrop(float x, float y, float width, float height);
    void getDomeMasterCrop(float& x, float& y, float& width, float& height) const;

    const DisplayListCache& meshCache(Mesh mesh) const { return meshes_[static_cast<int>(mesh)]; }
    ImageGL& imageSource() { return *image_; }
    ImageCubeGL& cubeImageSource() { return *cubeImage_; }

private:
    void drawMesh(Mesh mesh);
    void invalidateDomeMasterMeshes();

    float viewOffsetAzimuth_ = 0.0f;
    float viewOffsetElevation_ = 0.0f;
    const float panoramaVerticalScale_ = 0.25f;
    const float panoramaVerticalOffset_ = 0.5f;
    SourceKind kind_ = SourceKind::None;
    std::string fileName_;
    std::unique_ptr<ImageCubeGL> cubeImage_;
    std::unique_ptr<ImageGL> image_;
    std::string decoderType_ = "FFMpeg";
    DisplayListCache meshes_[MeshCount];
    int resolution_ = 256;
    wexaAnimation::Player* player_ = nullptr;
    // Dome-master crop; the image source gets it for dome masters only.
    float cropX_ = 0.0f;
    float cropY_ = 0.0f;
    float cropWidth_ = 1.0f;
    float cropHeight_ = 1.0f;
    bool cropReloadPending_ = false;
};

} // namespace wexaMedia
