// The export's writer thread, on real files: pictures land in order and whole, a movie gets
// every picture, and a failure stops the writing with its reason instead of losing frames
// silently. Also run under ThreadSanitizer (scripts/test-tsan.sh).
#include "media/MovieEncoder.h"
#include "tests/support/ToolRun.h"
#include "tests/support/TempDir.h"
#include "view/OffscreenFrameWriter.h"

#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// A picture whose every pixel carries its frame number in red.
void fill(OffscreenPicture& picture, int width, int height, int frame) {
    // The red byte wraps for frames past 12, since 13 × 20 exceeds 255. Alpha stays at 255 from
    // the assign, even though the picture is marked as having no alpha.
    picture.width = width;
    picture.height = height;
    picture.withAlpha = false;
    picture.rgba.assign(static_cast<std::size_t>(width) * height * 4, 255);
    for (std::size_t i = 0; i < picture.rgba.size(); i += 4) {
        picture.rgba[i] = static_cast<std::uint8_t>(frame * 20);
        picture.rgba[i + 1] = 0;
        picture.rgba[i + 2] = 0;
    }
}

// Returns the red byte of the middle pixel, for example pixel 1536 of a 64 x 48 picture. It gives
// -1 when the file can't be opened or read, which never matches a frame's red.
int redOf(const std::string& path) {
    auto in = OIIO::ImageInput::open(path);
    if (!in)
        return -1;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(in->spec().image_pixels()) * in->spec().nchannels);
    if (!in->read_image(0, 0, 0, in->spec().nchannels, OIIO::TypeDesc::UINT8, pixels.data()))
        return -1;
    return pixels[(pixels.size() / in->spec().nchannels / 2) * in->spec().nchannels];
}

TEST(OffscreenFrameWriter, WritesEveryPictureWholeAndInOrder) {
    varnelTest::TempDir folder("varnel-writer");
    std::vector<std::string> names;
    {
        // With no encoder, each picture goes to the path handed with it.
        OffscreenFrameWriter writer(nullptr);
        OffscreenPicture picture;
        for (int frame = 0; frame < 8; ++frame) {
            // The storage handed back is reused: the picture is drawn into again.
            fill(picture, 64, 48, frame);
            names.push_back(folder.file("f" + std::to_string(frame) + ".png"));
            ASSERT_TRUE(writer.write(picture, names.back())) << writer.error();
        }
        // filesWritten must list the paths in the order they were handed over.
        ASSERT_TRUE(writer.finish()) << writer.error();
        EXPECT_EQ(writer.filesWritten(), names);
        EXPECT_EQ(writer.picturesWritten(), 8);
    }
    // The files are read only after the writer has left scope.
    for (int frame = 0; frame < 8; ++frame)
        EXPECT_EQ(redOf(names[frame]), frame * 20) << names[frame];
}

TEST(OffscreenFrameWriter, GivesAMovieEveryPicture) {
    varnelTest::TempDir folder("varnel-writer");
    const std::string path = folder.file("out.mp4");
    wexaMedia::MovieEncoder encoder;
    wexaMedia::MovieEncoderSettings settings;
    settings.codec = "mpeg4";
    ASSERT_TRUE(encoder.open(path, 64, 48, 25.0, settings)) << encoder.error();
    {
        OffscreenFrameWriter writer(&encoder);
        OffscreenPicture picture;
        for (int frame = 0; frame < 12; ++frame) {
            fill(picture, 64, 48, frame);
            // With an encoder, the path is empty and the picture goes to the movie instead of a
            // file.
            ASSERT_TRUE(writer.write(picture, std::string())) << writer.error();
        }
        ASSERT_TRUE(writer.finish()) << writer.error();
        EXPECT_EQ(writer.picturesWritten(), 12);
        EXPECT_TRUE(writer.filesWritten().empty());
    }
    // The encoder is finished only after the writer has finished and been destroyed, so every
    // picture has already reached it.
    ASSERT_TRUE(encoder.finish()) << encoder.error();
    // ffprobe decodes the first video stream and prints just its frame count, which is compared as
    // text.
    EXPECT_EQ(commandOutput("ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames "
                            "-of csv=p=0 '" +
                            path + "'"),
              "12");
}

TEST(OffscreenFrameWriter, StopsAtTheFirstFailureWithItsReason) {
    varnelTest::TempDir folder("varnel-writer");
    OffscreenFrameWriter writer(nullptr);
    OffscreenPicture picture;
    fill(picture, 32, 32, 1);
    ASSERT_TRUE(writer.write(picture, folder.file("a.png")));
    fill(picture, 32, 32, 2);
    // A folder that is not there: the failure shows at a later hand-over or at the end.
    writer.write(picture, folder.file("missing/b.png"));
    bool refused = false;
    // The loop stops at the first refused hand-over. If no hand-over is refused, the failure must
    // show at finish instead.
    for (int frame = 3; frame < 6 && !refused; ++frame) {
        fill(picture, 32, 32, frame);
        refused = !writer.write(picture, folder.file("c" + std::to_string(frame) + ".png"));
    }
    EXPECT_FALSE(writer.finish());
    EXPECT_NE(writer.error().find("missing/b.png"), std::string::npos) << writer.error();
    // Written: the picture before the failure, none after it.
    EXPECT_EQ(writer.filesWritten(), std::vector<std::string>{folder.file("a.png")});
    // Neither the failed picture nor any picture after it may reach the disk.
    EXPECT_FALSE(std::filesystem::exists(folder.file("missing/b.png")));
    for (int frame = 3; frame < 6; ++frame)
        EXPECT_FALSE(std::filesystem::exists(folder.file("c" + std::to_string(frame) + ".png")));
    fill(picture, 32, 32, 9);
    // Once writing has failed, every later hand-over is refused.
    EXPECT_FALSE(writer.write(picture, folder.file("late.png")));
}

// No finish is called here. The pictures already handed over must still be on disk once the writer
// is destroyed at the end of the block.
TEST(OffscreenFrameWriter, WritesWhatIsHandedOverBeforeItGoes) {
    varnelTest::TempDir folder("varnel-writer");
    {
        OffscreenFrameWriter writer(nullptr);
        OffscreenPicture picture;
        for (int frame = 0; frame < 3; ++frame) {
            fill(picture, 256, 256, frame);
            ASSERT_TRUE(writer.write(picture, folder.file("g" + std::to_string(frame) + ".png")));
        }
    }
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(redOf(folder.file("g" + std::to_string(frame) + ".png")), frame * 20);
}

} // namespace
