// varnel-convert as a user runs it: the real program on stills, sequences and movies made by
// the test (movies with the ffmpeg tool), its outputs read back; and its argument and file
// errors, each with a message and a non-zero exit and nothing written.
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"
#include "tests/support/TempHome.h"

#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using Rgb = std::array<std::uint8_t, 3>;
constexpr Rgb Red{255, 0, 0};
constexpr Rgb Green{0, 255, 0};
constexpr Rgb Blue{0, 0, 255};
constexpr Rgb Black{0, 0, 0};

struct Result {
    int exitCode = -1;
    std::string output; // standard error and output together
};

// The picture read back: RGB bytes, rows top first.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    Rgb at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

bool readPicture(const std::string& path, Picture& picture) {
    auto in = OIIO::ImageInput::open(path);
    if (!in)
        return false;
    picture.width = in->spec().width;
    picture.height = in->spec().height;
    picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
    return in->read_image(0, 0, 0, 3, OIIO::TypeDesc::UINT8, picture.rgb.data());
}

bool near(const Rgb& a, const Rgb& b, int tolerance = 40) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tolerance)
            return false;
    return true;
}

std::string describe(const Rgb& c) {
    return std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]);
}

void writeRgb(const std::string& path, int width, int height, const std::function<Rgb(int, int)>& colour) {
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgb c = colour(x, y);
            bytes.insert(bytes.end(), c.begin(), c.end());
        }
    auto out = OIIO::ImageOutput::create(path);
    ASSERT_TRUE(out);
    ASSERT_TRUE(out->open(path, OIIO::ImageSpec(width, height, 3, OIIO::TypeDesc::UINT8)));
    ASSERT_TRUE(out->write_image(OIIO::TypeDesc::UINT8, bytes.data()));
    out->close();
}

// An equirect whose upper quarter (above 45 degrees) is `top`, the band from 45 down to the
// horizon green and everything below blue.
void writeBandedEquirect(const std::string& path, const Rgb& top) {
    writeRgb(path, 128, 64, [top](int, int y) { return y < 16 ? top : y < 32 ? Green : Blue; });
}

class VarnelConvert : public ::testing::Test {
protected:
    Result run(const std::string& arguments) const {
        const ToolRun tool = runTool("cd " + shellQuote(dir.path()) + " && " + shellQuote(VARNEL_CONVERT_BINARY) + " " +
                                         arguments + " 2>&1",
                                     dir.path());
        return Result{tool.exitCode, tool.out + tool.err};
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir.file(name)); }
    // The files of the folder whose names start with prefix.
    int countFiles(const std::string& prefix) const {
        int n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().filename().string().rfind(prefix, 0) == 0)
                ++n;
        return n;
    }
    Picture picture(const std::string& name) const {
        Picture p;
        EXPECT_TRUE(readPicture(dir.file(name), p)) << name;
        return p;
    }

    varnelTest::TempHome home;
    varnelTest::TempDir dir{"varnel-convert"};
};

TEST_F(VarnelConvert, StillsConvertToEveryLayout) {
    writeBandedEquirect(dir.file("sky.png"), Red);
    struct Case {
        const char* to;
        const char* size;
        const char* output;
        int width, height;
        // Samples: column, row, colour.
        std::vector<std::pair<std::pair<int, int>, Rgb>> samples;
    };
    const Case cases[] = {
        {"domemaster", "128x128", "dm.png", 128, 128, {{{64, 64}, Red}, {{64, 122}, Green}, {{2, 2}, Black}}},
        {"equirect", "200x100", "eq.png", 200, 100, {{{100, 10}, Red}, {{100, 40}, Green}, {{100, 90}, Blue}}},
        // The horizon band: 45 degrees down to the horizon, all green.
        {"panorama", "256x64", "pano.png", 256, 64, {{{10, 2}, Green}, {{128, 32}, Green}, {{250, 61}, Green}}},
        // The dome is a hemisphere: below the horizon the background shows.
        {"camera", "160x90", "cam.jpg", 160, 90, {{{80, 20}, Green}, {{80, 80}, Black}}},
    };
    for (const Case& c : cases) {
        const Result r =
            run(std::string("sky.png ") + c.output + " --from equirect --to " + c.to + " --size " + c.size);
        ASSERT_EQ(r.exitCode, 0) << c.to << ": " << r.output;
        const Picture p = picture(c.output);
        ASSERT_EQ(p.width, c.width) << c.to;
        ASSERT_EQ(p.height, c.height) << c.to;
        for (const auto& s : c.samples) {
            const Rgb got = p.at(s.first.first, s.first.second);
            EXPECT_TRUE(near(got, s.second))
                << c.to << " at " << s.first.first << "," << s.first.second << ": " << describe(got);
        }
    }

    // A cube map: six faces named with the face keywords; the top face is the zenith's colour.
    Result r = run("sky.png cube.png --from equirect --to cubemap --size 64x64");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    for (const char* face : {"front", "back", "left", "right", "top", "bottom"})
        EXPECT_TRUE(exists(std::string("cube@") + face + ".png")) << face;
    EXPECT_TRUE(near(picture("cube@top.png").at(32, 32), Red));
    EXPECT_TRUE(near(picture("cube@front.png").at(32, 16), Green));
    EXPECT_TRUE(near(picture("cube@front.png").at(32, 48), Black));

    // The dome master back to an equirect: the upper hemisphere returns, the lower is black.
    r = run("dm.png back.png --to equirect --size 128x64");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const Picture back = picture("back.png");
    EXPECT_TRUE(near(back.at(64, 8), Red)) << describe(back.at(64, 8));
    EXPECT_TRUE(near(back.at(64, 24), Green)) << describe(back.at(64, 24));
    EXPECT_TRUE(near(back.at(64, 50), Black)) << describe(back.at(64, 50));
}

TEST_F(VarnelConvert, SequencesAndMoviesBecomeNumberedSequences) {
    // Three frames of a sequence, each with its own zenith colour.
    const Rgb colours[] = {Red, Green, Blue};
    for (int i = 0; i < 3; ++i)
        writeBandedEquirect(dir.file("seq#000" + std::to_string(i + 1) + ".png"), colours[i]);
    Result r = run("'seq#0002.png' 'dm#0001.png' --from equirect --to domemaster --size 64x64");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(countFiles("dm#"), 3);
    for (int i = 0; i < 3; ++i) {
        const Rgb got = picture("dm#000" + std::to_string(i + 1) + ".png").at(32, 32);
        EXPECT_TRUE(near(got, colours[i])) << "frame " << i << ": " << describe(got);
    }
    // A range, numbered from the output's own number.
    r = run("'seq#0001.png' 'part#0010.png' --from equirect --to domemaster --size 64x64 --frames 1-2");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(countFiles("part#"), 2);
    EXPECT_TRUE(near(picture("part#0010.png").at(32, 32), Green));
    EXPECT_TRUE(near(picture("part#0011.png").at(32, 32), Blue));

    // A movie of 12 frames, stepped frame by frame.
    const std::string make = "ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=128x64:rate=12 -frames:v 12 "
                             "-pix_fmt yuv420p " +
                             shellQuote(dir.file("movie.mp4"));
    ASSERT_EQ(std::system(make.c_str()), 0);
    r = run("movie.mp4 'mv#0001.jpg' --from equirect --to domemaster --size 96x96");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(countFiles("mv#"), 12);
    EXPECT_EQ(picture("mv#0012.jpg").width, 96);
    r = run("movie.mp4 'cut#0001.png' --from equirect --to equirect --size 128x64 --frames 3-5");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(countFiles("cut#"), 3);
    // Frame 3 of the movie is what the fourth file of the full run shows.
    r = run("movie.mp4 'all#0001.png' --from equirect --to equirect --size 128x64");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const Picture cut = picture("cut#0001.png");
    const Picture all = picture("all#0004.png");
    EXPECT_EQ(cut.rgb, all.rgb);
}

// What ffprobe says of a movie's video stream: "codec,width,height,frames".
std::string probe(const std::string& path) {
    const std::string command = "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                "stream=codec_name,width,height,nb_read_frames -of csv=p=0 " +
                                shellQuote(path);
    return commandOutput(command);
}

TEST_F(VarnelConvert, SequencesAndMoviesBecomeMovies) {
    for (int i = 0; i < 4; ++i)
        writeBandedEquirect(dir.file("seq#000" + std::to_string(i + 1) + ".png"), i % 2 ? Red : Blue);
    Result r = run("'seq#0001.png' dome.mp4 --from equirect --to domemaster --size 128x128");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(probe(dir.file("dome.mp4")), "h264,128,128,4");
    // A quiet tool: none of the encoder's own statistics on the terminal.
    EXPECT_EQ(r.output.find("[libx264"), std::string::npos) << r.output;

    const std::string make = "ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=128x64:rate=10 -frames:v 15 "
                             "-pix_fmt yuv420p " +
                             shellQuote(dir.file("movie.mp4"));
    ASSERT_EQ(std::system(make.c_str()), 0);
    r = run("movie.mp4 pano.mkv --from equirect --to panorama --size 256x64 --codec mpeg4 --bitrate 800000 "
            "--frames 5-");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(probe(dir.file("pano.mkv")), "mpeg4,256,64,10");

    // --quality sets the movie's compression: the same frames take more bytes at 95 than at 20,
    // for a codec with a crf and one with a quantiser scale alike.
    for (const char* codec : {"libx264", "mpeg4"}) {
        const std::string common =
            std::string("movie.mp4 q.mkv --from equirect --to panorama --size 256x64 --codec ") + codec + " --quality ";
        r = run(common + "20");
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const auto low = std::filesystem::file_size(dir.file("q.mkv"));
        r = run(common + "95");
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const auto high = std::filesystem::file_size(dir.file("q.mkv"));
        EXPECT_GT(high, low * 2) << codec << ": " << low << " bytes at 20, " << high << " at 95";
    }

    // A size the encoder's 4:2:0 pictures cannot hold: refused, and no file is left.
    r = run("movie.mp4 odd.mp4 --from equirect --to domemaster --size 127x127");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("odd.mp4"), std::string::npos) << r.output;
    EXPECT_EQ(countFiles("odd"), 0);
}

TEST_F(VarnelConvert, BadArgumentsAndFilesAreReportedAndWriteNothing) {
    writeBandedEquirect(dir.file("sky.png"), Red);
    writeBandedEquirect(dir.file("seq#0001.png"), Red);
    writeBandedEquirect(dir.file("seq#0002.png"), Green);
    {
        std::ofstream broken(dir.file("broken.png"));
        broken << "\x89PNG\r\n\x1a\n this is not a picture";
    }
    struct Case {
        const char* arguments;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {"sky.png out.png --size 64x64", 2, "--to is missing"},
        {"sky.png out.png --to domemaster", 2, "--size is missing"},
        {"sky.png out.png --to sideways --size 64x64", 2, "--to sideways"},
        {"sky.png out.png --to domemaster --size 64", 2, "--size 64"},
        {"sky.png out.png --to domemaster --size 0x64", 2, "--size 0x64"},
        {"sky.png out.png --to domemaster --size 64x64 --from fisheye", 2, "--from fisheye"},
        {"sky.png out.png --to domemaster --size 64x64 --frames 5-2", 2, "--frames 5-2"},
        {"sky.png out.png --to domemaster --size 64x64 --quality 0", 2, "--quality 0"},
        {"sky.png out.png --to domemaster --size 64x64 --offset 10", 2, "--offset 10"},
        {"sky.png out.png --to domemaster --size 64x64 --wobble 3", 2, "unknown option --wobble"},
        {"sky.png --to domemaster --size 64x64", 2, "give an INPUT and an OUTPUT"},
        {"sky.png out.png --to domemaster --size", 2, "--size needs a value"},
        {"missing.png out.png --to domemaster --size 64x64", 1, "no such file"},
        {"broken.png out.png --to domemaster --size 64x64", 1, "cannot open broken.png"},
        {"sky.png nowhere/out.png --to domemaster --size 64x64", 1, "no such folder"},
        {"sky.png out.nosuchformat --to domemaster --size 64x64", 1, "out.nosuchformat"},
        {"sky.png out.mp4 --to cubemap --size 64x64", 1, "a cube map is six pictures"},
        {"sky.png out.mp4 --to domemaster --size 64x64 --codec nosuchcodec", 1, "nosuchcodec"},
        {"sky.png out.png --to domemaster --size 64x64 --codec libx264", 1, "--codec and --bitrate are for movie"},
        {"'seq#0001.png' out.png --to domemaster --size 64x64", 1, "number it like a sequence"},
        {"sky.png out.png --to domemaster --size 64x64 --frames 1-3", 1, "starts after its end"},
        {"sky.png out.png --to domemaster --size 99999x64", 2, "--size 99999x64"},
        {"sky.png out.mp4 --to domemaster --size 64x64 --quality 80 --bitrate 900000", 2, "--quality and --bitrate"},
    };
    for (const Case& c : cases) {
        const Result r = run(c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.arguments << ": " << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.arguments << ": " << r.output;
        EXPECT_EQ(countFiles("out"), 0) << c.arguments;
    }
    // Help is no error.
    const Result help = run("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("usage: varnel-convert"), std::string::npos);
}

} // namespace
