#include "view/SequenceDecodeScale.h"

#include <algorithm>
#include <cmath>

namespace wexaMedia {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double RadiansPerDegree = Pi / 180.0;

// A perspective view with focal length f pixels is densest at its farthest corner, where a
// degree spans f / cos^2 of the corner's angle off the axis.
double perspectiveCornerDensity(double focalPixels, double halfWidth, double halfHeight) {
    const double tangent = std::hypot(halfWidth, halfHeight) / focalPixels;
    return focalPixels * (1.0 + tangent * tangent) * RadiansPerDegree;
}

} // namespace

double densestPixelsPerDegree(const DecodeView& view) {
    if (view.width <= 0 || view.height <= 0)
        return 0.0;
    const double side = std::min(view.width, view.height);
    switch (view.mode) {
    case RenderMode::DomeMaster:
        // The disc's radius spans 90 degrees; along the rim a degree is widest: r per radian.
        return side / 2.0 * RadiansPerDegree;
    case RenderMode::CubeFace: return perspectiveCornerDensity(side / 2.0, side / 2.0, side / 2.0);
    case RenderMode::Camera: {
        const double zoom = std::clamp(static_cast<double>(view.zoomDeg), 1.0, 179.0);
        const double focal = view.height / 2.0 / std::tan(zoom / 2.0 * RadiansPerDegree);
        return perspectiveCornerDensity(focal, view.width / 2.0, view.height / 2.0);
    }
    case RenderMode::Panorama:
        // The unwrapped sphere, 2:1 and centred: 360 degrees over its width.
        return std::min(static_cast<double>(view.width), 2.0 * view.height) / 360.0;
    case RenderMode::Sliced: break;
    }
    return 0.0;
}

double sparsestTexelsPerDegree(SkyLayout layout, unsigned width, unsigned height) {
    const double w = width, h = height;
    switch (layout) {
    case SkyLayout::DomeMaster:
        // The inscribed circle's diameter spans 180 degrees, radially the sparsest.
        return std::min(w, h) / 180.0;
    case SkyLayout::Panorama: return std::min(w / 360.0, h / 45.0);
    case SkyLayout::Equirect: return std::min(w / 360.0, h / 180.0);
    case SkyLayout::CubeMap:
        // A face is sparsest at its centre: half its width per radian.
        return std::min(w, h) / 2.0 * RadiansPerDegree;
    }
    return 0.0;
}

int sequenceDecodeScale(SkyLayout layout, unsigned pictureWidth, unsigned pictureHeight, const DecodeView& view,
                        bool playing) {
    if (!playing || pictureWidth == 0 || pictureHeight == 0)
        return 1;
    double texels = 0.0, pixels = 0.0;
    if (view.mode == RenderMode::DomeMaster && layout == SkyLayout::DomeMaster) {
        // The same fisheye on both sides: the disc shows the picture's inscribed circle.
        texels = std::min(pictureWidth, pictureHeight);
        pixels = std::min(view.width, view.height);
    } else if (view.mode == RenderMode::Panorama && layout == SkyLayout::Equirect) {
        // The same 2:1 unwrapping on both sides.
        texels = pictureWidth;
        pixels = std::min(static_cast<double>(view.width), 2.0 * view.height);
    } else {
        texels = sparsestTexelsPerDegree(layout, pictureWidth, pictureHeight);
        pixels = densestPixelsPerDegree(view);
    }
    if (pixels <= 0.0)
        return 1;
    for (int denominator : {8, 4, 2})
        if (texels / denominator >= pixels)
            return denominator;
    return 1;
}

} // namespace wexaMedia
