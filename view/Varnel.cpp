/*
 * Keeps the sky's source objects, picks and opens one per load, and draws it. load walks the
 * registry for the asked layout, makes or reuses the object of the accepting row's maker and
 * points current_ at it when it opens; the size, player and file-name accessors all read through
 * current_. Drawing binds the source, turns the view by the offset where the layout needs a matrix
 * for it, tries the per-pixel program and otherwise replays or rebuilds the cached display-list
 * meshes. Mesh caches are rebuilt only after a resolution or offset change invalidates them; GL
 * calls need the context current.
 */
#include "view/Varnel.h"

#include "view/DomeMasterProjection.h"
#include "view/DomeMesh.h"
#include "view/MeshGL.h"
#include "view/SourceRegistry.h"

#include <epoxy/gl.h>

namespace wexaMedia {

// Only the reference is kept, so config must outlive this object and every source it makes.
Varnel::Varnel(const EnvironmentConfig& config) : config_(config) {}

// Sources are released before the mesh caches; both touch GL, so the context must be current here.
Varnel::~Varnel() {
    releaseSources();
    for (DisplayListCache& cache : meshes_)
        cache.release();
}

// operator[] inserts an empty pointer on the first use of a maker, which is then filled; later
// loads through any row with the same maker reuse that object, e.g. the dome-master, panorama and
// equirect image rows all get one ImageGL.
SkySource& Varnel::sourceOf(Maker make) {
    std::unique_ptr<SkySource>& source = sources_[make];
    if (!source)
        source = make(config_);
    return *source;
}

// Only the first row of the kind counts; because rows share makers, the object returned for
// PanoramaImage is the same as for DomeMasterImage and may hold a name opened for another layout.
const SkySource* Varnel::sourceForKind(SourceKind kind) const {
    for (const SourceRegistration& row : sourceRegistry()) {
        if (row.kind != kind)
            continue;
        const auto found = sources_.find(row.make);
        // A kind whose maker has not been used by any load yet has no entry, which gives null.
        return found != sources_.end() ? found->second.get() : nullptr;
    }
    return nullptr;
}

void Varnel::releaseSources() {
    // Objects are released but stay in the map, so the next load reuses them.
    for (auto& entry : sources_)
        entry.second->release();
    kind_ = SourceKind::None;
    current_ = nullptr;
}

bool Varnel::load(SkyLayout layout, const std::string& fileName) {
    releaseSources();
    fileName_ = fileName;
    // Preset so that a layout with no accepting row leaves Unsupported as the reason.
    loadStatus_ = wexaUtil::LoadStatus::failure(wexaUtil::LoadFailure::Unsupported);
    for (const SourceRegistration& row : sourceRegistry()) {
        // Only the first accepting row is tried: a failed open returns false without moving on to
        // later rows.
        if (row.layout != layout || !row.accepts(fileName))
            continue;
        // The crop and decoder name are set again on each load because the object is shared across
        // loads and kinds.
        SkySource& source = sourceOf(row.make);
        // The crop belongs to dome masters; other layouts are shown whole.
        source.setCrop(layout == SkyLayout::DomeMaster ? crop_ : CropRect{});
        source.setDecoderName(decoderType_);
        const bool opened = source.open(fileName);
        // Taken whether the open succeeded or not, so a failure carries the source's own reason.
        loadStatus_ = source.status();
        if (!opened) {
            // Released at once; kind_ and current_ are still None and null from the release at the
            // start.
            source.release();
            return false;
        }
        kind_ = row.kind;
        // current_ points into sources_, which keeps ownership.
        current_ = &source;
        return true;
    }
    // Reached only when no row of the layout accepts the name.
    return false;
}

std::string Varnel::sourceFileName() const {
    // Each accessor answers for None with an empty name, a null player, zero size or no alpha.
    return current_ ? current_->fileName() : std::string();
}

wexaAnimation::Player* Varnel::player() const {
    return current_ ? current_->player() : nullptr;
}

int Varnel::width() const {
    return current_ ? static_cast<int>(current_->width()) : 0;
}

int Varnel::height() const {
    return current_ ? static_cast<int>(current_->height()) : 0;
}

bool Varnel::hasAlpha() const {
    return current_ && current_->hasAlpha();
}

void Varnel::update() {
    if (current_)
        current_->update();
}

void Varnel::setViewOffsetAzimuth(float degrees) {
    // The exact comparison keeps a repeated set of the same angle from throwing away the cached
    // meshes.
    if (degrees == viewOffsetAzimuth_)
        return;
    viewOffsetAzimuth_ = degrees;
    invalidateTurnedMeshes();
}

void Varnel::setViewOffsetElevation(float degrees) {
    if (degrees == viewOffsetElevation_)
        return;
    viewOffsetElevation_ = degrees;
    invalidateTurnedMeshes();
}

// The meshes whose texture coordinates hold the view offset.
void Varnel::invalidateTurnedMeshes() {
    // Cube and panorama meshes are left alone: they are turned by the matrices beginViewOffset
    // sets.
    for (const Mesh mesh : {Mesh::DomeMasterSphere, Mesh::DomeMasterDisc, Mesh::EquirectSphere, Mesh::EquirectDisc})
        meshes_[static_cast<int>(mesh)].invalidate();
}

void Varnel::setResolution(int n) {
    // A mesh needs at least one sector and one ring.
    if (n < 1 || n == resolution_)
        return;
    // Every mesh is built from N, so all caches are rebuilt at their next draw.
    resolution_ = n;
    for (DisplayListCache& cache : meshes_)
        cache.invalidate();
}

void Varnel::setDomeMasterCrop(float x, float y, float width, float height) {
    const CropRect crop{x, y, width, height};
    // An unchanged rectangle returns early so the shown source is not made to re-read itself.
    if (x == crop_.x && y == crop_.y && width == crop_.width && height == crop_.height)
        return;
    // Stored even when no dome master is shown: load hands crop_ to the next dome-master source.
    crop_ = crop;
    // The shown dome master re-reads itself with the new crop at its next bind, where the GL
    // context is current.
    if (current_ && layout() == SkyLayout::DomeMaster)
        current_->setCrop(crop_);
}

void Varnel::getDomeMasterCrop(float& x, float& y, float& width, float& height) const {
    x = crop_.x;
    y = crop_.y;
    width = crop_.width;
    height = crop_.height;
}

// A ready cache replays its recorded list; otherwise the mesh is computed from the current
// resolution and offsets and recorded by emitMesh between begin and end, so those values stay
// frozen in it until an invalidation.
void Varnel::drawMesh(Mesh mesh) {
    DisplayListCache& cache = meshes_[static_cast<int>(mesh)];
    if (cache.isReady()) {
        cache.call();
        return;
    }
    // Read now and baked into the recorded list.
    const int n = resolution_;
    DomeMesh::MeshData data;
    switch (mesh) {
    case Mesh::CubeSphere: data = DomeMesh::cubeSphere(n); break;
    case Mesh::CubeDisc: data = DomeMesh::cubeDisc(n); break;
    case Mesh::DomeMasterSphere: data = DomeMesh::domeMasterSphere(n, viewOffsetAzimuth_, viewOffsetElevation_); break;
    case Mesh::DomeMasterDisc: data = DomeMesh::domeMasterDisc(n); break;
    // The panorama meshes take the fixed vertical scale 0.25 and offset 0.5, so nothing ever needs
    // to invalidate them for those.
    case Mesh::PanoramaSphere:
        data = DomeMesh::panoramaSphere(n, panoramaVerticalScale_, panoramaVerticalOffset_);
        break;
    case Mesh::PanoramaDisc: data = DomeMesh::panoramaDisc(n, panoramaVerticalScale_, panoramaVerticalOffset_); break;
    case Mesh::EquirectSphere: data = DomeMesh::equirectSphere(n, viewOffsetAzimuth_, viewOffsetElevation_); break;
    case Mesh::EquirectDisc: data = DomeMesh::equirectDisc(n, viewOffsetAzimuth_, viewOffsetElevation_); break;
    }
    cache.begin(true);
    emitMesh(data);
    cache.end();
}

// Each case pushes exactly what endViewOffset pops, so the two must be called in pairs with the
// same layout.
void Varnel::beginViewOffset(SkyLayout layout) const {
    switch (layout) {
    case SkyLayout::CubeMap:
        // A cube is turned through its direction lookup.
        glMatrixMode(GL_TEXTURE);
        glPushMatrix();
        glLoadIdentity();
        // The azimuth is applied negated about the y axis and the elevation about the x axis.
        glRotatef(-viewOffsetAzimuth_, 0.0f, 1.0f, 0.0f);
        glRotatef(viewOffsetElevation_, 1.0f, 0.0f, 0.0f);
        // Back to model-view so the following draw calls leave the pushed texture matrix alone.
        glMatrixMode(GL_MODELVIEW);
        break;
    case SkyLayout::Panorama:
        glPushMatrix();
        // Only the azimuth turns a panorama; its elevation offset is not applied here.
        glRotatef(-viewOffsetAzimuth_, 0.0f, 1.0f, 0.0f);
        break;
    case SkyLayout::DomeMaster:
    case SkyLayout::Equirect: break; // their meshes carry the offset themselves
    }
}

void Varnel::endViewOffset(SkyLayout layout) const {
    switch (layout) {
    case SkyLayout::CubeMap:
        glMatrixMode(GL_TEXTURE);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        break;
    case SkyLayout::Panorama: glPopMatrix(); break;
    case SkyLayout::DomeMaster:
    case SkyLayout::Equirect: break;
    }
}

void Varnel::setDecodeView(const DecodeView& view) {
    // Planes are drawn only by the per-pixel programs; the meshes take interleaved frames.
    if (current_)
        current_->setPlanesAllowed(perPixel_ && SkyProgram::supported());
    // When wholePictureSize returns false the playing decode scale is left as it was.
    unsigned width = 0, height = 0;
    if (current_ && current_->wholePictureSize(width, height))
        current_->setPlayingDecodeScale(
            static_cast<unsigned>(sequenceDecodeScale(layout(), width, height, view, true)));
}

void Varnel::draw(bool flat) {
    drawSky(flat ? SkyProgram::Projection::Disc : SkyProgram::Projection::Sphere);
}

void Varnel::drawUnwrapped() {
    drawSky(SkyProgram::Projection::Unwrapped);
}

bool Varnel::drawPerPixel(SkyProgram::Projection projection) {
    // A frame bound as planes can only be drawn by the programs (a frame or two decoded so
    // before the meshes were chosen).
    if ((!perPixel_ && !current_->planesBound()) || !SkyProgram::supported())
        return false;
    SkyProgram::Parameters p;
    p.layout = layout();
    p.projection = projection;
    p.panoramaVerticalScale = panoramaVerticalScale_;
    p.panoramaVerticalOffset = panoramaVerticalOffset_;
    // Whether planes are bound is known only after bind, so this must run between bind and unbind,
    // as drawSky calls it.
    p.planes = current_->planesBound();
    // The target follows what bind set up: cube maps first, then plane textures, then whichever of
    // rectangle or 2D texturing is enabled, rectangle checked first.
    if (p.layout == SkyLayout::CubeMap)
        p.target = GL_TEXTURE_CUBE_MAP;
    else if (p.planes)
        p.target = GL_TEXTURE_2D;
    else if (glIsEnabled(GL_TEXTURE_RECTANGLE))
        p.target = GL_TEXTURE_RECTANGLE;
    else if (glIsEnabled(GL_TEXTURE_2D))
        p.target = GL_TEXTURE_2D;
    else
        return false; // nothing bound: the meshes draw it untextured
    // The view offset as each layout's meshes take it: the cube's through its texture matrix,
    // the panorama's azimuth through the model-view (but not where that is the unwrapped
    // square), the dome master's on the dome only (its disc shows the picture as it is), the
    // equirect's everywhere.
    const bool unwrapped = projection == SkyProgram::Projection::Unwrapped;
    switch (p.layout) {
    case SkyLayout::CubeMap: break;
    case SkyLayout::DomeMaster:
        if (projection != SkyProgram::Projection::Disc) {
            p.azimuthDeg = viewOffsetAzimuth_;
            p.elevationDeg = viewOffsetElevation_;
        }
        break;
    case SkyLayout::Panorama:
        // Outside the unwrapped view the panorama is already turned by the model-view in drawSky,
        // so the program gets no azimuth.
        if (unwrapped)
            p.azimuthDeg = viewOffsetAzimuth_;
        break;
    case SkyLayout::Equirect:
        p.azimuthDeg = viewOffsetAzimuth_;
        p.elevationDeg = viewOffsetElevation_;
        break;
    }
    // A false result sends drawSky to the meshes, except in the unwrapped view, which has none.
    return program_.draw(p);
}

void Varnel::drawSky(SkyProgram::Projection projection) {
    // Reset first so a draw with no source, or one that falls back to the meshes, reports false.
    drewPerPixel_ = false;
    if (!current_)
        return;
    const SkyLayout shown = layout();
    // Indexed by the layout's integer value, so the entries must follow the order of SkyLayout's
    // values.
    static const Mesh spheres[] = {Mesh::CubeSphere, Mesh::DomeMasterSphere, Mesh::PanoramaSphere,
                                   Mesh::EquirectSphere};
    static const Mesh discs[] = {Mesh::CubeDisc, Mesh::DomeMasterDisc, Mesh::PanoramaDisc, Mesh::EquirectDisc};
    const auto index = static_cast<int>(shown);
    // The unwrapped square must not be turned: there the program turns the panorama instead.
    const bool turnModel = projection != SkyProgram::Projection::Unwrapped || shown != SkyLayout::Panorama;

    // The cube's texture matrix is set before the bind, the flat sources' scale after it.
    if (shown == SkyLayout::CubeMap)
        beginViewOffset(shown);
    current_->bind();
    if (shown != SkyLayout::CubeMap && turnModel)
        beginViewOffset(shown);

    switch (projection) {
    case SkyProgram::Projection::Disc: {
        glDisable(GL_CULL_FACE);
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        // The viewport read back here is what the dome-master projection fits the disc into.
        setDomeMasterProjection(viewport[0], viewport[1], viewport[2], viewport[3]);
        drewPerPixel_ = drawPerPixel(projection);
        if (!drewPerPixel_)
            drawMesh(discs[index]);
        break;
    }
    case SkyProgram::Projection::Sphere:
        glEnable(GL_CULL_FACE);
        // Back faces are culled with counter-clockwise front faces, so the sphere meshes must wind
        // their triangles that way as the viewer sees them.
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        glDisable(GL_LIGHTING);
        // Lighting off and a white colour, so neither lighting nor a leftover colour tints the
        // sky.
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        drewPerPixel_ = drawPerPixel(projection);
        if (!drewPerPixel_)
            drawMesh(spheres[index]);
        break;
    case SkyProgram::Projection::Unwrapped:
        glDisable(GL_CULL_FACE);
        glDisable(GL_LIGHTING);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        // No mesh fallback: when the per-pixel path is unavailable nothing is drawn.
        drewPerPixel_ = drawPerPixel(projection);
        break;
    }

    // Undone in reverse order of setup: the cube unbinds before popping its texture matrix, the
    // others pop the model-view before unbinding.
    if (shown == SkyLayout::CubeMap) {
        current_->unbind();
        endViewOffset(shown);
    } else {
        if (turnModel)
            endViewOffset(shown);
        current_->unbind();
    }
}

} // namespace wexaMedia
