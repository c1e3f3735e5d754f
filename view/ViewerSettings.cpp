/*
 * Loads and saves the viewer's settings and its viewpoints as two INI files in one folder. Every
 * value passes through text: reading converts it as Qt converts a string, falls back to a default
 * when the key is missing and clamps it to the range of the control that edits it; writing turns
 * it back into text with the write overloads. load pushes each value into DomeRenderer or its
 * overlay group by group, and save reads the same getters and writes the same keys, apart from the
 * few that load only reads.
 */
#include "view/ViewerSettings.h"

#include "view/DomeRenderer.h"
#include "util/PathUtil.h"
#include "util/Settings.h"

#include <QColor>
#include <QLocale>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

using wexaUtil::Settings;

// The ranges of the option dialog's controls (and of the other editors of these values);
// a hand-edited or damaged file loads clamped to them.
constexpr double ViewOffsetAzimuthLimit = 180.0;
constexpr double ViewOffsetElevationLimit = 90.0;
constexpr int MinAzimuthResolution = 4, MaxAzimuthResolution = 360;
constexpr int MinElevationResolution = 1, MaxElevationResolution = 90;
constexpr double TiltLimit = 90.0;
constexpr double SafeAreaLimit = 90.0;
constexpr int MaskOffsetLimit = 180;
constexpr int MinMaskSize = 1, MaxMaskSize = 180;
constexpr int MinMeshResolution = 4, MaxMeshResolution = 1024;
constexpr int MaxExportSize = 16384;
constexpr int MinSlideDuration = 5, MaxSlideDuration = 300;
constexpr double MaxTransitionDuration = 3600.0;
// The zoom range of the view's right-button drag; positions stay well inside any scene.
constexpr double MinZoom = 5.0, MaxZoom = 120.0;
constexpr double PositionLimit = 1000.0, AngleLimit = 360.0;

// Both directions go through the local 8-bit encoding, the form in which Settings holds its text.
QString fromLocal(const std::string& s) {
    return QString::fromLocal8Bit(s.data(), static_cast<qsizetype>(s.size()));
}
std::string toLocal(const QString& s) {
    return s.toLocal8Bit().toStdString();
}

// --- Reading: values convert as Qt converts text (non-numbers become 0) ----------------

QString text(const Settings& s, const char* key, const QString& fallback) {
    // The fallback is handed to Settings as text, so a missing key converts exactly as a stored
    // default would.
    return fromLocal(s.value(key, toLocal(fallback)));
}

bool readBool(const Settings& s, const char* key, bool fallback) {
    // Qt reads a string as false only when it is empty, "0" or "false" in any case, so "no" or
    // "off" read as true.
    return QVariant(text(s, key, fallback ? QStringLiteral("true") : QStringLiteral("false"))).toBool();
}

// Text that is not a number converts to 0 and is then clamped like any value, so a garbled crop x
// reads as 0.
double readDouble(const Settings& s, const char* key, double fallback, double lo, double hi) {
    // Seventeen significant digits make the fallback's text convert back to the same double.
    const double v = QVariant(text(s, key, QString::number(fallback, 'g', 17))).toDouble();
    // A NaN result returns the fallback unclamped; infinities are clamped to lo or hi.
    if (std::isnan(v))
        return fallback;
    return std::clamp(v, lo, hi);
}

int readInt(const Settings& s, const char* key, int fallback, int lo, int hi) {
    // Read wide so that a huge number clamps instead of wrapping.
    const qlonglong v = QVariant(text(s, key, QString::number(fallback))).toLongLong();
    // e.g. "5000000000" clamps to hi instead of wrapping to a negative int.
    return static_cast<int>(std::clamp<qlonglong>(v, lo, hi));
}

// Alphas are stored on 0..255 and held on 0..1.
float readAlpha(const Settings& s, const char* key, double fallback255) {
    // e.g. 128 becomes 128 / 255, about 0.502, and 300 clamps to 255 and gives 1.
    return static_cast<float>(readDouble(s, key, fallback255, 0.0, 255.0) / 255.0);
}

struct Rgb {
    float r, g, b;
};

// A colour name ("#rrggbb"); components divided by 255. A text that names no colour reads
// as black, as an invalid colour converts.
Rgb readColor(const Settings& s, const char* key, const char* fallback) {
    // e.g. "#ffff00" gives 1, 1, 0.
    const QColor c(text(s, key, QString::fromLatin1(fallback)));
    if (!c.isValid())
        return {0.0f, 0.0f, 0.0f};
    return {c.red() / 255.0f, c.green() / 255.0f, c.blue() / 255.0f};
}

// --- Writing ---------------------------------------------------------------------------

QString numberText(double v) {
    // The shortest text that converts back to the same double.
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// The overloads pick the text form by the argument's type, so callers cast to double or int to
// choose between a decimal number and an integer.
void write(Settings& s, const char* key, const QString& value) {
    s.setValue(key, toLocal(value));
}
void write(Settings& s, const char* key, double value) {
    write(s, key, numberText(value));
}
void write(Settings& s, const char* key, int value) {
    write(s, key, QString::number(value));
}
void write(Settings& s, const char* key, bool value) {
    write(s, key, value ? QStringLiteral("true") : QStringLiteral("false"));
}

// Each component × 255, truncated toward zero.
int component255(float v) {
    if (std::isnan(v))
        return 0;
    // e.g. 0.5 gives 127.5, truncated to 127; values below 0 or above 1 clamp to 0 or 255.
    return std::clamp(static_cast<int>(v * 255.0f), 0, 255);
}
void writeColor(Settings& s, const char* key, float r, float g, float b) {
    // QColor::name gives lower-case "#rrggbb", the form readColor reads back.
    write(s, key, QColor(component255(r), component255(g), component255(b)).name());
}
void writeAlpha(Settings& s, const char* key, float a) {
    // Written as a whole number on 0..255; readAlpha divides it back by 255.
    write(s, key, component255(a));
}

// Indexed by RenderMode's integer value; the null slot names no mode, so viewText never writes it
// and parseViewText never returns it.
const char* const ViewTexts[] = {"Camera", "Sliced", nullptr, "DomeMaster", "Panorama"};
// Indexed by CubeFace's integer value.
const char* const CubeTexts[] = {"CubeFront", "CubeBack", "CubeLeft", "CubeRight", "CubeTop", "CubeBottom"};

} // namespace

std::string ViewerSettings::defaultFolder() {
    const std::string folder = userDataFolder() + "VarnelViewer/";
    makePath(folder);
    return folder;
}

// folder is joined without a separator, so it must end with one, as defaultFolder's does.
std::string ViewerSettings::settingsFilePath(const std::string& folder) {
    return folder + "varnelviewer.ini";
}

std::string ViewerSettings::viewpointsFilePath(const std::string& folder) {
    return folder + "varnelviewer_view.ini";
}

std::string ViewerSettings::viewText(RenderMode mode, CubeFace face) {
    if (mode == RenderMode::CubeFace) {
        const int f = static_cast<int>(face);
        // A face outside 0..5 falls back to CubeFront.
        return CubeTexts[f >= 0 && f < 6 ? f : 0];
    }
    const int m = static_cast<int>(mode);
    // A mode outside 0..4 or at the null slot gives Camera.
    return m >= 0 && m < 5 && ViewTexts[m] ? ViewTexts[m] : "Camera";
}

std::optional<ViewerSettings::ViewChoice> ViewerSettings::parseViewText(const std::string& text) {
    // Mode names are tried before face names; a mode choice carries Front as a face it does not
    // use. Text matching nothing gives nullopt, and load then keeps the renderer's mode.
    for (int m = 0; m < 5; ++m) {
        if (ViewTexts[m] && text == ViewTexts[m])
            return ViewChoice{static_cast<RenderMode>(m), CubeFace::Front};
    }
    for (int f = 0; f < 6; ++f) {
        if (text == CubeTexts[f])
            return ViewChoice{RenderMode::CubeFace, static_cast<CubeFace>(f)};
    }
    return std::nullopt;
}

void ViewerSettings::load(DomeRenderer& renderer, const std::string& folder) {
    DomeOverlay& overlay = renderer.overlay();
    {
        // This block closes the settings file's object before the viewpoints file is opened.
        Settings s(settingsFilePath(folder));

        s.beginGroup("View");
        renderer.setViewOffsetAzimuth(static_cast<float>(
            readDouble(s, "viewOffsetAzimuth", 0.0, -ViewOffsetAzimuthLimit, ViewOffsetAzimuthLimit)));
        renderer.setViewOffsetElevation(static_cast<float>(
            readDouble(s, "viewOffsetElevation", 0.0, -ViewOffsetElevationLimit, ViewOffsetElevationLimit)));
        s.endGroup();

        s.beginGroup("Screen");
        overlay.setScreenVisible(readBool(s, "visible", true));
        overlay.setWorldVisible(readBool(s, "worldVisible", true));
        overlay.setHorizonVisible(readBool(s, "horizonVisible", true));
        // e.g. a stored 1000 loads as 360 and a stored 2 as 4.
        overlay.setAzimuthResolution(readInt(s, "azimuthResolution", 36, MinAzimuthResolution, MaxAzimuthResolution));
        overlay.setElevationResolution(
            readInt(s, "elevationResolution", 9, MinElevationResolution, MaxElevationResolution));
        overlay.setTiltAngle(static_cast<float>(readDouble(s, "tiltAngle", 0.0, -TiltLimit, TiltLimit)));
        const Rgb screen = readColor(s, "color", "#ffffff");
        overlay.setScreenColor(screen.r, screen.g, screen.b);
        overlay.setScreenAlpha(readAlpha(s, "alpha", 255.0));
        const Rgb world = readColor(s, "worldColor", "#ff0000");
        overlay.setWorldColor(world.r, world.g, world.b);
        overlay.setWorldAlpha(readAlpha(s, "worldAlpha", 128.0));
        s.endGroup();

        s.beginGroup("SafeArea");
        overlay.setSafeAreaVisible(readBool(s, "visible", true));
        // Sizes share the ±90 range of the offsets, so a negative width or height loads as stored.
        overlay.setSafeAreaWidth(static_cast<float>(readDouble(s, "width", 60.0, -SafeAreaLimit, SafeAreaLimit)));
        overlay.setSafeAreaHeight(static_cast<float>(readDouble(s, "height", 60.0, -SafeAreaLimit, SafeAreaLimit)));
        overlay.setSafeAreaAzimuth(static_cast<float>(readDouble(s, "azimuth", 0.0, -SafeAreaLimit, SafeAreaLimit)));
        overlay.setSafeAreaElevation(
            static_cast<float>(readDouble(s, "elevation", 45.0, -SafeAreaLimit, SafeAreaLimit)));
        const Rgb safe = readColor(s, "color", "#ffff00");
        overlay.setSafeAreaColor(safe.r, safe.g, safe.b);
        overlay.setSafeAreaAlpha(readAlpha(s, "alpha", 128.0));
        s.endGroup();

        s.beginGroup("Mask");
        overlay.setMaskVisible(readBool(s, "visible", false));
        // Sizes below 1 clamp to 1, so a mask never loads with zero width or height.
        overlay.setMaskWidth(readInt(s, "width", 2, MinMaskSize, MaxMaskSize));
        overlay.setMaskHeight(readInt(s, "height", 2, MinMaskSize, MaxMaskSize));
        overlay.setMaskAzimuth(readInt(s, "azimuth", 0, -MaskOffsetLimit, MaskOffsetLimit));
        overlay.setMaskElevation(readInt(s, "elevation", 0, -MaskOffsetLimit, MaskOffsetLimit));
        s.endGroup();

        s.beginGroup("DomeMasterCrop");
        double x = readDouble(s, "x", 0.0, 0.0, 1.0);
        double y = readDouble(s, "y", 0.0, 0.0, 1.0);
        // Width and height are clamped so the rectangle stays inside the picture: with x = 0.25 a
        // stored width of 1 reads as 0.75.
        double w = readDouble(s, "width", 1.0, 0.0, 1.0 - x);
        double h = readDouble(s, "height", 1.0, 0.0, 1.0 - y);
        // e.g. x = 1 forces a width of 0, which resets to the whole picture.
        if (w <= 0.0 || h <= 0.0) {
            // An empty rectangle would leave nothing to show: no crop instead.
            x = y = 0.0;
            w = h = 1.0;
        }
        renderer.setDomeMasterCrop(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                                   static_cast<float>(h));
        s.endGroup();

        // The background's alpha comes from "bgAlpha"; it must be set before the colour, which
        // copies the whole colour to the overlay.
        renderer.setBackgroundAlpha(readAlpha(s, "bgAlpha", 255.0));
        const Rgb bg = readColor(s, "bgColor", "#000000");
        renderer.setBackgroundColor(bg.r, bg.g, bg.b);
        renderer.setShowInfo(readBool(s, "showInfo", true));
        renderer.setDecoderType(toLocal(text(s, "decoderType", QStringLiteral("FFMpeg"))));
        renderer.setDataDirectory(toLocal(text(s, "dataDir", QString())));
        renderer.setMeshResolution(readInt(s, "domeMasterResolution", 256, MinMeshResolution, MaxMeshResolution));
        // Unknown text leaves the renderer's mode as it was; the face is set only for the
        // cube-face view.
        if (const auto view = parseViewText(toLocal(text(s, "view", QStringLiteral("DomeMaster"))))) {
            renderer.setRenderMode(view->mode);
            if (view->mode == RenderMode::CubeFace)
                renderer.setCubeFace(view->face);
        }

        s.beginGroup("ImageOption");
        ImageOption& image = renderer.imageOption();
        // Export sizes run from 1 to 16384 pixels each way.
        image.width = readInt(s, "width", 512, 1, MaxExportSize);
        image.height = readInt(s, "height", 512, 1, MaxExportSize);
        image.withAlpha = readBool(s, "withAlpha", false);
        s.endGroup();

        s.beginGroup("MovieOption");
        MovieOption& movie = renderer.movieOption();
        movie.width = readInt(s, "width", 512, 1, MaxExportSize);
        movie.height = readInt(s, "height", 512, 1, MaxExportSize);
        movie.withAlpha = readBool(s, "withAlpha", false);
        movie.encoder = toLocal(text(s, "encoder", QString()));
        movie.format = toLocal(text(s, "format", QString()));
        movie.videoCodec = toLocal(text(s, "videoCodec", QString()));
        // Both frame-rate terms and the bit rate are at least 1, so none of them ever loads as
        // zero.
        movie.frameRateDen = readInt(s, "frameRateDen", 30, 1, INT_MAX);
        movie.frameRateNum = readInt(s, "frameRateNum", 1, 1, INT_MAX);
        movie.bitRate = readInt(s, "bitRate", 4000000, 1, INT_MAX);
        movie.showOption = readBool(s, "showOption", true);
        s.endGroup();

        s.beginGroup("Transition");
        renderer.setTransitionEnabled(readBool(s, "enabled", false));
        // A negative duration loads as 0.
        renderer.setTransitionDuration(readDouble(s, "duration", 3.0, 0.0, MaxTransitionDuration));
        s.endGroup();

        s.beginGroup("SlideShow");
        renderer.setSlideDuration(readInt(s, "duration", 30, MinSlideDuration, MaxSlideDuration));
        s.endGroup();
    }

    Settings v(viewpointsFilePath(folder));
    // Groups are numbered from 1, so Viewpoint1 holds index 0. A missing group reads as the origin
    // with zero angles and a zoom of 60.
    for (int i = 0; i < DomeRenderer::ViewpointCount; ++i) {
        v.beginGroup(toLocal(QStringLiteral("Viewpoint%1").arg(i + 1)));
        Viewpoint p;
        p.x = static_cast<float>(readDouble(v, "posX", 0.0, -PositionLimit, PositionLimit));
        p.y = static_cast<float>(readDouble(v, "posY", 0.0, -PositionLimit, PositionLimit));
        p.z = static_cast<float>(readDouble(v, "posZ", 0.0, -PositionLimit, PositionLimit));
        p.angleX = static_cast<float>(readDouble(v, "angleX", 0.0, -AngleLimit, AngleLimit));
        p.angleY = static_cast<float>(readDouble(v, "angleY", 0.0, -AngleLimit, AngleLimit));
        // e.g. a stored zoom of 200 loads as 120.
        p.zoom = static_cast<float>(readDouble(v, "zoom", 60.0, MinZoom, MaxZoom));
        renderer.setViewpoint(i, p);
        v.endGroup();
    }
}

bool ViewerSettings::save(const DomeRenderer& renderer, const std::string& folder) {
    const DomeOverlay& overlay = renderer.overlay();
    bool ok = true;
    {
        Settings s(settingsFilePath(folder));

        s.beginGroup("View");
        // Cast to double so the float is written through the shortest-number form.
        write(s, "viewOffsetAzimuth", static_cast<double>(renderer.viewOffsetAzimuth()));
        write(s, "viewOffsetElevation", static_cast<double>(renderer.viewOffsetElevation()));
        s.endGroup();

        s.beginGroup("Screen");
        write(s, "visible", overlay.screenVisible());
        write(s, "worldVisible", overlay.worldVisible());
        write(s, "horizonVisible", overlay.horizonVisible());
        write(s, "azimuthResolution", overlay.azimuthResolution());
        write(s, "elevationResolution", overlay.elevationResolution());
        write(s, "tiltAngle", static_cast<double>(overlay.tiltAngle()));
        const DomeOverlay::Color& screen = overlay.screenColor();
        writeColor(s, "color", screen[0], screen[1], screen[2]);
        // The alpha is the colour's fourth component.
        writeAlpha(s, "alpha", screen[3]);
        const DomeOverlay::Color& world = overlay.worldColor();
        writeColor(s, "worldColor", world[0], world[1], world[2]);
        writeAlpha(s, "worldAlpha", world[3]);
        s.endGroup();

        s.beginGroup("SafeArea");
        write(s, "visible", overlay.safeAreaVisible());
        write(s, "width", static_cast<double>(overlay.safeAreaWidth()));
        write(s, "height", static_cast<double>(overlay.safeAreaHeight()));
        write(s, "azimuth", static_cast<double>(overlay.safeAreaAzimuth()));
        write(s, "elevation", static_cast<double>(overlay.safeAreaElevation()));
        const DomeOverlay::Color& safe = overlay.safeAreaColor();
        writeColor(s, "color", safe[0], safe[1], safe[2]);
        writeAlpha(s, "alpha", safe[3]);
        s.endGroup();

        s.beginGroup("Mask");
        write(s, "visible", overlay.maskVisible());
        // Cast to int so the mask values are written as integers, as load reads them.
        write(s, "width", static_cast<int>(overlay.maskWidth()));
        write(s, "height", static_cast<int>(overlay.maskHeight()));
        write(s, "azimuth", static_cast<int>(overlay.maskAzimuth()));
        write(s, "elevation", static_cast<int>(overlay.maskElevation()));
        s.endGroup();

        s.beginGroup("DomeMasterCrop");
        float x = 0, y = 0, w = 1, h = 1;
        renderer.getDomeMasterCrop(x, y, w, h);
        write(s, "x", static_cast<double>(x));
        write(s, "y", static_cast<double>(y));
        write(s, "width", static_cast<double>(w));
        write(s, "height", static_cast<double>(h));
        s.endGroup();

        float r = 0, g = 0, b = 0;
        renderer.getBackgroundColor(r, g, b);
        // Each component is truncated by component255, e.g. 0.5 is written as 127 and reads back
        // as 127 / 255.
        writeColor(s, "bgColor", r, g, b);
        // × 255 as a number, not truncated.
        write(s, "bgAlpha", static_cast<double>(renderer.backgroundAlpha()) * 255.0);
        write(s, "showInfo", renderer.showInfo());
        write(s, "decoderType", fromLocal(renderer.decoderType()));
        write(s, "dataDir", fromLocal(renderer.dataDirectory()));
        // viewText's names are plain ASCII, so the Latin-1 conversion keeps them unchanged.
        write(s, "view", QString::fromLatin1(viewText(renderer.renderMode(), renderer.cubeFace()).c_str()));
        // "domeMasterResolution", ImageOption and MovieOption are not written: they keep
        // whatever the file holds.

        s.beginGroup("Transition");
        write(s, "enabled", renderer.transitionEnabled());
        write(s, "duration", renderer.transitionDuration());
        s.endGroup();

        s.beginGroup("SlideShow");
        write(s, "duration", renderer.slideDuration());
        s.endGroup();

        // sync comes before && so it runs even when ok is already false.
        ok = s.sync() && ok;
    }

    Settings v(viewpointsFilePath(folder));
    for (int i = 0; i < DomeRenderer::ViewpointCount; ++i) {
        v.beginGroup(toLocal(QStringLiteral("Viewpoint%1").arg(i + 1)));
        const Viewpoint& p = renderer.viewpoint(i);
        write(v, "posX", static_cast<double>(p.x));
        write(v, "posY", static_cast<double>(p.y));
        write(v, "posZ", static_cast<double>(p.z));
        write(v, "angleX", static_cast<double>(p.angleX));
        write(v, "angleY", static_cast<double>(p.angleY));
        write(v, "zoom", static_cast<double>(p.zoom));
        v.endGroup();
    }
    // The viewpoints file is synced whether or not the first one failed; a failure of either makes
    // save return false.
    return v.sync() && ok;
}
