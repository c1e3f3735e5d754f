#pragma once
// Reading a picture out of a media-framework sample: the sample's rows, at whatever stride
// and order its buffer stores them, become top-down unpadded 24-bit rows.
#include <gst/gst.h>

#include <cstddef>

namespace wexaMedia {

// Writes the sample's 24-bit BGR picture into destination (destinationSize bytes) as height
// rows of width x 3 bytes, top row first. False, when the sample is not a BGR picture of
// exactly width x height or its buffer cannot be read.
bool copySamplePicture(GstSample& sample, int width, int height, unsigned char* destination,
                       std::size_t destinationSize);

} // namespace wexaMedia
