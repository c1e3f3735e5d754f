// tovk::Statistics: measures the frame rate and draws a small text overlay in the top-left
// corner: frames per second and v-sync mode, the bound compositor's method, buffer size,
// effects, exposure and gamma, and free description lines from the host.
#ifndef TOVK_STATISTICS_H
#define TOVK_STATISTICS_H

#include "tovk/TovkExport.h"
#include "tovk/tovk.h"

#include <memory>
#include <string>
#include <vector>

namespace tovk {

class TOVK_API Statistics {
public:
    // One line of the overlay: its text and pixel position from the top-left corner.
    struct Line {
        int x;
        int y;
        std::string text;
    };

    Statistics();
    virtual ~Statistics();
    Statistics(const Statistics&) = delete;
    Statistics& operator=(const Statistics&) = delete;

    virtual void init();
    virtual void update();
    virtual void draw();

    // update() with an explicit millisecond clock reading.
    void updateAt(unsigned int nowMilliseconds);
    // The lines draw() shows for the compositor bound now.
    std::vector<Line> lines() const;

    void show() { shown = true; }
    void hide() { shown = false; }
    bool isShown() const { return shown; }
    void setUpdateInterval(unsigned int ms) { updateInterval = ms; }
    unsigned int getUpdateInterval() const { return updateInterval; }
    void setDescription(const char* text) { description = text ? text : ""; }
    const char* getDescription() const { return description.c_str(); }
    void setWaitVSync(TOVK_VSYNC mode);
    TOVK_VSYNC getWaitVSync() const { return waitVSync; }
    float getFPS() const { return fps; }

protected:
    void drawString(int x, int y, const char* text);

private:
    // The 96 display lists of the overlay's font, characters 32 to 127 (defined with the
    // implementation).
    struct FontLists;
    std::unique_ptr<FontLists> font;
    bool shown = true;
    unsigned int timerPeriod = 0;
    int frameCount = 0;
    unsigned int lastTime = 0;
    float fps = 0.0f;
    unsigned int updateInterval = 1000;
    std::string description;
    TOVK_VSYNC waitVSync = TOVK_VSYNC_DEFAULT;
};

} // namespace tovk

#endif
