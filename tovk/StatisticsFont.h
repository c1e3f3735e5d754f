// The statistics overlay's bitmap font: "Arial" (through fontconfig) rasterised with FreeType
// into 96 glBitmap display lists, one per character 32 to 127.
#ifndef TOVK_STATISTICSFONT_H
#define TOVK_STATISTICSFONT_H

#include <string>

namespace tovk {

// Compiles the 96 lists starting at `listBase` for a character height of `pixelHeight` pixels;
// false when no font could be found or rasterised, with the reason in `reason`.
bool buildBitmapFontLists(unsigned int listBase, const char* family, int pixelHeight, std::string& reason);

} // namespace tovk

#endif
