// tovk-compose: renders an image as a host's frame through one compositor, offscreen with EGL,
// and writes the composited picture to a file.
#include "tovk/tools/ComposeOptions.h"
#include "util/HeadlessGl.h"

#include "tovk/tovk.h"
#include "util/GlObject.h"

#include <epoxy/gl.h>

#include <OpenImageIO/imagebuf.h>
#include <OpenImageIO/imagebufalgo.h>
#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Reports a runtime failure on stderr and gives exit status 1; command-line errors in main exit
// with 2 instead.
int fail(const std::string& message) {
    std::fprintf(stderr, "tovk-compose: %s\n", message.c_str());
    return 1;
}

// Error texts from OpenImageIO can span lines; each newline becomes a space and trailing spaces
// are trimmed, so "bad\n" becomes "bad".
std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// Opens and closes the file only to learn whether OpenImageIO can read it, before any OpenGL is
// set up; on failure reason gets the library's error.
bool readable(const std::string& path, std::string& reason) {
    auto in = OIIO::ImageInput::open(path);
    if (!in) {
        reason = oneLine(OIIO::geterror());
        return false;
    }
    in->close();
    return true;
}

// Smallest power of two not below size, starting at 64: 1080 gives 2048, 1000 gives 1024, and any
// size up to 64 gives 64.
int powerOfTwoAtLeast(int size) {
    int p = 64;
    while (p < size)
        p *= 2;
    return p;
}

bool isFloatFormat(OIIO::TypeDesc format) {
    return format.basetype == OIIO::TypeDesc::FLOAT || format.basetype == OIIO::TypeDesc::HALF ||
           format.basetype == OIIO::TypeDesc::DOUBLE;
}

// Case-insensitive test of the extension, so "out.HDR" and "out.hdr" both match; names shorter
// than four characters never do.
bool endsWithHdr(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".hdr") == 0;
}

// The frame drawn by the "host": the input image as one full-viewport quad, upright.
void drawFrame(GLuint texture) {
    // The host's own projection is loaded only when TOVK_PROJECTION_MATRIX is not enabled, so an
    // enabled compositor matrix is not overwritten; the quad at z = -1 lies between near 0.5 and
    // far 2.
    if (!tovkIsEnabled(TOVK_PROJECTION_MATRIX)) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1, 1, -1, 1, 0.5, 2.0);
        glMatrixMode(GL_MODELVIEW);
    }
    if (!tovkIsEnabled(TOVK_MODELVIEW_MATRIX)) {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_LIGHTING);
    // Depth clamping keeps the quad from being cut by the near or far plane when a projection
    // other than the one above is in force.
    glEnable(GL_DEPTH_CLAMP);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // The texture's row 0 is the image's top row.
    glBegin(GL_QUADS);
    // The bottom-left corner takes t = 1, the image's last row, so the picture appears upright.
    glTexCoord2f(0, 1);
    glVertex3f(-1, -1, -1);
    glTexCoord2f(1, 1);
    glVertex3f(1, -1, -1);
    glTexCoord2f(1, 0);
    glVertex3f(1, 1, -1);
    glTexCoord2f(0, 0);
    glVertex3f(-1, 1, -1);
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_CLAMP);
}

} // namespace

int main(int argc, char** argv) {
    ComposeOptions options;
    std::string error;
    if (!options.parse(argc, argv, error)) {
        std::fprintf(stderr, "tovk-compose: %s\n%s", error.c_str(), ComposeOptions::usage());
        return 2;
    }

    tovkInit(); // registers the library's ".hdr" codec before any image is read

    OIIO::ImageBuf source(options.input);
    // Reads the first subimage and mip level, converted to float in memory; nativespec below still
    // gives the file's own pixel type, used for the buffer type and the output format.
    if (!source.read(0, 0, true, OIIO::TypeDesc::FLOAT))
        return fail("cannot read " + options.input + ": " + oneLine(source.geterror()));
    const OIIO::ImageSpec& inSpec = source.spec();
    const OIIO::TypeDesc fileFormat = source.nativespec().format;
    const bool fp = isFloatFormat(fileFormat);
    // Two channels count as grey plus alpha, and four or more as RGBA with alpha; one or three
    // channels have none.
    const bool alpha = inSpec.nchannels == 2 || inSpec.nchannels >= 4;
    const int channels = alpha ? 4 : 3;
    const int inWidth = inSpec.width, inHeight = inSpec.height;
    const int outWidth = options.width ? options.width : inWidth;
    const int outHeight = options.height ? options.height : inHeight;

    // RGBA floats, top row first.
    std::vector<float> pixels(static_cast<size_t>(inWidth) * inHeight * 4, 1.0f);
    {
        // Channel map into RGBA. One channel is copied to R, G and B with alpha 1 from fill. Two
        // channels become grey, grey, grey, alpha. Three get alpha 1. With more than four, only
        // the first four are used.
        int order[4] = {0, 1, 2, 3};
        float fill[4] = {0, 0, 0, 1};
        if (inSpec.nchannels == 1)
            order[1] = order[2] = 0, order[3] = -1;
        else if (inSpec.nchannels == 2)
            order[1] = order[2] = 0, order[3] = 1;
        else if (inSpec.nchannels == 3)
            order[3] = -1;
        OIIO::ImageBuf rgba;
        if (!OIIO::ImageBufAlgo::channels(rgba, source, 4, OIIO::cspan<int>(order, 4), OIIO::cspan<float>(fill, 4)) ||
            !rgba.get_pixels(OIIO::ROI(0, inWidth, 0, inHeight, 0, 1, 0, 4), OIIO::TypeDesc::FLOAT, pixels.data()))
            return fail("cannot convert " + options.input + ": " + oneLine(rgba.geterror()));
    }

    std::string reason;
    // The map files and the matrix file are checked before the OpenGL context exists, so a bad
    // path fails early and names the file.
    for (const std::string* map : {&options.distortionMap, &options.blendMap})
        if (!map->empty() && !readable(*map, reason))
            return fail("cannot read " + *map + ": " + reason);
    if (!options.matrixFile.empty()) {
        std::FILE* f = std::fopen(options.matrixFile.c_str(), "r");
        if (!f)
            return fail("cannot read " + options.matrixFile);
        std::fclose(f);
    }

    // The surface holds the input rounded up to powers of two and the output: a 1920x1080 input
    // with no output size gives 2048x2048.
    const int surfaceWidth = std::max(powerOfTwoAtLeast(inWidth), outWidth);
    const int surfaceHeight = std::max(powerOfTwoAtLeast(inHeight), outHeight);
    const wexaUtil::HeadlessGl context(surfaceWidth, surfaceHeight);
    if (!context.ok())
        return fail(context.error());
    GLint maxTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    // Input and output textures are both made at full size below, so either one larger than
    // GL_MAX_TEXTURE_SIZE stops the run here.
    if (std::max({inWidth, inHeight, outWidth, outHeight}) > maxTexture)
        return fail("cannot compose " + std::to_string(inWidth) + "x" + std::to_string(inHeight) + " into " +
                    std::to_string(outWidth) + "x" + std::to_string(outHeight) + ": larger than the largest texture (" +
                    std::to_string(maxTexture) + ")");

    // Declared after the context: the GL names are deleted while it is still current.
    const wexaUtil::GlTexture inputTexture = wexaUtil::makeGlTexture();
    glBindTexture(GL_TEXTURE_2D, inputTexture.get());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, inWidth, inHeight, 0, GL_RGBA, GL_FLOAT, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);

    unsigned int id = 0;
    tovkGenCompositors(1, &id);
    tovkBindCompositor(0, id);
    // The compositor's buffer has the input's size, with alpha and float storage following the
    // input file.
    tovkSetupBuffer(GL_TEXTURE_2D, options.rtt, inWidth, inHeight, alpha ? 1 : 0, fp ? 1 : 0);
    tovkDisable(TOVK_BLEND); // the picture replaces the target, alpha included
    // Taken together, these two calls leave mesh distortion on only when options.mesh is set.
    tovkEnable(TOVK_MESH_DISTORTION);
    if (!options.mesh)
        tovkDisable(TOVK_MESH_DISTORTION);
    if (options.antialias)
        tovkEnable(TOVK_ANTIALIAS_DISTORTION);
    // An explicit effect mode wins; otherwise the distortion bit is set exactly when a distortion
    // map is given, and mode 0 is used without one.
    tovkSetEffectMode(options.effect ? *options.effect : (options.distortionMap.empty() ? 0u : TOVK_EFFECT_DISTORTION));
    if (!options.distortionMap.empty())
        tovkSetDistortionMap(options.distortionMap.c_str());
    if (!options.blendMap.empty())
        tovkSetBlendMap(options.blendMap.c_str());
    // tovkLoadMatrixFile reports failure with 0, which ends the run with status 1 even though the
    // file opened above.
    if (!options.matrixFile.empty() && !tovkLoadMatrixFile(options.matrixFile.c_str()))
        return fail("cannot read " + options.matrixFile);
    if (options.gamma)
        tovkSetGamma(*options.gamma);
    if (options.exposure)
        tovkSetExposure(*options.exposure);

    // The host frame is drawn into the default framebuffer at the input's size, between
    // tovkBeginRender and tovkEndRender.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, inWidth, inHeight);
    tovkBeginRender(GL_TEXTURE_2D);
    drawFrame(inputTexture.get());
    // draw is 0 here; the composited picture is drawn explicitly into the output target below.
    tovkEndRender(GL_TEXTURE_2D, 0);

    // The composited picture goes into a float target of the output size.
    const wexaUtil::GlTexture target = wexaUtil::makeGlTexture();
    glBindTexture(GL_TEXTURE_2D, target.get());
    // No initial data is given, since the clear before tovkDrawCompositedResult sets every texel.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, outWidth, outHeight, 0, GL_RGBA, GL_FLOAT, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    const wexaUtil::GlFramebuffer framebuffer = wexaUtil::makeGlFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.get(), 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return fail("cannot create the output target");
    glViewport(0, 0, outWidth, outHeight);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    tovkDrawCompositedResult();

    std::vector<float> result(static_cast<size_t>(outWidth) * outHeight * 4);
    // Rows are read back tightly packed, as the row stride used when writing assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, outWidth, outHeight, GL_RGBA, GL_FLOAT, result.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The library is torn down once the pixels are in memory, before any file is written.
    tovkDestroy();

    auto out = OIIO::ImageOutput::create(options.output);
    if (!out)
        return fail("cannot write " + options.output + ": " + oneLine(OIIO::geterror()));
    // A .hdr output is always written as float; any other keeps the input file's pixel type, so an
    // 8-bit input gives an 8-bit output.
    const OIIO::TypeDesc format = endsWithHdr(options.output) ? OIIO::TypeDesc::FLOAT : fileFormat;
    OIIO::ImageSpec outSpec(outWidth, outHeight, channels, format);
    if (!out->open(options.output, outSpec))
        return fail("cannot write " + options.output + ": " + oneLine(out->geterror()));
    // Rows come back bottom-up; the file stores them top-down. Alpha is dropped for RGB output.
    const OIIO::stride_t rowBytes = static_cast<OIIO::stride_t>(sizeof(float)) * 4 * outWidth;
    const float* lastRow = result.data() + static_cast<size_t>(outWidth) * 4 * (outHeight - 1);
    // Starts at the last row in memory and steps back one row per scanline. The x stride of four
    // floats lets a three-channel spec skip alpha. For a 4x2 output, rowBytes is 64 and lastRow is
    // 16 floats in.
    bool ok = out->write_image(OIIO::TypeDesc::FLOAT, lastRow, sizeof(float) * 4, -rowBytes);
    // close() is called even when writing failed, and either failure makes the run fail.
    ok = out->close() && ok;
    if (!ok)
        return fail("cannot write " + options.output + ": " + oneLine(out->geterror()));
    return 0;
}
