/*
 * Collects a floating-point image scanline by scanline into an RGB float buffer and writes the
 * file only at close, through saveHdrImage. open checks the mode, pixel type and size, probes the
 * path, then sizes the buffer. write_scanline converts each row to float through the image library
 * and folds it to three channels, and close writes and frees the buffer. The destructor calls
 * close, so an output left open is still written when it is destroyed.
 */
#include "tovk/HdrImageOutput.h"

#include "tovk/Rgbe.h"

#include <cstdio>
#include <memory>

namespace tovk {

HdrImageOutput::~HdrImageOutput() {
    close();
}

int HdrImageOutput::supports(OIIO::string_view feature) const {
    (void)feature;
    // Answers 0 for every feature name.
    return 0;
}

bool HdrImageOutput::open(const std::string& name, const OIIO::ImageSpec& spec, OpenMode mode) {
    if (mode != Create) {
        errorf("%s does not support subimages or MIP levels", format_name());
        return false;
    }
    // A writer reopened without close first writes its previous image to that earlier file.
    close();
    const OIIO::TypeDesc::BASETYPE base = static_cast<OIIO::TypeDesc::BASETYPE>(spec.format.basetype);
    if (base != OIIO::TypeDesc::FLOAT && base != OIIO::TypeDesc::HALF && base != OIIO::TypeDesc::DOUBLE) {
        errorf("\"%s\": only floating-point images can be saved as .hdr", name);
        return false;
    }
    if (spec.width <= 0 || spec.height <= 0 || spec.nchannels <= 0 || spec.depth > 1) {
        errorf("\"%s\": unsupported image size for .hdr", name);
        return false;
    }
    // Probe the path now so an unwritable file fails at open, as callers expect.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> probe(std::fopen(name.c_str(), "wb"), &std::fclose);
    if (!probe) {
        errorf("Could not open \"%s\"", name);
        return false;
    }
    m_spec = spec;
    // The stored spec is float whatever the caller's type, so to_native_scanline turns half and
    // double rows into float.
    m_spec.set_format(OIIO::TypeDesc::FLOAT);
    fileName = name;
    // Always three channels whatever spec.nchannels is; rows never written stay 0, which is black.
    pixels.assign(static_cast<size_t>(spec.width) * static_cast<size_t>(spec.height) * 3, 0.0f);
    opened = true;
    return true;
}

bool HdrImageOutput::write_scanline(int y, int z, OIIO::TypeDesc format, const void* data, OIIO::stride_t xstride) {
    if (!opened || y < m_spec.y || y >= m_spec.y + m_spec.height) {
        errorf("scanline %d out of range", y);
        return false;
    }
    // scratch holds the converted row, and row then steps nchannels floats per pixel.
    const float* row = static_cast<const float*>(to_native_scanline(format, data, xstride, scratch, 0, y, z));
    const int channels = m_spec.nchannels;
    // Rows count from spec.y, so with y = 10 scanline 10 lands in buffer row 0.
    float* out = pixels.data() + static_cast<size_t>(y - m_spec.y) * m_spec.width * 3;
    for (int x = 0; x < m_spec.width; ++x, row += channels, out += 3) {
        // Channels past the third are skipped; a one- or two-channel row copies its first channel
        // to R, G and B, e.g. 0.5 becomes (0.5, 0.5, 0.5).
        if (channels >= 3) {
            out[0] = row[0];
            out[1] = row[1];
            out[2] = row[2];
        } else {
            out[0] = out[1] = out[2] = row[0];
        }
    }
    return true;
}

bool HdrImageOutput::close() {
    if (!opened)
        return true;
    // Cleared before saving, so the destructor's close does not try a failed save again.
    opened = false;
    const bool ok = saveHdrImage(fileName.c_str(), m_spec.width, m_spec.height, pixels.data());
    pixels.clear();
    pixels.shrink_to_fit();
    if (!ok)
        errorf("Could not write \"%s\"", fileName);
    return ok;
}

} // namespace tovk
