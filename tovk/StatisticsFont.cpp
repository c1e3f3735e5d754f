/*
 * Rasterises characters 32 to 127 of a fontconfig-matched font into consecutive glBitmap display
 * lists. findFontFile resolves a family name to a file path. The RAII wrappers own the FreeType
 * library and face so every early return releases them. buildBitmapFontLists then converts each
 * glyph to a bottom-up 1-bit bitmap and compiles one list per character. Failures before any list
 * is compiled return false with a readable reason.
 */
#include "tovk/StatisticsFont.h"

#include <epoxy/gl.h>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>
#include <vector>

namespace tovk {

namespace {

std::string findFontFile(const char* family) {
    std::string path;
    // The family string is parsed as a fontconfig name. Weight and slant are then forced to
    // regular and roman, and the config and default substitutions fill in the rest before
    // matching. The result is the empty string when no pattern or match is found.
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    if (!pattern)
        return path;
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            path = reinterpret_cast<const char*>(file);
        // Both patterns are destroyed on every path that created them, so the returned path is a
        // copy of the match's file string.
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return path;
}

// FreeType's message for an error code, or its number when the library was built without them.
std::string freeTypeReason(FT_Error error) {
    if (const char* text = FT_Error_String(error))
        return text;
    return "FreeType error " + std::to_string(error);
}

struct FreeTypeLibrary {
    FT_Library library = nullptr;
    FT_Error error = 0;
    // The error code is kept so the caller can report why initialisation failed when library stays
    // null.
    FreeTypeLibrary() { error = FT_Init_FreeType(&library); }
    ~FreeTypeLibrary() {
        if (library)
            FT_Done_FreeType(library);
    }
};

struct FreeTypeFace {
    FT_Face face = nullptr;
    ~FreeTypeFace() {
        if (face)
            FT_Done_Face(face);
    }
};

} // namespace

bool buildBitmapFontLists(unsigned int listBase, const char* family, int pixelHeight, std::string& reason) {
    const std::string file = findFontFile(family);
    if (file.empty()) {
        reason = std::string("fontconfig has no font for \"") + family + "\"";
        return false;
    }
    FreeTypeLibrary ft;
    if (!ft.library) {
        reason = "FreeType did not start: " + freeTypeReason(ft.error);
        return false;
    }
    FreeTypeFace face;
    if (const FT_Error error = FT_New_Face(ft.library, file.c_str(), 0, &face.face)) {
        reason = file + ": " + freeTypeReason(error);
        return false;
    }
    // Width 0 tells FreeType to derive the width from the height, so 20 requests a 20-pixel em
    // square.
    FT_Set_Pixel_Sizes(face.face, 0, static_cast<FT_UInt>(pixelHeight));

    // The pixel-store state is pushed and then set for tightly packed rows with alignment 1, so
    // each bitmap row is exactly rowBytes long. It is popped after the loop, leaving the caller's
    // unpack settings unchanged.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    // Character c goes to list listBase + c - 32, so 'A' (65) lands at listBase + 33, matching
    // drawString's offset base.
    for (int c = 32; c < 128; ++c) {
        std::vector<GLubyte> bits;
        int w = 0, h = 0, left = 0, top = 0;
        float advance = 0.0f;
        // When a glyph fails to load, its list is still compiled, as an empty bitmap with zero
        // advance, so every one of the 96 lists is defined.
        if (FT_Load_Char(face.face, static_cast<FT_ULong>(c), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) == 0) {
            const FT_GlyphSlot g = face.face->glyph;
            const FT_Bitmap& bitmap = g->bitmap;
            w = static_cast<int>(bitmap.width);
            h = static_cast<int>(bitmap.rows);
            left = g->bitmap_left;
            top = g->bitmap_top;
            // The advance is in 26.6 fixed point, so 704 becomes 11 pixels.
            advance = static_cast<float>(g->advance.x) / 64.0f;
            // Rounds the width up to whole bytes; for example, 13 pixels take 2 bytes per row.
            const int rowBytes = (w + 7) / 8;
            bits.assign(static_cast<size_t>(rowBytes) * h, 0);
            // glBitmap rows run bottom-up; FreeType's top-down, 1 bit per pixel, MSB first.
            for (int row = 0; row < h; ++row) {
                const unsigned char* src = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
                // A negative pitch stores the rows in the opposite order, so the row index is
                // mirrored before stepping by the pitch's magnitude.
                if (bitmap.pitch < 0)
                    src = bitmap.buffer + static_cast<long>(h - 1 - row) * -bitmap.pitch;
                GLubyte* dst = bits.data() + static_cast<size_t>(h - 1 - row) * rowBytes;
                // Monochrome rows already match glBitmap's MSB-first packing and are copied byte
                // for byte. Other modes are thresholded at 128, and each lit pixel sets its bit.
                if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                    for (int i = 0; i < rowBytes; ++i)
                        dst[i] = src[i];
                } else {
                    for (int x = 0; x < w; ++x)
                        if (src[x] >= 128)
                            dst[x / 8] |= static_cast<GLubyte>(0x80 >> (x % 8));
                }
            }
        }
        glNewList(listBase + static_cast<unsigned>(c - 32), GL_COMPILE);
        // The origin is moved left by bitmap_left and down by h - top rows. Example: h = 14 and
        // top = 11 place 3 rows below the raster position, which acts as the baseline. A glyph
        // with no pixels, such as a space, passes a null bitmap and only advances.
        glBitmap(w, h, static_cast<float>(-left), static_cast<float>(h - top), advance, 0.0f,
                 bits.empty() ? nullptr : bits.data());
        glEndList();
    }
    glPopClientAttrib();
    return true;
}

} // namespace tovk
