#pragma once
// The per-pixel sky: GLSL programs that find, for every pixel, the dome direction it shows
// (from the camera ray, the flat dome-master disc or the unwrapped 2:1 panorama) and from it
// the source coordinate of the layout, so the picture is mapped exactly instead of through a
// mesh. One program per texture target, layout and projection, compiled on first use.
#include "util/GlObject.h"
#include "view/SkyCoordinateMap.h"
#include "view/SkyLayout.h"

#include <epoxy/gl.h>

#include <map>
#include <vector>

namespace wexaMedia {

class SkyProgram {
public:
    // How a pixel finds its dome direction: the ray through it meets the unit hemisphere
    // (Camera, CubeFace); its place on the flat disc of radius 1 (DomeMaster); its place in
    // the unit square of the unwrapped sphere, longitude along x, latitude +90 at y = 0 down
    // to -90 at y = 1 (Panorama). The place comes from the inverse of the current projection
    // and model-view matrices.
    enum class Projection { Sphere, Disc, Unwrapped };

    struct Parameters {
        SkyLayout layout = SkyLayout::DomeMaster;
        Projection projection = Projection::Sphere;
        GLenum target = GL_TEXTURE_2D; // GL_TEXTURE_2D, GL_TEXTURE_RECTANGLE or GL_TEXTURE_CUBE_MAP
        float azimuthDeg = 0.0f;       // view offset the program turns the direction by
        float elevationDeg = 0.0f;
        float panoramaVerticalScale = 0.25f;
        float panoramaVerticalOffset = 0.5f;
        bool planes = false; // the source is a JPEG's Y, Cb and Cr planes on units 0, 1, 2 (GL_TEXTURE_2D)
    };

    // True when the current context runs GLSL 1.20 programs.
    static bool supported();

    // Draws the current viewport full with the sky: the bound texture of unit 0 read through
    // its texture matrix, modulated by the current colour. A mipmapped texture (by its
    // minification filter) is read with derivatives that stay small across the longitude seam
    // and near the poles. False (nothing drawn) when the program cannot be built.
    // While the view stays the same from one draw to the next, an unmipmapped source is read
    // through a map of each pixel's source coordinate (see SkyCoordinateMap), same picture.
    bool draw(const Parameters& parameters);

    // Whether unchanged views are drawn through the coordinate map (on by default).
    void setCoordinateMapEnabled(bool on) { coordinateMap_.setEnabled(on); }
    bool coordinateMapEnabled() const { return coordinateMap_.enabled(); }
    // Whether the last draw read the coordinate map.
    bool lastDrawMapped() const { return lastDrawMapped_; }

private:
    GLuint programFor(const Parameters& parameters, bool mipmapped, bool coordinates);
    // Makes program current with the parameters' uniforms; returns their values.
    static std::vector<float> setUniforms(GLuint program, const Parameters& parameters);

    // Programs by variant (parameters and mipmapping); a failed build is kept as an empty handle so it is tried once.
    std::map<int, wexaUtil::GlProgram> programs_;
    SkyCoordinateMap coordinateMap_;
    bool lastDrawMapped_ = false;
};

} // namespace wexaMedia
