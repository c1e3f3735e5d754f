#pragma once
// Remembers where each pixel of a sky view reads its source: the source coordinate the sky
// program computes per pixel is drawn once into a float texture of the viewport's size, and
// while the view stays as it is (a sequence or movie playing under a still camera, an export)
// every later frame only looks its coordinate up and samples the source there, instead of
// evaluating the projection's trigonometry again. The picture is the same, to the float.
#include "util/GlObject.h"

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace wexaMedia {

class SkyCoordinateMap {
public:
    // What decides the coordinates of the pixels: the program's variant, its uniforms, the
    // viewport and the projection and model-view matrices (the texture matrix is applied at
    // lookup, so a source of another size or crop keeps the map).
    struct Key {
        int variant = 0;
        std::vector<float> values;
        bool operator==(const Key& other) const { return variant == other.variant && values == other.values; }
    };

    // The key of the current GL state for a variant and its uniforms.
    static Key currentKey(int variant, const std::vector<float>& uniforms);

    // Draws the sky from the map of key over what drawCoverage draws (the part of the
    // viewport the sky can cover, in normalised device coordinates), the source bound on
    // unit 0 for target, or with planes a JPEG's Y, Cb and Cr planes on units 0, 1 and 2.
    // The map is made on the second draw with the same key by running drawCoordinates (which
    // draws each covered pixel's coordinate: x, y for 2D targets, the direction and a
    // non-zero alpha for cube maps; untouched pixels show no sky; false when it cannot). The
    // first draw with a key, or a map that cannot be made, returns false and the caller draws
    // the sky directly.
    bool draw(const Key& key, GLenum target, bool planes, const std::function<bool()>& drawCoordinates,
              const std::function<void()>& drawCoverage);

    // True when the GL has float textures of one and two channels and frame buffer objects.
    static bool supported();

    // Maps are only kept while on (on by default); off frees them.
    void setEnabled(bool on);
    bool enabled() const { return enabled_; }

private:
    struct Entry {
        Key key;
        std::uint64_t lastUse = 0;
        bool failed = false;
        wexaUtil::GlTexture texture;
        wexaUtil::GlFramebuffer framebuffer;
    };

    bool capture(Entry& entry, GLenum target, const std::function<bool()>& drawCoordinates);
    GLuint lookupProgram(GLenum target, bool planes);

    // A few views at once: the two sources of a fade, the two eyes of a stereo pair.
    static constexpr std::size_t MaxEntries = 4;
    std::vector<Entry> entries_;
    std::uint64_t clock_ = 0;
    bool enabled_ = true;
    std::map<std::pair<GLenum, bool>, wexaUtil::GlProgram> programs_;
};

} // namespace wexaMedia
