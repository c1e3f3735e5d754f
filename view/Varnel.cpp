#include "view/Varnel.h"

#include "view/DomeMasterProjection.h"
#include "view/DomeMesh.h"
#include "media/ImageCubeGL.h"
#include "media/ImageGL.h"

#include <epoxy/gl.h>

namespace wexaMedia {

Varnel::Varnel() : cubeImage_(std::make_unique<ImageCubeGL>()), image_(std::make_unique<ImageGL>()) {}

Varnel::~Varnel() {
    releaseSources();
    for (DisplayListCache& cache : meshes_)
        cache.release();
}

void Varnel::releaseSources() {
    cubeImage_->release();
    image_->release();
    kind_ = SourceKind::None;
    player_ = nullptr;
}

bool Varnel::loadCubeMap(const std::string& fileName) {
    releaseSources();
    fileName_ = fileName;
    // Cube movies are not readable yet: only face images open.
    if (!isCubeImageFile(fileName) || !cubeImage_->open(fileName))
        return false;
    kind_ = SourceKind::CubicImage;
    player_ = cubeImage_->player();
    return true;
}

bool Varnel::loadDomeMaster(const std::string& fileName) {
    releaseSources();
    fileName_ = fileName;
    cropReloadPending_ = false;
    image_->setCrop(cropX_, cropY_, cropWidth_, cropHeight_);
    if (!isStillImageFile(fileName) || !image_->open(fileName))
        return false;
    kind_ = SourceKind::DomeMasterImage;
    player_ = image_->player();
    return true;
}

bool Varnel::loadPanorama(const std::string& fileName) {
    releaseSources();
    fileName_ = fileName;
    // The crop belongs to dome masters; a panorama is shown whole.
    cropReloadPending_ = false;
    image_->setCrop(0.0f, 0.0f, 1.0f, 1.0f);
    if (!isStillImageFile(fileName) || !image_->open(fileName))
        return false;
    kind_ = SourceKind::PanoramaImage;
    player_ = image_->player();
    return true;
}

std::string Varnel::sourceFileName() const {
    switch (kind_) {
    case SourceKind::CubicImage: return cubeImage_->fileName();
    case SourceKind::DomeMasterImage:
    case SourceKind::PanoramaImage: return image_->fileName();
    default: return {};
    }
}

int Varnel::width() const {
    switch (kind_) {
    case SourceKind::CubicImage: return cubeImage_->faceWidth();
    case SourceKind::DomeMasterImage:
    case SourceKind::PanoramaImage: return static_cast<int>(image_->width());
    default: return 0;
    }
}

int Varnel::height() const {
    switch (kind_) {
    case SourceKind::CubicImage: return cubeImage_->faceHeight();
    case SourceKind::DomeMasterImage:
    case SourceKind::PanoramaImage: return static_cast<int>(image_->height());
    default: return 0;
    }
}

bool Varnel::hasAlpha() const {
    switch (kind_) {
    case SourceKind::CubicImage:
        return cubeImage_->faceInternalFormat() == 4 || cubeImage_->faceInternalFormat() == GL_RGBA;
    case SourceKind::DomeMasterImage:
    case SourceKind::PanoramaImage: return image_->hasAlpha();
    default: return false;
    }
}

void Varnel::setViewOffsetAzimuth(float degrees) {
    if (degrees == viewOffsetAzimuth_)
        return;
    viewOffsetAzimuth_ = degrees;
    invalidateDomeMasterMeshes();
}

void Varnel::setViewOffsetElevation(float degrees) {
    if (degrees == viewOffsetElevation_)
        return;
    viewOffsetElevation_ = degrees;
    invalidateDomeMasterMeshes();
}

void Varnel::invalidateDomeMasterMeshes() {
    meshes_[static_cast<int>(Mesh::DomeMasterSphere)].invalidate();
    meshes_[static_cast<int>(Mesh::DomeMasterDisc)].invalidate();
}

void Varnel::setResolution(int n) {
    // A mesh needs at least one sector and one ring.
    if (n < 1 || n == resolution_)
        return;
    resolution_ = n;
    for (DisplayListCache& cache : meshes_)
        cache.invalidate();
}

void Varnel::setDomeMasterCrop(float x, float y, float width, float height) {
    if (x == cropX_ && y == cropY_ && width == cropWidth_ && height == cropHeight_)
        return;
    cropX_ = x;
    cropY_ = y;
    cropWidth_ = width;
    cropHeight_ = height;
    if (kind_ == SourceKind::DomeMasterImage) {
        image_->setCrop(x, y, width, height);
        // The shown image is re-read with the new crop at the next draw, where the GL
        // context is current.
        cropReloadPending_ = true;
    }
}

void Varnel::getDomeMasterCrop(float& x, float& y, float& width, float& height) const {
    x = cropX_;
    y = cropY_;
    width = cropWidth_;
    height = cropHeight_;
}

void Varnel::drawMesh(Mesh mesh) {
    DisplayListCache& cache = meshes_[static_cast<int>(mesh)];
    if (cache.isReady()) {
        cache.call();
        return;
    }
    cache.begin(true);
    const int n = resolution_;
    switch (mesh) {
    case Mesh::CubeSphere: DomeMesh::emitCubeSphere(n); break;
    case Mesh::CubeDisc: DomeMesh::emitCubeDisc(n); break;
    case Mesh::DomeMasterSphere: DomeMesh::emitDomeMasterSphere(n, viewOffsetAzimuth_, viewOffsetElevation_); break;
    case Mesh::DomeMasterDisc: DomeMesh::emitDomeMasterDisc(n); break;
    case Mesh::PanoramaSphere: DomeMesh::emitPanoramaSphere(n, panoramaVerticalScale_, panoramaVerticalOffset_); break;
    case Mesh::PanoramaDisc: DomeMesh::emitPanoramaDisc(n, panoramaVerticalScale_, panoramaVerticalOffset_); break;
    }
    cache.end();
}

void Varnel::draw(bool flat) {
    if (kind_ == SourceKind::None)
        return;
    if (cropReloadPending_ && kind_ == SourceKind::DomeMasterImage) {
        cropReloadPending_ = false;
        const std::string shown = image_->fileName();
        image_->load(shown);
    }

    // Bind the source.
    Mesh sphere = Mesh::DomeMasterSphere;
    Mesh disc = Mesh::DomeMasterDisc;
    switch (kind_) {
    case SourceKind::CubicImage:
    case SourceKind::CubicMovie:
        glMatrixMode(GL_TEXTURE);
        glPushMatrix();
        glLoadIdentity();
        glRotatef(-viewOffsetAzimuth_, 0.0f, 1.0f, 0.0f);
        glRotatef(viewOffsetElevation_, 1.0f, 0.0f, 0.0f);
        glMatrixMode(GL_MODELVIEW);
        cubeImage_->bind();
        sphere = Mesh::CubeSphere;
        disc = Mesh::CubeDisc;
        break;
    case SourceKind::PanoramaImage:
    case SourceKind::PanoramaMovie:
        image_->bind();
        glPushMatrix();
        glRotatef(-viewOffsetAzimuth_, 0.0f, 1.0f, 0.0f);
        sphere = Mesh::PanoramaSphere;
        disc = Mesh::PanoramaDisc;
        break;
    default: image_->bind(); break;
    }

    if (flat) {
        glDisable(GL_CULL_FACE);
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        setDomeMasterProjection(viewport[0], viewport[1], viewport[2], viewport[3]);
        drawMesh(disc);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        glDisable(GL_LIGHTING);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        drawMesh(sphere);
    }

    // Unbind.
    switch (kind_) {
    case SourceKind::CubicImage:
    case SourceKind::CubicMovie:
        cubeImage_->unbind();
        glMatrixMode(GL_TEXTURE);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        break;
    case SourceKind::PanoramaImage:
    case SourceKind::PanoramaMovie:
        image_->unbind();
        glPopMatrix();
        break;
    default: image_->unbind(); break;
    }
}

} // namespace wexaMedia
