/*
 * Builds the sky's fragment programs by putting a line of defines ahead of one shared GLSL body,
 * links each variant once and keeps it under an integer key, and draws the sky by running the
 * chosen program over the geometry drawSkyCoverage emits. A draw first reads the bound texture's
 * minification filter. An unmipmapped source is then offered to coordinateMap_, which may draw
 * from stored per-pixel coordinates using a second, coordinate-writing variant of the same
 * parameters. Otherwise the program draws directly. programs_, coordinateMap_ and lastDrawMapped_
 * are the state shared across draws.
 */
#include "view/SkyProgram.h"

#include "view/GlslProgram.h"
#include "view/SkyCoverage.h"

#include <epoxy/gl.h>

#include <cmath>
#include <string>

namespace wexaMedia {

namespace {

constexpr double Pi = 3.14159265358979323846;

// The quad's corners are the viewport's corners in normalised device coordinates; the
// fragment program gets its own place among them.
const char* const VertexSource = R"(#version 120
varying vec2 ndc;
void main() {
    ndc = gl_Vertex.xy;
    gl_Position = vec4(gl_Vertex.xy, 0.0, 1.0);
    gl_FrontColor = gl_Color;
}
)";

// Directions are in the frame of the sky meshes: y up, front -z, the dome y >= 0. The
// formulas are those of the meshes, evaluated per pixel.
const char* const FragmentBody = R"(
varying vec2 ndc;
uniform vec4 turn;     // cos, sin of the turn's azimuth (minus the view offset's), then of its elevation
uniform vec2 panorama; // vertical scale and vertical offset of the horizon band
const float PI = 3.14159265358979;

vec3 domeDirection() {
#if defined(PROJECTION_SPHERE)
    // The ray through the pixel, from the eye, meets the inside of the unit sphere.
    vec4 eye = gl_ModelViewMatrixInverse * vec4(0.0, 0.0, 0.0, 1.0);
    vec4 onNear = gl_ModelViewProjectionMatrixInverse * vec4(ndc, -1.0, 1.0);
    vec3 o = eye.xyz / eye.w;
    vec3 d = normalize(onNear.xyz / onNear.w - o);
    float b = dot(o, d);
    float root = b * b - (dot(o, o) - 1.0);
    if (root < 0.0)
        discard;
    float t = sqrt(root) - b;
    if (t <= 0.0)
        discard;
    vec3 p = o + t * d;
    if (p.y < 0.0)
        discard;
    return normalize(p);
#elif defined(PROJECTION_DISC)
    // Azimuthal equidistant: radius 0 the zenith, 1 the horizon, front at +y.
    vec4 q = gl_ModelViewProjectionMatrixInverse * vec4(ndc, 0.0, 1.0);
    vec2 xy = q.xy / q.w;
    float rho = length(xy);
    if (rho > 1.0)
        discard;
    float e = (1.0 - rho) * (0.5 * PI);
    vec2 around = rho > 0.0 ? xy / rho : vec2(1.0, 0.0);
    return vec3(cos(e) * around.x, sin(e), -cos(e) * around.y);
#else
    // Longitude along x (front in the middle), latitude +90 at the top to -90 at the bottom.
    vec4 q = gl_ModelViewProjectionMatrixInverse * vec4(ndc, 0.0, 1.0);
    vec2 uv = q.xy / q.w;
    if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0)
        discard;
    float latitude = 0.5 * PI - PI * uv.y;
    float longitude = 2.0 * PI * uv.x + 0.5 * PI;
    return vec3(cos(latitude) * cos(longitude), sin(latitude), cos(latitude) * sin(longitude));
#endif
}

vec3 turned(vec3 p) {
    float x1 = p.x * turn.x - p.z * turn.y;
    float z1 = p.x * turn.y + p.z * turn.x;
    return vec3(x1, p.y * turn.z + z1 * turn.w, z1 * turn.z - p.y * turn.w);
}

// Column of a longitude: front (-z) in the middle, growing to the right seen from inside.
float longitudeColumn(vec3 p) {
    if (p.x == 0.0 && p.z == 0.0)
        return 0.5;
    return fract((atan(p.z, p.x) - 0.5 * PI) / (2.0 * PI));
}

#if defined(LAYOUT_CUBE)
uniform samplerCube source;
vec4 sampleSky(vec3 p) {
    vec4 lookup = gl_TextureMatrix[0] * vec4(p.x, p.y, -p.z, 1.0);
    return textureCube(source, lookup.xyz);
}
#else
#if defined(TARGET_RECTANGLE)
uniform sampler2DRect source;
#else
uniform sampler2D source;
#endif
#if defined(SOURCE_PLANES)
PLANAR_SOURCE
#endif
vec2 pictureCoordinate(vec3 p) {
#if defined(LAYOUT_DOMEMASTER)
    float across = length(p.xz);
    float r = atan(across, p.y) / PI;
#if defined(PROJECTION_UNWRAPPED)
    if (r > 0.5)
        discard;
#endif
    vec2 around = across > 0.0 ? vec2(p.x, p.z) / across : vec2(1.0, 0.0);
    return vec2(0.5 + r * around.x, 0.5 - r * around.y);
#elif defined(LAYOUT_PANORAMA)
    float elevation = asin(clamp(p.y, -1.0, 1.0));
    float t = 0.5 - (elevation / (0.5 * PI)) * 0.5 / panorama.x + panorama.y;
#if defined(PROJECTION_UNWRAPPED)
    if (t < 0.0 || t > 1.0)
        discard;
#endif
    return vec2(longitudeColumn(p), t);
#else
    return vec2(longitudeColumn(p), 0.5 - asin(clamp(p.y, -1.0, 1.0)) / PI);
#endif
}
vec4 sampleSky(vec3 p) {
    vec2 c = pictureCoordinate(p);
    vec4 st = gl_TextureMatrix[0] * vec4(c, 0.0, 1.0);
#if defined(GL_ARB_shader_texture_lod) && defined(MIPMAPPED) && !defined(LAYOUT_DOMEMASTER)
    // A mipmapped picture picks its level from the coordinate's change between neighbouring
    // pixels (p is a unit direction). The longitude column jumps from 1 to 0 at the back, which would pick the
    // coarsest level along the seam: take the change of the column shifted by half a turn
    // where that is the smaller one.
    vec2 shifted = vec2(fract(c.x + 0.5), c.y);
    vec2 dx = dFdx(c), dy = dFdy(c);
    vec2 dxShifted = dFdx(shifted), dyShifted = dFdy(shifted);
    if (abs(dxShifted.x) < abs(dx.x))
        dx.x = dxShifted.x;
    if (abs(dyShifted.x) < abs(dy.x))
        dy.x = dyShifted.x;
    // Towards the poles a row spans ever less of the sky: the column's change is measured on
    // the sphere (times the cosine of the latitude), so that the level follows the sky's
    // detail rather than the row's stretching, which would blur the polar caps.
    float across = length(p.xz);
    dx.x *= across;
    dy.x *= across;
    dx = (gl_TextureMatrix[0] * vec4(dx, 0.0, 0.0)).xy;
    dy = (gl_TextureMatrix[0] * vec4(dy, 0.0, 0.0)).xy;
#if defined(TARGET_RECTANGLE)
    return texture2DRectGradARB(source, st.xy / st.w, dx, dy);
#else
    return texture2DGradARB(source, st.xy / st.w, dx, dy);
#endif
#else
#if defined(TARGET_RECTANGLE)
    return texture2DRect(source, st.xy / st.w);
#elif defined(SOURCE_PLANES)
    return planesAt(st.xy / st.w);
#else
    return texture2D(source, st.xy / st.w);
#endif
#endif
}
#endif

void main() {
#if defined(OUTPUT_COORDINATES)
    // The coordinate this pixel reads, before the texture matrix, for the coordinate map.
    vec3 p = turned(domeDirection());
#if defined(LAYOUT_CUBE)
    gl_FragColor = vec4(p.x, p.y, -p.z, 1.0);
#else
    gl_FragColor = vec4(pictureCoordinate(p), 0.0, 1.0);
#endif
#else
    gl_FragColor = gl_Color * sampleSky(turned(domeDirection()));
#endif
}
)";

// The defines decide which branches of FragmentBody compile, so every field that selects a define
// must also feed variantKey; otherwise two different sources would share one cached program.
std::string fragmentSource(const SkyProgram::Parameters& p, bool mipmapped, bool coordinates) {
    std::string source = "#version 120\n";
    // Switches main to write the pixel's source coordinate (or cube direction) instead of a
    // colour, for the coordinate map's capture.
    if (coordinates)
        source += "#define OUTPUT_COORDINATES\n";
    if (p.planes)
        source += "#define SOURCE_PLANES\n";
    // Rectangle samplers take unnormalised texel coordinates and need this extension in GLSL 1.20;
    // the texture matrix in sampleSky is what scales the unit coordinates to them.
    if (p.target == GL_TEXTURE_RECTANGLE)
        source += "#extension GL_ARB_texture_rectangle : require\n#define TARGET_RECTANGLE\n";
    // Explicit derivatives for mipmapped pictures where the GL has them (see sampleSky); a
    // picture without mipmaps (a playing sequence or movie) is sampled the plain way.
    if (mipmapped) {
        // Only "enable", not "require": if the GL lacks the extension, its macro stays undefined
        // and sampleSky falls back to plain sampling instead of failing to compile.
        source += "#extension GL_ARB_shader_texture_lod : enable\n#define MIPMAPPED\n";
    }
    switch (p.layout) {
    case SkyLayout::CubeMap: source += "#define LAYOUT_CUBE\n"; break;
    case SkyLayout::DomeMaster: source += "#define LAYOUT_DOMEMASTER\n"; break;
    case SkyLayout::Panorama: source += "#define LAYOUT_PANORAMA\n"; break;
    case SkyLayout::Equirect: source += "#define LAYOUT_EQUIRECT\n"; break;
    }
    switch (p.projection) {
    case SkyProgram::Projection::Sphere: source += "#define PROJECTION_SPHERE\n"; break;
    case SkyProgram::Projection::Disc: source += "#define PROJECTION_DISC\n"; break;
    case SkyProgram::Projection::Unwrapped: source += "#define PROJECTION_UNWRAPPED\n"; break;
    }
    // The marker is part of FragmentBody, so find cannot return npos here. It sits inside the
    // SOURCE_PLANES block, so the planar GLSL is compiled only for plane sources even though it is
    // spliced into every body.
    std::string body = FragmentBody;
    const std::string marker = "PLANAR_SOURCE";
    body.replace(body.find(marker), marker.size(), planarSourceGlsl());
    return source + body;
}

// Linked once per variant through programFor; the caller treats a returned handle of 0 as a failed
// build.
wexaUtil::GlProgram link(const SkyProgram::Parameters& parameters, bool mipmapped, bool coordinates) {
    return linkGlslProgram(VertexSource, fragmentSource(parameters, mipmapped, coordinates));
}

int variantKey(const SkyProgram::Parameters& p, bool mipmapped, bool coordinates) {
    // Every other target value counts as GL_TEXTURE_2D (0).
    const int target = p.target == GL_TEXTURE_RECTANGLE ? 1 : p.target == GL_TEXTURE_CUBE_MAP ? 2 : 0;
    // A mixed-radix number: layout (4 values), projection (3), target (3), mipmapped (2) and
    // coordinates (2) give at most ((3*3+2)*3+2)*2+1)*2+1 = 143, below 4096, so the planes bit
    // cannot collide with them. Worked example: Equirect, Unwrapped, 2D, plain, not coordinates
    // gives ((3*3+2)*3+0)*2*2 = 132.
    return (((static_cast<int>(p.layout) * 3 + static_cast<int>(p.projection)) * 3 + target) * 2 +
            (mipmapped ? 1 : 0)) *
               2 +
           (coordinates ? 1 : 0) + (p.planes ? 1 << 12 : 0);
}

// Whether the texture bound to unit 0 for target is minified through mipmaps.
bool boundTextureMipmapped(GLenum target) {
    if (target != GL_TEXTURE_2D && target != GL_TEXTURE_RECTANGLE && target != GL_TEXTURE_CUBE_MAP)
        return false;
    // The initial value stands for "not mipmapped" if the query leaves the variable untouched.
    GLint filter = GL_LINEAR;
    glGetTexParameteriv(target, GL_TEXTURE_MIN_FILTER, &filter);
    // Every minification filter other than GL_LINEAR and GL_NEAREST is one of the mipmap filters.
    return filter != GL_LINEAR && filter != GL_NEAREST;
}

} // namespace

bool SkyProgram::supported() {
    // libepoxy reports the version times ten, so 21 is GL 2.1, whose GLSL 1.20 the sources
    // declare; older contexts qualify through the three ARB extensions.
    return epoxy_gl_version() >= 21 ||
           (epoxy_has_gl_extension("GL_ARB_shader_objects") && epoxy_has_gl_extension("GL_ARB_fragment_shader") &&
            epoxy_has_gl_extension("GL_ARB_shading_language_100"));
}

GLuint SkyProgram::programFor(const Parameters& parameters, bool mipmapped, bool coordinates) {
    const int key = variantKey(parameters, mipmapped, coordinates);
    auto found = programs_.find(key);
    // A failed link is stored too (as an empty handle), so later draws with the same key return 0
    // at once instead of relinking.
    if (found == programs_.end())
        found = programs_.emplace(key, link(parameters, mipmapped, coordinates)).first;
    return found->second.get();
}

std::vector<float> SkyProgram::setUniforms(GLuint program, const Parameters& p) {
    // The azimuth is negated so that turned() rotates the direction back by the view offset. The
    // turn is stored as cosines and sines so that the shader does no trigonometry for it.
    const double a = -p.azimuthDeg * Pi / 180.0;
    const double e = p.elevationDeg * Pi / 180.0;
    const std::vector<float> values = {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)),
                                       static_cast<float>(std::cos(e)), static_cast<float>(std::sin(e)),
                                       p.panoramaVerticalScale,         p.panoramaVerticalOffset};
    // Uniforms are stored in the program object. They stay set after glUseProgram(0), which is why
    // draw can set them first and bind the program again later.
    glUseProgram(program);
    glUniform4f(glGetUniformLocation(program, "turn"), values[0], values[1], values[2], values[3]);
    glUniform2f(glGetUniformLocation(program, "panorama"), values[4], values[5]);
    // Units 0, 1 and 2 match the Y, Cb and Cr planes. Programs without sourceCb or sourceCr get
    // location -1, and GL silently ignores uniform calls at -1.
    glUniform1i(glGetUniformLocation(program, "source"), 0);
    glUniform1i(glGetUniformLocation(program, "sourceCb"), 1);
    glUniform1i(glGetUniformLocation(program, "sourceCr"), 2);
    // The returned floats become part of the coordinate map's key, so a changed view offset or
    // panorama band makes a new map rather than reusing a stale one.
    return values;
}

bool SkyProgram::draw(const Parameters& p) {
    // Cleared first so that a draw that fails, or one that falls through to the direct path,
    // reports that it did not use the map.
    lastDrawMapped_ = false;
    // Queried from the texture currently bound, so the caller must bind the source before drawing.
    const bool mipmapped = boundTextureMipmapped(p.target);
    // Built even when the map will draw. If this program cannot be linked, the draw fails before
    // the map is tried.
    const GLuint program = programFor(p, mipmapped, false);
    if (program == 0)
        return false;
    const std::vector<float> uniforms = setUniforms(program, p);
    glUseProgram(0);
    // A mipmapped still picks its level from each frame's derivatives: always drawn directly.
    if (!mipmapped) {
        // The map key's variant leaves out mipmapping and the coordinate flag, since only the
        // plain variant reaches this branch. currentKey adds the viewport and matrices.
        const SkyCoordinateMap::Key key = SkyCoordinateMap::currentKey(variantKey(p, false, false), uniforms);
        const bool mapped = coordinateMap_.draw(
            key, p.target, p.planes,
            [&] {
                // The coordinate variant shares the draw's parameters and receives the same
                // uniforms below, so the stored coordinates match what the direct program would
                // compute per pixel.
                const GLuint coordinates = programFor(p, false, true);
                if (coordinates == 0)
                    return false;
                setUniforms(coordinates, p);
                // Drawing over the coverage alone leaves pixels outside the sky untouched in the
                // map, and the map shows them as no sky.
                drawSkyCoverage(p);
                glUseProgram(0);
                return true;
            },
            [&] { drawSkyCoverage(p); });
        // False on the first draw with a key, or when no map could be made; the sky is then drawn
        // directly below.
        if (mapped) {
            lastDrawMapped_ = true;
            return true;
        }
    }
    // The direct path rebinds the program, whose uniforms were set above, and shades only the
    // covered part of the viewport.
    glUseProgram(program);
    drawSkyCoverage(p);
    glUseProgram(0);
    return true;
}

} // namespace wexaMedia
