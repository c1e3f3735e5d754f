/*
 * Caches, per view, a float texture that holds each pixel's sky coordinate, so that later frames
 * draw the sky with one texture lookup per pixel. draw looks up an entry by Key (variant,
 * uniforms, viewport and both matrices). The first sight of a key only records it. On the next
 * sight the map is captured by drawing drawCoordinates into an off-screen framebuffer, and then,
 * on that call and later ones, the map is bound on unit 3 with a lookup program before
 * drawCoverage runs. Any failure marks the entry failed, and that view is drawn directly from then
 * on. Lookup programs are cached per target and planar variant.
 */
#include "view/SkyCoordinateMap.h"

#include "view/GlslProgram.h"

#include <algorithm>
#include <string>
#include <cstdio>

namespace wexaMedia {

namespace {

// The coordinate cleared into the pixels of a picture's map that show no sky (float buffers
// take clear colours unclamped); the lookup leaves out anything below -1000.
constexpr float NoSky = -1.0e6f;

// 4096 x 4096 is 16,777,216 pixels; at 16 bytes each, a cube map would take 256 MiB.
constexpr long long MaxPixels = 4096LL * 4096LL;

// No matrix is applied, so drawCoverage must give its vertices in clip coordinates.
const char* const LookupVertex = R"(#version 120
void main() {
    gl_Position = vec4(gl_Vertex.xy, 0.0, 1.0);
    gl_FrontColor = gl_Color;
}
)";

// Unit 3 holds the map (nearest, one texel a pixel), unit 0 the source as the sky binds it
// (units 1 and 2 the chroma planes of a planar source).
const char* const LookupFragment = R"(
uniform sampler2D coordinates;
uniform vec4 viewport; // origin, then 1 / size
void main() {
    vec4 m = texture2D(coordinates, (gl_FragCoord.xy - viewport.xy) * viewport.zw);
#if defined(TARGET_CUBE)
    if (m.a == 0.0)
        discard;
    gl_FragColor = gl_Color * textureCube(source, (gl_TextureMatrix[0] * vec4(m.xyz, 1.0)).xyz);
#else
    if (m.x < -1000.0)
        discard;
    vec4 st = gl_TextureMatrix[0] * vec4(m.xy, 0.0, 1.0);
#if defined(TARGET_RECTANGLE)
    gl_FragColor = gl_Color * texture2DRect(source, st.xy / st.w);
#elif defined(SOURCE_PLANES)
    gl_FragColor = gl_Color * planesAt(st.xy / st.w);
#else
    gl_FragColor = gl_Color * texture2D(source, st.xy / st.w);
#endif
#endif
}
)";

// The fragment shader samples the map at the fragment's place in the viewport, for example (400.5,
// 300.5) in an 800 x 600 viewport at origin 0 gives (0.5006, 0.5008). Texture matrix 0 is applied
// at lookup. Planes are honoured only for GL_TEXTURE_2D; a cube or rectangle target ignores them.
std::string lookupSource(GLenum target, bool planes) {
    if (planes && target == GL_TEXTURE_2D)
        return std::string("#version 120\n#define SOURCE_PLANES\nuniform sampler2D source;\n") + planarSourceGlsl() +
               LookupFragment;
    switch (target) {
    case GL_TEXTURE_CUBE_MAP:
        return std::string("#version 120\n#define TARGET_CUBE\nuniform samplerCube source;\n") + LookupFragment;
    case GL_TEXTURE_RECTANGLE:
        return std::string("#version 120\n#extension GL_ARB_texture_rectangle : require\n#define TARGET_RECTANGLE\n"
                           "uniform sampler2DRect source;\n") +
               LookupFragment;
    default: return std::string("#version 120\nuniform sampler2D source;\n") + LookupFragment;
    }
}

// Puts back, at the end of a capture, the state the capture changes.
class CaptureState {
public:
    // Restores everything in the destructor on every return path of capture, failures included;
    // capture saves and restores the 2D texture binding itself.
    CaptureState() {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer_);
        glGetIntegerv(GL_VIEWPORT, viewport_);
        glGetBooleanv(GL_COLOR_WRITEMASK, colourMask_);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear_);
        blend_ = glIsEnabled(GL_BLEND);
        scissor_ = glIsEnabled(GL_SCISSOR_TEST);
        depth_ = glIsEnabled(GL_DEPTH_TEST);
    }
    ~CaptureState() {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer_));
        glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
        glColorMask(colourMask_[0], colourMask_[1], colourMask_[2], colourMask_[3]);
        glClearColor(clear_[0], clear_[1], clear_[2], clear_[3]);
        blend_ ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        scissor_ ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
        depth_ ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    }
    CaptureState(const CaptureState&) = delete;
    CaptureState& operator=(const CaptureState&) = delete;

    const GLint* viewport() const { return viewport_; }

private:
    GLint drawFramebuffer_ = 0;
    GLint viewport_[4] = {};
    GLboolean colourMask_[4] = {};
    GLfloat clear_[4] = {};
    GLboolean blend_ = GL_FALSE;
    GLboolean scissor_ = GL_FALSE;
    GLboolean depth_ = GL_FALSE;
};

} // namespace

// Viewport and matrices are appended as floats after the uniforms, so any camera move or resize
// gives a new key, compared by exact equality.
SkyCoordinateMap::Key SkyCoordinateMap::currentKey(int variant, const std::vector<float>& uniforms) {
    Key key;
    key.variant = variant;
    key.values = uniforms;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    float matrices[32];
    glGetFloatv(GL_PROJECTION_MATRIX, matrices);
    glGetFloatv(GL_MODELVIEW_MATRIX, matrices + 16);
    key.values.insert(key.values.end(), viewport, viewport + 4);
    key.values.insert(key.values.end(), matrices, matrices + 32);
    return key;
}

// Disabling also frees every map and framebuffer held by the entries.
void SkyCoordinateMap::setEnabled(bool on) {
    enabled_ = on;
    if (!on)
        entries_.clear();
}

bool SkyCoordinateMap::capture(Entry& entry, GLenum target, const std::function<bool()>& drawCoordinates) {
    CaptureState state;
    const GLint* viewport = state.viewport();
    // The map has one texel per viewport pixel.
    const int width = viewport[2];
    const int height = viewport[3];
    // A map takes 8 or 16 bytes a pixel: views larger than 4096 x 4096 (a large export) are
    // drawn directly rather than holding hundreds of megabytes.
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > MaxPixels)
        return false;
    GLint previousTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    entry.texture = wexaUtil::makeGlTexture();
    glBindTexture(GL_TEXTURE_2D, entry.texture.get());
    // A direction and its coverage for a cube map; two coordinates for a picture, where
    // NoSky marks the pixels the sky leaves out (half the bytes to read per pixel).
    const bool cube = target == GL_TEXTURE_CUBE_MAP;
    // No data is passed: this only allocates the storage.
    glTexImage2D(GL_TEXTURE_2D, 0, cube ? GL_RGBA32F : GL_RG32F, width, height, 0, cube ? GL_RGBA : GL_RG, GL_FLOAT,
                 nullptr);
    GLint allocatedWidth = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &allocatedWidth);
    // A refused allocation leaves a width other than the one asked for.
    const bool allocated = allocatedWidth == width;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Restored before any return, so the caller's binding survives a failure.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    if (!allocated)
        return false; // out of memory: drawn directly
    entry.framebuffer = wexaUtil::makeGlFramebuffer();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, entry.framebuffer.get());
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, entry.texture.get(), 0);
    // For example, a driver that cannot render to this float format; CaptureState puts the
    // framebuffer binding back.
    if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return false;
    glViewport(0, 0, width, height);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    // Alpha 0 marks uncovered cube pixels; NoSky in x marks uncovered picture pixels, matching the
    // shader's discard tests.
    if (cube)
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    else
        glClearColor(NoSky, NoSky, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The caller's projection and model-view are left untouched, so the coordinates are drawn as
    // the key recorded them.
    return drawCoordinates();
}

GLuint SkyCoordinateMap::lookupProgram(GLenum target, bool planes) {
    const std::pair<GLenum, bool> variant(target, planes);
    auto found = programs_.find(variant);
    if (found != programs_.end())
        return found->second.get();
    wexaUtil::GlProgram program = linkGlslProgram(LookupVertex, lookupSource(target, planes));
    return programs_.emplace(variant, std::move(program)).first->second.get();
}

bool SkyCoordinateMap::supported() {
    // GL 3.0 includes float textures, RG formats and framebuffer objects; older versions need all
    // three extensions.
    return epoxy_gl_version() >= 30 ||
           (epoxy_has_gl_extension("GL_ARB_texture_float") && epoxy_has_gl_extension("GL_ARB_texture_rg") &&
            epoxy_has_gl_extension("GL_ARB_framebuffer_object"));
}

bool SkyCoordinateMap::draw(const Key& key, GLenum target, bool planes, const std::function<bool()>& drawCoordinates,
                            const std::function<void()>& drawCoverage) {
    // False tells the caller to draw the sky directly.
    if (!enabled_ || !supported())
        return false;
    // The clock orders entries by last use for eviction.
    ++clock_;
    auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
    if (found == entries_.end()) {
        // First sight of this view: drawn directly, remembered as seen. The least recently
        // used view makes room.
        if (entries_.size() >= MaxEntries)
            entries_.erase(std::min_element(entries_.begin(), entries_.end(),
                                            [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; }));
        Entry entry;
        entry.key = key;
        entry.lastUse = clock_;
        entries_.push_back(std::move(entry));
        // A view that changes every frame, as during a camera move, therefore never pays for a
        // capture.
        return false;
    }
    Entry& entry = *found;
    entry.lastUse = clock_;
    // Stays failed until evicted or until setEnabled(false) clears the entries.
    if (entry.failed)
        return false;
    const GLuint program = lookupProgram(target, planes);
    if (program == 0) {
        entry.failed = true;
        return false;
    }
    // Captured once, on the first lookup; a failed capture frees its texture and framebuffer.
    if (!entry.texture && !capture(entry, target, drawCoordinates)) {
        entry.failed = true;
        entry.texture.reset();
        entry.framebuffer.reset();
        return false;
    }

    // CaptureState has put the viewport back, so it matches the one in the key.
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLint activeUnit = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
    // The map goes on unit 3, leaving units 0 to 2 for the source and its chroma planes.
    glActiveTexture(GL_TEXTURE3);
    GLint previousTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glBindTexture(GL_TEXTURE_2D, entry.texture.get());
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "coordinates"), 3);
    glUniform1i(glGetUniformLocation(program, "source"), 0);
    // Absent uniforms give location -1, which glUniform1i ignores.
    glUniform1i(glGetUniformLocation(program, "sourceCb"), 1);
    glUniform1i(glGetUniformLocation(program, "sourceCr"), 2);
    // Origin, then reciprocal size: for 800 x 600, the z and w components are 0.00125 and
    // 0.001667.
    glUniform4f(glGetUniformLocation(program, "viewport"), static_cast<float>(viewport[0]),
                static_cast<float>(viewport[1]), 1.0f / static_cast<float>(viewport[2]),
                1.0f / static_cast<float>(viewport[3]));
    drawCoverage();
    // Returns to the fixed-function pipeline and puts back unit 3's binding and the active unit.
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    glActiveTexture(static_cast<GLenum>(activeUnit));
    return true;
}

} // namespace wexaMedia
