// OpenImageIO reader for ".hdr" files through the library's RGBE codec. A damaged or truncated
// file fails to open, with the reason as the reader's error.
#ifndef TOVK_HDRIMAGEINPUT_H
#define TOVK_HDRIMAGEINPUT_H

#include <OpenImageIO/imageio.h>

#include <vector>

namespace tovk {

class HdrImageInput : public OIIO::ImageInput {
public:
    const char* format_name() const override { return "hdr"; }
    bool valid_file(const std::string& filename) const override;
    bool open(const std::string& name, OIIO::ImageSpec& newspec) override;
    bool close() override;
    bool read_native_scanline(int subimage, int miplevel, int y, int z, void* data) override;

private:
    std::vector<float> pixels; // RGB, first row at the top
};

} // namespace tovk

#endif
