// Registers the library's RGBE codec with OpenImageIO for ".hdr", so that every reader and
// writer in the process uses it.
#ifndef TOVK_HDRCODEC_H
#define TOVK_HDRCODEC_H

namespace tovk {

void registerHdrCodec();

} // namespace tovk

#endif
