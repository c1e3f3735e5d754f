/*
 * Runs one conversion in three stages. The first checks what needs no decoding: the input file,
 * the output kind, the codec options and the target folder. The second loads the input into a
 * DomeRenderer and works out the frame count, the range and the movie encoder. The third is the
 * frame loop: each frame is drawn off-screen by renderFrame into one shared picture and handed to
 * an OffscreenFrameWriter, which writes files or feeds the encoder. finish then drains the writer
 * and closes the encoder. Every failure sets error_ and returns false at once.
 */
#include "app/convert/LayoutConverter.h"

#include "app/convert/OutputNames.h"
#include "animation/Player.h"
#include "media/MovieEncoder.h"
#include "util/EnvironmentConfig.h"
#include "view/DomeRenderer.h"
#include "view/OffscreenFrameWriter.h"
#include "view/OffscreenImageFile.h"
#include "view/OffscreenRender.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include <unistd.h>

namespace wexaConvert {

namespace {

bool isMovieKind(wexaMedia::SourceKind kind) {
    using wexaMedia::SourceKind;
    return kind == SourceKind::CubicMovie || kind == SourceKind::DomeMasterMovie || kind == SourceKind::PanoramaMovie ||
           kind == SourceKind::EquirectMovie;
}

// The renderer as the converter needs it, whatever the user's viewer settings say: the
// frame-stepping decoder, no fade, a black background, the camera at the centre.
void prepareRenderer(DomeRenderer& renderer, const ConvertOptions& options) {
    renderer.setDecoderType("FFMpegStep");
    renderer.setTransitionEnabled(false);
    renderer.setBackgroundAlpha(0.0f);
    renderer.setBackgroundColor(0.0f, 0.0f, 0.0f);
    renderer.setPerPixelSky(true);
    renderer.setDomeMasterCrop(0.0f, 0.0f, 1.0f, 1.0f);
    renderer.setCameraPosition(0.0f, 0.0f, 0.000001f);
    renderer.setCameraAngles(0.0f, 0.0f, options.fov);
    renderer.overlay().setTiltAngle(options.tilt);
    renderer.setViewOffsetAzimuth(options.offsetAzimuth);
    renderer.setViewOffsetElevation(options.offsetElevation);
}

std::string folderOf(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

} // namespace

// The keyword tests run in a fixed order, so a name that matches both the cube-face and the
// dome-master keywords is read as a cube map.
wexaMedia::SkyLayout layoutOfName(const std::string& name) {
    const EnvironmentConfig& config = EnvironmentConfig::instance();
    if (config.isCubeFaceName(name))
        return wexaMedia::SkyLayout::CubeMap;
    if (config.isDomeMasterName(name))
        return wexaMedia::SkyLayout::DomeMaster;
    if (config.isPanoramaName(name))
        return wexaMedia::SkyLayout::Panorama;
    return wexaMedia::SkyLayout::DomeMaster;
}

bool LayoutConverter::run(const Progress& progress) {
    error_.clear();
    const ConvertOptions& o = options_;

    // Everything that can be told before the first frame is told before it.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(o.input, ec)) {
        error_ = "cannot read " + o.input + ": " +
                 (std::filesystem::exists(o.input, ec) ? "it is not a file" : "no such file");
        return false;
    }
    // A name of an image format writes pictures; any other name a movie.
    const bool movieOutput = !isWritableImageName(o.output);
    if (!movieOutput && (!o.codec.empty() || o.bitRate != 0)) {
        error_ = "--codec and --bitrate are for movie output; " + o.output + " is an image";
        return false;
    }
    if (movieOutput && o.to == OutputLayout::CubeMap) {
        error_ = "a cube map is six pictures a frame: write it as images (for example sky#0001.png), not as the "
                 "movie " +
                 o.output;
        return false;
    }
    const std::string folder = folderOf(o.output);
    // The folder must exist and be writable by this process; for "out.mp4" with no folder part,
    // folderOf gives ".".
    if (!std::filesystem::is_directory(folder, ec) || access(folder.c_str(), W_OK) != 0) {
        error_ = "cannot write into " + folder + ": " +
                 (std::filesystem::is_directory(folder, ec) ? "permission denied" : "no such folder");
        return false;
    }

    DomeRenderer renderer;
    prepareRenderer(renderer, o);
    const wexaMedia::SkyLayout from = o.from ? *o.from : layoutOfName(o.input);
    if (!renderer.load(from, o.input)) {
        error_ = "cannot open " + o.input + ": " + renderer.loadStatus().message();
        return false;
    }
    renderer.setLoop(false);
    wexaAnimation::Player* player = renderer.sky().player();
    // A still has no player, so it counts as one frame; a player on a source that is not a movie
    // is a numbered sequence.
    const bool movie = isMovieKind(renderer.sourceKind()) && player;
    const bool sequence = !movie && player;
    int count = 1;
    if (sequence)
        count = player->getFrameLength();
    else if (movie)
        count = player->getFrameLength(); // an estimate from the container; the decoder decides
    // Checked only for sequences and stills, whose count is exact. A movie's count is an estimate,
    // so a start past its end shows up only when no frame is decoded.
    if (!movie && o.firstFrame >= count) {
        error_ = o.input + " has " + std::to_string(count) + (count == 1 ? " frame" : " frames") + ": --frames " +
                 std::to_string(o.firstFrame) + "- starts after its end";
        return false;
    }
    // A 100-frame sequence with --frames 90-200 gives last 99 and total 10. A movie estimated at
    // 300 frames with --frames 10- gives a total of 290, which is used only for progress.
    int last = o.lastFrame < 0 ? count - 1 : o.lastFrame;
    if (!movie)
        last = std::min(last, count - 1);
    const int total = movie && o.lastFrame < 0 ? std::max(count - o.firstFrame, 0) : last - o.firstFrame + 1;
    const OutputNames names(o.output);
    // One unnumbered image file can hold a single frame; a movie input counts as many frames even
    // when its estimate is one.
    if (!movieOutput && !names.numbered() && (movie || total > 1)) {
        error_ = o.output + " names one file, but " + std::to_string(total) +
                 " frames are to be written: number it like a sequence (for example out#0001.png)";
        return false;
    }
    // Paused so that frames are chosen only by setFrame below, not by playback.
    if (sequence)
        player->pause();

    // A movie is written at the input's own rate (a still or a sequence at the play head's).
    wexaMedia::MovieEncoder encoder;
    if (movieOutput) {
        double rate = player ? player->getFrameRate() : 30.0;
        // The rate is frames over seconds, rounded when it lies within 0.02 of a whole number.
        // 7200 frames in 240.1 s gives 29.99 and becomes 30, while 29.97 stays as it is.
        if (movie && player->getDuration() > 0.0 && player->getFrameLength() > 0) {
            rate = player->getFrameLength() / player->getDuration();
            if (std::abs(rate - std::round(rate)) < 0.02)
                rate = std::round(rate);
        }
        wexaMedia::MovieEncoderSettings settings;
        settings.codec = o.codec;
        settings.bitRate = o.bitRate;
        if (o.qualityGiven)
            settings.qualityPercent = o.quality;
        settings.withAlpha = o.withAlpha;
        if (!encoder.open(o.output, o.width, o.height, rate > 0.0 ? rate : 30.0, settings)) {
            error_ = encoder.error();
            return false;
        }
    }

    OffscreenRender offscreen;
    OffscreenPicture picture;
    const EnvironmentConfig& config = EnvironmentConfig::instance();
    // Compressed and written on a thread of its own while the next frame is drawn; made after
    // the encoder, so that it is gone before the encoder is.
    OffscreenFrameWriter writer(movieOutput ? &encoder : nullptr, o.quality);
    auto write = [&](const std::string& path) {
        if (writer.write(picture, path))
            return true;
        error_ = writer.error();
        return false;
    };
    // Draws frame index into picture and writes it under the index-th output name; for a cube map
    // that means six draws and six files a frame, each named by faceOutputName.
    auto renderFrame = [&](int index) {
        const std::string name = names.name(index);
        switch (o.to) {
        case OutputLayout::CubeMap:
            renderer.setRenderMode(RenderMode::CubeFace);
            for (int face = 0; face < 6; ++face) {
                renderer.setCubeFace(static_cast<CubeFace>(face));
                if (!offscreen.render(renderer, o.width, o.height, o.withAlpha, picture)) {
                    error_ = offscreen.error();
                    return false;
                }
                if (!write(faceOutputName(name, face, config)))
                    return false;
            }
            return true;
        case OutputLayout::DomeMaster:
        case OutputLayout::Camera:
            renderer.setRenderMode(o.to == OutputLayout::Camera ? RenderMode::Camera : RenderMode::DomeMaster);
            if (!offscreen.render(renderer, o.width, o.height, o.withAlpha, picture)) {
                error_ = offscreen.error();
                return false;
            }
            return write(name);
        case OutputLayout::Equirect:
        case OutputLayout::Panorama: {
            const bool band = o.to == OutputLayout::Panorama;
            if (!offscreen.renderUnwrapped(renderer, o.width, o.height, o.withAlpha, band ? 45.0 : 90.0,
                                           band ? 0.0 : -90.0, picture)) {
                error_ = offscreen.error();
                return false;
            }
            return write(name);
        }
        }
        return false;
    };

    int done = 0;
    if (movie) {
        // The frame-stepping decoder hands over one picture per step, in order, until the end.
        for (int frame = 0; frame <= last || o.lastFrame < 0; ++frame) {
            player->nextFrame();
            // A step that leaves the player not playing ends the loop, as the end of the input.
            if (!player->isPlaying())
                break;
            if (frame < o.firstFrame)
                continue;
            // Brings the newly stepped picture into the renderer before it is drawn.
            renderer.update();
            if (!renderFrame(done))
                return false;
            ++done;
            if (progress)
                progress(done, std::max(total, done));
        }
        if (done == 0) {
            error_ = o.input + ": no picture could be decoded" +
                     (o.firstFrame > 0 ? " at or after frame " + std::to_string(o.firstFrame) : std::string());
            return false;
        }
        return finish(writer, encoder, movieOutput);
    }
    // For a still the loop runs once with no player to move, drawing the loaded picture.
    for (int frame = o.firstFrame; frame <= last; ++frame) {
        if (sequence) {
            // Each sequence frame is selected directly, and the renderer is updated before
            // drawing.
            player->setFrame(frame);
            renderer.update();
        }
        if (!renderFrame(done))
            return false;
        ++done;
        if (progress)
            progress(done, total);
    }
    return finish(writer, encoder, movieOutput);
}

// The writer is finished first because it may still hold pictures meant for the encoder; only then
// is the movie completed.
bool LayoutConverter::finish(OffscreenFrameWriter& writer, wexaMedia::MovieEncoder& encoder, bool movieOutput) {
    if (!writer.finish()) {
        error_ = writer.error();
        return false;
    }
    if (!movieOutput)
        return true;
    if (encoder.finish())
        return true;
    error_ = encoder.error();
    return false;
}

} // namespace wexaConvert
