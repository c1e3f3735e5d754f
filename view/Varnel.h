#pragma once
// The sky of the dome view: the current source (a still, a sequence or, as they come, a movie,
// in the cube-map, dome-master, panorama or equirect layout), its view offset, and how it is
// drawn, on the inside of the dome or as the flat dome-master disc: per pixel by a fragment
// program where GLSL runs, else on the cached meshes (kept as the reference). Sources are picked by layout and name
// from the source registry and kept, one object per source class, for the next load. All GL work happens on the thread
// whose context is current.
#include <map>
#include <memory>
#include <string>

#include "media/ImageFile.h"
#include "media/SkySource.h"
#include "util/LoadStatus.h"
#include "view/DisplayListCache.h"
#include "view/SkyLayout.h"
#include "view/SequenceDecodeScale.h"
#include "view/SkyProgram.h"
#include "view/SourceKind.h"
#include "view/SourceRegistry.h"

namespace wexaAnimation {
class Player;
}

namespace wexaMedia {

class Varnel {
public:
    // The mesh caches, in the sky's order.
    enum class Mesh : int {
        CubeSphere = 0,
        CubeDisc = 1,
        DomeMasterSphere = 2,
        DomeMasterDisc = 3,
        PanoramaSphere = 4,
        PanoramaDisc = 5,
        EquirectSphere = 6,
        EquirectDisc = 7,
    };
    static constexpr int MeshCount = 8;

    // config: the keywords and substitutions its sources parse names with; must outlive it.
    explicit Varnel(const EnvironmentConfig& config);
    virtual ~Varnel();
    Varnel(const Varnel&) = delete;
    Varnel& operator=(const Varnel&) = delete;

    // Releases every source, forgets the kind, stores the file name and opens it in the first
    // registered source of the layout that accepts the name. On success the kind is set; on
    // failure false is returned, the kind stays None and loadStatus() says why.
    bool load(SkyLayout layout, const std::string& fileName);
    // Releases all sources (GL context current): kind None, no player.
    void releaseSources();

    SourceKind kind() const { return kind_; }
    SkyLayout layout() const { return layoutOfKind(kind_); }
    // The current source; null for None.
    const SkySource* source() const { return current_; }
    // The source object kept for a kind (loaded or not); null until a load has made it.
    const SkySource* sourceForKind(SourceKind kind) const;
    // The outcome of the last load.
    const wexaUtil::LoadStatus& loadStatus() const { return loadStatus_; }
    // The name given to the last load.
    const std::string& requestedFileName() const { return fileName_; }
    // The file name the current source holds; empty for None.
    std::string sourceFileName() const;
    // The play head of the current source (sequences, movies); null when it has none. Always
    // asked of the source, never kept.
    wexaAnimation::Player* player() const;

    // Size and alpha of the current source; 0 and false for None.
    int width() const;
    int height() const;
    bool hasAlpha() const;

    // Per tick: advances the current source in time.
    void update();
    // Tells a playing sequence the view it is drawn in, so that its JPEG frames are decoded
    // no larger than the view needs (see SequenceDecodeScale); a view of no size asks for
    // whole frames.
    void setDecodeView(const DecodeView& view);
    // Whether the current source has another picture to show at the next draw.
    bool pictureDue() const { return current_ && current_->pictureDue(); }
    // Draws the current source (nothing for None): on the sphere meshes, or as the flat
    // disc in a centred square of the current viewport when flat is true.
    void draw(bool flat);
    // Draws the current source unwrapped over the whole sphere into the unit square of the
    // current projection and model-view (x: longitude with front in the middle, y: latitude
    // from +90 at 0 to -90 at 1), with the view offset. Needs the per-pixel path: without it
    // nothing is drawn.
    void drawUnwrapped();

    // Per-pixel drawing (default) or the meshes. Without GLSL the meshes are used either way.
    void setPerPixel(bool perPixel) { perPixel_ = perPixel; }
    bool perPixel() const { return perPixel_; }
    // Unchanged views of unmipmapped sources drawn through the map of each pixel's source
    // coordinate (on by default); whether the last sky was.
    void setCoordinateMapEnabled(bool on) { program_.setCoordinateMapEnabled(on); }
    bool drewThroughCoordinateMap() const { return drewPerPixel_ && program_.lastDrawMapped(); }
    // Whether the last draw went through the per-pixel path.
    bool drewPerPixel() const { return drewPerPixel_; }

    // View offset in degrees. A changed value invalidates the dome-master and equirect meshes.
    void setViewOffsetAzimuth(float degrees);
    float viewOffsetAzimuth() const { return viewOffsetAzimuth_; }
    void setViewOffsetElevation(float degrees);
    float viewOffsetElevation() const { return viewOffsetElevation_; }

    float panoramaVerticalScale() const { return panoramaVerticalScale_; }
    float panoramaVerticalOffset() const { return panoramaVerticalOffset_; }

    // Mesh resolution N (sectors and rings); a changed value invalidates all meshes.
    void setResolution(int n);
    int resolution() const { return resolution_; }

    // Movie decoder choice, handed to the movie sources.
    void setDecoderType(const std::string& type) { decoderType_ = type; }
    const std::string& decoderType() const { return decoderType_; }

    // Dome-master crop rectangle (fractions of the picture). Applies to dome masters only; a
    // shown dome master is re-read with a changed crop at the next draw.
    void setDomeMasterCrop(float x, float y, float width, float height);
    void getDomeMasterCrop(float& x, float& y, float& width, float& height) const;

    const DisplayListCache& meshCache(Mesh mesh) const { return meshes_[static_cast<int>(mesh)]; }

private:
    using Maker = std::unique_ptr<SkySource> (*)(const EnvironmentConfig&);
    // The kept source object of a maker, made on first use.
    SkySource& sourceOf(Maker make);
    void drawMesh(Mesh mesh);
    void invalidateTurnedMeshes();
    void drawSky(SkyProgram::Projection projection);
    // Draws the bound source per pixel; false when the per-pixel path is not available.
    bool drawPerPixel(SkyProgram::Projection projection);
    // Turns the texture or the model for the view offset, as the layout needs; end undoes it.
    void beginViewOffset(SkyLayout layout) const;
    void endViewOffset(SkyLayout layout) const;

    const EnvironmentConfig& config_;
    float viewOffsetAzimuth_ = 0.0f;
    float viewOffsetElevation_ = 0.0f;
    const float panoramaVerticalScale_ = 0.25f;
    const float panoramaVerticalOffset_ = 0.5f;
    SourceKind kind_ = SourceKind::None;
    std::string fileName_;
    std::map<Maker, std::unique_ptr<SkySource>> sources_;
    SkySource* current_ = nullptr; // one of sources_, or null for None
    wexaUtil::LoadStatus loadStatus_;
    std::string decoderType_ = "FFMpeg";
    DisplayListCache meshes_[MeshCount];
    int resolution_ = 256;
    CropRect crop_; // the dome-master crop
    SkyProgram program_;
    bool perPixel_ = true;
    bool drewPerPixel_ = false;
};

} // namespace wexaMedia
