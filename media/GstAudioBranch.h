#pragma once
// The sound end of the media-framework pipeline: converter, resampler, a volume element and
// the system's sound output, or, on a machine where no sound output can start, a sink that
// only keeps time, so that such a machine still plays the pictures.
#include "media/GstResources.h"

namespace wexaMedia {

struct GstAudioBranch {
    GstElementPtr bin;            // the branch as one element, null when it cannot be made
    GstElement* volume = nullptr; // inside bin
    bool silentSink = false;      // no sound output started: samples are dropped in time
};

GstAudioBranch makeAudioBranch();

// Linear gain of a volume in hundredths of a decibel (0 full, -10000 and below silent).
double gainOfVolume(long hundredthsOfDecibel);

} // namespace wexaMedia
