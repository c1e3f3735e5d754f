/*
 * Renders the dome into an off-screen frame buffer object and reads the result back as a top-down
 * RGBA picture. render() and renderUnwrapped() each first build an ExportState, whose destructor
 * restores the renderer's display options and the caller's frame buffer bindings and viewport on
 * every return path. They then call prepare() to make or reuse the colour and depth renderbuffers,
 * draw, wait with glFinish and copy the pixels through readBack(). The frame buffer persists
 * across calls and is rebuilt only when the size changes or an earlier prepare failed.
 */
#include "view/OffscreenRender.h"

#include "view/DomeMasterProjection.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

namespace {

// Turns the overlays, the information text, a running fade and (with alpha) the background's opacity off for
// its life, and puts back the frame buffer bindings and viewport it found (a view widget draws
// into a frame buffer of its own).
class ExportState {
public:
    // Each setting is saved before it is changed, and the destructor restores all saved values,
    // including backgroundAlpha_ when withAlpha left it untouched.
    ExportState(DomeRenderer& renderer, bool withAlpha) : renderer_(renderer) {
        DomeOverlay& o = renderer.overlay();
        visible_[0] = o.screenVisible();
        visible_[1] = o.worldVisible();
        visible_[2] = o.horizonVisible();
        visible_[3] = o.safeAreaVisible();
        visible_[4] = o.maskVisible();
        setOverlays(false, false, false, false, false);
        showInfo_ = renderer.showInfo();
        renderer.setShowInfo(false);
        fadeDrawn_ = renderer.fadeDrawn();
        renderer.setFadeDrawn(false);
        backgroundAlpha_ = renderer.backgroundAlpha();
        if (withAlpha)
            renderer.setBackgroundAlpha(0.0f);
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer_);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer_);
        glGetIntegerv(GL_VIEWPORT, viewport_);
    }
    ~ExportState() {
        setOverlays(visible_[0], visible_[1], visible_[2], visible_[3], visible_[4]);
        renderer_.setShowInfo(showInfo_);
        renderer_.setFadeDrawn(fadeDrawn_);
        renderer_.setBackgroundAlpha(backgroundAlpha_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer_));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer_));
        glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
    }
    ExportState(const ExportState&) = delete;
    ExportState& operator=(const ExportState&) = delete;

private:
    void setOverlays(bool screen, bool world, bool horizon, bool safeArea, bool mask) {
        DomeOverlay& o = renderer_.overlay();
        o.setScreenVisible(screen);
        o.setWorldVisible(world);
        o.setHorizonVisible(horizon);
        o.setSafeAreaVisible(safeArea);
        o.setMaskVisible(mask);
    }

    DomeRenderer& renderer_;
    bool visible_[5] = {};
    bool showInfo_ = false;
    bool fadeDrawn_ = true;
    float backgroundAlpha_ = 0.0f;
    GLint drawFramebuffer_ = 0;
    GLint readFramebuffer_ = 0;
    GLint viewport_[4] = {};
};

} // namespace

bool OffscreenRender::prepare(int width, int height) {
    error_.clear();
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    GLint maxViewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
    // Both limits bound a side. For example, a renderbuffer maximum of 8192 and a viewport maximum
    // of 16384 give a limit of 8192, so 10000 x 500 is refused.
    const int limit = std::min(maxSize, std::min(maxViewport[0], maxViewport[1]));
    if (width <= 0 || height <= 0 || width > limit || height > limit) {
        error_ = "the picture size " + std::to_string(width) + " x " + std::to_string(height) + " is outside 1 to " +
                 std::to_string(limit) + " pixels a side here";
        return false;
    }
    // Storage is reallocated only on a size change or after a failed check, so repeated exports at
    // one size reuse it.
    if (!framebuffer_ || width != width_ || height != height_) {
        framebuffer_ = wexaUtil::makeGlFramebuffer();
        colour_ = wexaUtil::makeGlRenderbuffer();
        depth_ = wexaUtil::makeGlRenderbuffer();
        glBindRenderbuffer(GL_RENDERBUFFER, colour_.get());
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_.get());
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.get());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_.get());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_.get());
        width_ = width;
        height_ = height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.get());
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error_ = "no off-screen frame buffer of " + std::to_string(width) + " x " + std::to_string(height) +
                 " pixels could be made (out of video memory?)";
        // Dropping the handle forces the next prepare() to build the objects anew instead of
        // reusing incomplete ones.
        framebuffer_.reset();
        return false;
    }
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    return true;
}

void OffscreenRender::readBack(bool withAlpha, OffscreenPicture& picture) const {
    picture.width = width_;
    picture.height = height_;
    picture.withAlpha = withAlpha;
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    picture.rgba.resize(row * static_cast<std::size_t>(height_));
    // Rows are packed with no padding, so each row is exactly width * 4 bytes, matching the buffer
    // size computed above.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    // GL's rows run bottom up; pictures are stored top row first. Mesa's GLs hand the rows
    // over in that order themselves, saving a pass over the picture.
    const bool inverted = epoxy_has_gl_extension("GL_MESA_pack_invert");
    if (inverted)
        glPixelStorei(GL_PACK_INVERT_MESA, GL_TRUE);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, picture.rgba.data());
    if (inverted) {
        glPixelStorei(GL_PACK_INVERT_MESA, GL_FALSE);
    } else {
        std::vector<std::uint8_t> swap(row);
        // Swaps row y with its mirror. For example, height 5 swaps rows 0 and 4 and rows 1 and 3,
        // and leaves the middle row 2 in place.
        for (int y = 0; y < height_ / 2; ++y) {
            std::uint8_t* top = picture.rgba.data() + row * static_cast<std::size_t>(y);
            std::uint8_t* bottom = picture.rgba.data() + row * static_cast<std::size_t>(height_ - 1 - y);
            std::memcpy(swap.data(), top, row);
            std::memcpy(top, bottom, row);
            std::memcpy(bottom, swap.data(), row);
        }
    }
    // Without alpha every pixel is forced opaque, whatever the renderer left in the alpha channel.
    if (!withAlpha)
        for (std::size_t i = 3; i < picture.rgba.size(); i += 4)
            picture.rgba[i] = 255;
}

bool OffscreenRender::render(DomeRenderer& renderer, int width, int height, bool withAlpha, OffscreenPicture& picture) {
    // Constructed before prepare() so that it records the caller's bindings and viewport, and its
    // destructor restores them even when prepare() fails after binding its own frame buffer.
    ExportState state(renderer, withAlpha);
    if (!prepare(width, height))
        return false;
    renderer.draw(width, height);
    // Waits for the drawing to complete before the pixels are read.
    glFinish();
    readBack(withAlpha, picture);
    return true;
}

bool OffscreenRender::renderUnwrapped(DomeRenderer& renderer, int width, int height, bool withAlpha, double topLatitude,
                                      double bottomLatitude, OffscreenPicture& picture) {
    ExportState state(renderer, withAlpha);
    if (!prepare(width, height))
        return false;
    float r = 0.0f, g = 0.0f, b = 0.0f;
    renderer.getBackgroundColor(r, g, b);
    glViewport(0, 0, width, height);
    // The clear uses the background alpha, which ExportState set to 0 for pictures with alpha, so
    // areas nothing covers come out transparent.
    glClearColor(r, g, b, renderer.backgroundAlpha());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // With no source, only the cleared background is read back.
    if (renderer.sourceKind() != wexaMedia::SourceKind::None) {
        // The sky's unwrapped square has latitude +90 at y = 0 and -90 at y = 1; the rows
        // wanted span the two latitudes, stretched over the whole frame buffer.
        wexaMedia::setPanoramaProjection(width, height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Example: top 60 and bottom -30 map to y 1/6 and 2/3 of the square. Bottom is larger than
        // top, so latitude 60 lands at the top of the picture after readBack.
        glOrtho(0.0, 1.0, (90.0 - bottomLatitude) / 180.0, (90.0 - topLatitude) / 180.0, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        renderer.sky().drawUnwrapped();
    }
    glFinish();
    readBack(withAlpha, picture);
    return true;
}
