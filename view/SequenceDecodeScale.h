#pragma once
// The size a playing JPEG sequence frame needs to be decoded at for the current view. A JPEG
// decodes at 1/2, 1/4 or 1/8 of its size for far less work, and a view that shows the picture
// at fewer screen pixels than it has loses nothing by it: the choice is the smallest decode
// that still gives at least one texel per screen pixel where the view is densest, in the
// current render mode and zoom. Paused, stepping or exporting, frames are decoded whole.
#include "view/RenderMode.h"
#include "view/SkyLayout.h"

namespace wexaMedia {

struct DecodeView {
    RenderMode mode = RenderMode::Camera;
    int width = 0, height = 0; // the view in pixels
    float zoomDeg = 60.0f;     // vertical field of view of the Camera mode
};

// Screen pixels per degree of sky where the view shows the sky densest; 0 when that is not
// known (the Sliced view, whose projection comes from the correction data).
double densestPixelsPerDegree(const DecodeView& view);

// Texels per degree of sky where a picture of this layout and size is sparsest.
double sparsestTexelsPerDegree(SkyLayout layout, unsigned width, unsigned height);

// The decode size's denominator, 1, 2, 4 or 8: the largest that leaves at least one texel per
// screen pixel. 1 when not playing, when the view's density is not known, or for an empty
// view or picture.
int sequenceDecodeScale(SkyLayout layout, unsigned pictureWidth, unsigned pictureHeight, const DecodeView& view,
                        bool playing);

} // namespace wexaMedia
