// OpenImageIO writer for ".hdr" files through the library's RGBE codec. Takes floating-point
// images only; an alpha channel is dropped, a grey image is written as RGB.
#ifndef TOVK_HDRIMAGEOUTPUT_H
#define TOVK_HDRIMAGEOUTPUT_H

#include <OpenImageIO/imageio.h>

#include <string>
#include <vector>

namespace tovk {

class HdrImageOutput : public OIIO::ImageOutput {
public:
    ~HdrImageOutput() override;
    const char* format_name() const override { return "hdr"; }
    int supports(OIIO::string_view feature) const override;
    bool open(const std::string& name, const OIIO::ImageSpec& spec, OpenMode mode = Create) override;
    bool write_scanline(int y, int z, OIIO::TypeDesc format, const void* data,
                        OIIO::stride_t xstride = OIIO::AutoStride) override;
    bool close() override;

private:
    std::string fileName;
    std::vector<float> pixels; // RGB, first row at the top
    std::vector<unsigned char> scratch;
    bool opened = false;
};

} // namespace tovk

#endif
