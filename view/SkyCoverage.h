#pragma once
// The part of the viewport the sky can cover, drawn as geometry in normalised device
// coordinates, so that the sky's programs shade only there: every pixel outside would be
// discarded by them anyway (outside the dome-master disc, below the dome's horizon, outside
// the rows of an unwrapped layout). Where that part cannot be told from the current
// matrices, the whole viewport.
#include "view/SkyProgram.h"

namespace wexaMedia {

// Draws the covered part for a draw of the sky program with these parameters under the
// current projection and model-view matrices.
void drawSkyCoverage(const SkyProgram::Parameters& parameters);

} // namespace wexaMedia
