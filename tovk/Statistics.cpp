/*
 * Measures frames per second and draws a text overlay with immediate-mode OpenGL and a 96-entry
 * bitmap-font display-list range. update() or updateAt() is called once per frame to count frames.
 * lines() queries the bound compositor through the flat tovk functions to build each line's text
 * and position. draw() renders those lines in a top-left pixel space. init() has to run while a
 * context is current to build the font lists, and draw() does nothing until those lists exist.
 */
#include "tovk/Statistics.h"

#include "tovk/ContextBound.h"
#include "tovk/Diagnostics.h"
#include "tovk/GlContextKind.h"
#include "tovk/StatisticsFont.h"
#include "util/GlObject.h"

#include <epoxy/gl.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace tovk {

struct Statistics::FontLists {
    ContextBound<wexaUtil::GlDisplayLists> lists;
};

namespace {

unsigned int clockMilliseconds() {
    using namespace std::chrono;
    // The count is truncated to unsigned int, so the reading wraps. updateAt subtracts with
    // unsigned arithmetic, which still yields the right elapsed time across one wrap.
    return static_cast<unsigned int>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

std::string format(const char* pattern, ...) {
    char text[256];
    va_list args;
    va_start(args, pattern);
    // Output longer than 255 characters is truncated, because vsnprintf always stops at the
    // 256-byte buffer and terminates it.
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

} // namespace

// The millisecond clock needs no resolution request here, so timerPeriod stays 0.
Statistics::Statistics() : font(std::make_unique<FontLists>()) {}

// The font's lists are deleted while a context is current and forgotten otherwise.
Statistics::~Statistics() = default;

void Statistics::init() {
    // Without a current context no lists are created, so the font stays empty and draw() stays a
    // no-op.
    if (currentGlContextKind() == GlContextKind::NoContext)
        return;
    wexaUtil::GlDisplayLists& lists = *font->lists;
    // Deletes any lists from an earlier init() before allocating 96 new ones, so calling init()
    // again does not leak them.
    lists.reset();
    lists = wexaUtil::GlDisplayLists(96);
    std::string reason;
    // If the 96 lists could not be allocated, no font is built and no diagnostic is printed. A
    // missing font leaves the lists allocated but empty.
    if (lists && !buildBitmapFontLists(lists.base(), "Arial", 20, reason))
        printDiagnostic("tovk: no font for the statistics overlay", reason);
}

void Statistics::update() {
    updateAt(clockMilliseconds());
}

void Statistics::updateAt(unsigned int now) {
    // The current frame is counted before the check, so it belongs to the window being measured.
    ++frameCount;
    const unsigned int elapsed = now - lastTime;
    // An interval of 0 falls back to 1000 ms. The rate is recomputed only once more time than the
    // window has passed, strictly. Example: 30 frames over 1500 ms gives 30 * 1000 / 1500 = 20
    // fps, and then the count restarts from this moment.
    const unsigned int window = updateInterval ? updateInterval : 1000;
    if (elapsed > window) {
        fps = static_cast<float>(frameCount) * 1000.0f / static_cast<float>(elapsed);
        lastTime = now;
        frameCount = 0;
    }
}

void Statistics::setWaitVSync(TOVK_VSYNC mode) {
    // TOVK_VSYNC_DEFAULT leaves the current swap interval untouched. LOCKED sets it to 1, and any
    // other mode sets it to 0.
    if (mode != TOVK_VSYNC_DEFAULT)
        setSwapInterval(mode == TOVK_VSYNC_LOCKED ? 1 : 0);
    waitVSync = mode;
}

std::vector<Statistics::Line> Statistics::lines() const {
    std::vector<Line> result;
    const char* vsync = waitVSync == TOVK_VSYNC_DEFAULT  ? ""
                        : waitVSync == TOVK_VSYNC_LOCKED ? "(v-sync locked)"
                                                         : "(v-sync free)";
    result.push_back({16, 32, format("FPS: %4.2f %s", static_cast<double>(fps), vsync)});

    int descriptionY = 72;
    // Each tovk query records TOVK_NO_BOUND_COMPOSITOR when nothing is bound. The compositor lines
    // are added only when the compositor is enabled, and the description then starts below them at
    // y = 152.
    if (tovkIsEnabled(TOVK_COMPOSITOR)) {
        static const char* const methods[] = {"RTT: FBO",     "RTT: READPIXEL",   "RTT: COPYSUBTEX",
                                              "RTT: PBUFFER", "RTT: PBUFFER_RTT", "RTT: FBO"};
        const int type = tovkGetBufferType();
        // A buffer type outside 0 to 5 shows "RTT: ?" rather than indexing past the table.
        const char* method = (type >= 0 && type <= 5) ? methods[type] : "RTT: ?";
        result.push_back({16, 52,
                          format("%s%s %ix%i", method, tovkIsFPBuffer() ? " (float)" : "", tovkGetBufferWidth(),
                                 tovkGetBufferHeight())});
        const unsigned int effect = tovkGetEffectMode();
        std::string effects = "Effect:";
        if (effect & TOVK_EFFECT_DISTORTION)
            effects += " DISTORTION";
        if (effect & TOVK_EFFECT_HDR)
            effects += " HDR";
        if (effect & TOVK_EFFECT_COLORMATRIX)
            effects += " COLORMATRIX";
        result.push_back({16, 72, effects});
        result.push_back({16, 92, format("exposure: %f", static_cast<double>(tovkGetExposure()))});
        result.push_back({16, 112, format("gamma: %f", static_cast<double>(tovkGetGamma()))});
        descriptionY = 152;
    }

    size_t start = 0;
    // Splits the description at each newline and drops empty pieces, so "a\n\nb" gives two lines,
    // 20 pixels apart. The loop runs while start is at most size(), so an empty description still
    // ends after one pass with no lines.
    while (start <= description.size()) {
        size_t end = description.find('\n', start);
        if (end == std::string::npos)
            end = description.size();
        if (end > start) {
            result.push_back({16, descriptionY, description.substr(start, end - start)});
            descriptionY += 20;
        }
        start = end + 1;
    }
    return result;
}

void Statistics::drawString(int x, int y, const char* text) {
    glRasterPos2i(x, y);
    glPushAttrib(GL_LIST_BIT);
    // The base is offset by 32, so character code c calls list base + c - 32, which is where
    // character c was compiled. Pushing GL_LIST_BIT restores the caller's list base afterwards.
    glListBase(font->lists->base() - 32);
    glCallLists(static_cast<GLsizei>(std::strlen(text)), GL_UNSIGNED_BYTE, text);
    glPopAttrib();
}

void Statistics::draw() {
    if (!shown || !*font->lists)
        return;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // The orthographic box spans the viewport origin to its width and height. The scale and
    // translate below map a point at y to height - y, so y counts pixels down from the top edge,
    // as Line positions expect.
    glOrtho(viewport[0], viewport[2], viewport[1], viewport[3], -1.0, 1.0);
    glScalef(1, -1, 1);
    glTranslatef(0, static_cast<float>(-viewport[3]), 0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    // Lighting, depth testing and texturing are disabled so the glyphs draw as plain white on top.
    // The attribute push restores the caller's colour and enables afterwards.
    glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
    for (const Line& line : lines())
        drawString(line.x, line.y, line.text.c_str());
    glPopAttrib();

    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

} // namespace tovk
