// The Radiance RGBE codec (".hdr"): shared-exponent RGB pixels with per-scanline run-length
// encoding. Functions return 0 on success and -1 on failure after printing the reason.
#ifndef TOVK_RGBE_H
#define TOVK_RGBE_H

#include "tovk/TovkExport.h"

#include <cstdio>
#include <string>
#include <vector>

namespace tovk {

enum RgbeValid { RGBE_VALID_PROGRAMTYPE = 1, RGBE_VALID_GAMMA = 2, RGBE_VALID_EXPOSURE = 4 };

struct RgbeInfo {
    int valid = 0;              // RgbeValid bits
    char programType[16] = {0}; // the text after "#?", at most 15 characters
    float gamma = 1.0f;
    float exposure = 1.0f;
};

TOVK_API void floatToRgbe(unsigned char rgbe[4], float red, float green, float blue);
TOVK_API void rgbeToFloat(float* red, float* green, float* blue, const unsigned char rgbe[4]);

TOVK_API int rgbeWriteHeader(std::FILE* file, int width, int height, const RgbeInfo* info);
TOVK_API int rgbeReadHeader(std::FILE* file, int* width, int* height, RgbeInfo* info);
TOVK_API int rgbeWritePixels(std::FILE* file, const float* data, int count);
TOVK_API int rgbeReadPixels(std::FILE* file, float* data, int count);
TOVK_API int rgbeWriteBytesRle(std::FILE* file, const unsigned char* data, int count);
TOVK_API int rgbeWritePixelsRle(std::FILE* file, const float* data, int width, int rows);
TOVK_API int rgbeReadPixelsRle(std::FILE* file, float* data, int width, int rows);

// Reads a whole ".hdr" file into RGB floats, first row at the top. False, with the reason in
// `error` when given, for a file that cannot be opened or is damaged or truncated.
TOVK_API bool loadHdrImage(const char* path, int& width, int& height, std::vector<float>& rgb,
                           std::string* error = nullptr, RgbeInfo* info = nullptr);
// Writes RGB floats (first row at the top) as a run-length ".hdr" file with the header #?RGBE.
TOVK_API bool saveHdrImage(const char* path, int width, int height, const float* rgb);

} // namespace tovk

#endif
