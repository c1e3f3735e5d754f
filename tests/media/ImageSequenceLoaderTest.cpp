// The sequence decoder's choice of the frame to show while playing: a ready frame at most
// one frame behind the play head is shown (the newer one follows at the next draw), so no
// decoded frame is thrown away; frames further behind are skipped for the newest ready one.
#include "media/ImageSequenceLoader.h"
#include "tests/media/MediaTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

using wexaMedia::ImageSequenceLoader;

namespace {

// Frames 1 and 2 decoded and waiting, frame 0 on screen: frame n is a solid picture of
// colour n + 1 (in the blue channel).
struct TwoReadyFrames {
    TempFolder folder;
    ImageSequenceLoader loader;
    TwoReadyFrames() : loader(makeFiles(folder), 0, 6, wexaMedia::CropRect(), 4096, 1) {
        // One worker decodes the plan 1, 2, 3 in order; waiting for 3 means 1 and 2 are done.
        loader.request(0, 1, false, false, 30.0);
        ImageSequenceLoader::Frame third;
        EXPECT_EQ(loader.takeExact(3, third), ImageSequenceLoader::Status::Ready);
    }
    static std::vector<std::string> makeFiles(const TempFolder& folder) {
        for (int n = 0; n < 6; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "seq%04d.png", n);
            writeSolid(folder.file(name), 8, 8, static_cast<unsigned>(n + 1));
        }
        return {folder.file("seq%04d.png")};
    }
};

} // namespace

TEST(ImageSequenceLoader, PlayingShowsAFrameOneBehindAndSkipsOlderOnes) {
    struct Case {
        int wanted;
        int expected; // the frame handed out first
    };
    for (const Case c : {Case{2, 1}, Case{3, 2}}) {
        SCOPED_TRACE(c.wanted);
        TwoReadyFrames fixture;
        ImageSequenceLoader::Frame frame;
        int number = -1;
        ASSERT_EQ(fixture.loader.takeDue(0, c.wanted, frame, number), ImageSequenceLoader::Status::Ready);
        EXPECT_EQ(number, c.expected);
        ASSERT_EQ(frame.size(), 1u);
        ASSERT_FALSE(frame[0].pixels.empty());
        EXPECT_EQ(frame[0].pixels[2], c.expected + 1); // blue of the first pixel
    }
}

TEST(ImageSequenceLoader, TheFrameShownLateIsFollowedByTheNewerOne) {
    TwoReadyFrames fixture;
    ImageSequenceLoader::Frame frame;
    int number = -1;
    EXPECT_TRUE(fixture.loader.hasDue(0, 2));
    ASSERT_EQ(fixture.loader.takeDue(0, 2, frame, number), ImageSequenceLoader::Status::Ready);
    EXPECT_EQ(number, 1);
    EXPECT_TRUE(fixture.loader.hasDue(1, 2));
    ASSERT_EQ(fixture.loader.takeDue(1, 2, frame, number), ImageSequenceLoader::Status::Ready);
    EXPECT_EQ(number, 2);
    // Nothing more is due until the play head moves on, though frame 3 is decoded.
    EXPECT_FALSE(fixture.loader.hasDue(2, 2));
    EXPECT_EQ(fixture.loader.takeDue(2, 2, frame, number), ImageSequenceLoader::Status::Pending);
}

// Playing, JPEG frames are decoded at the playing scale; a frame taken exactly is whole, also
// one that was decoded small before, while two workers decode on.
TEST(ImageSequenceLoader, PlayingFramesComeSmallAndExactFramesWhole) {
    TempFolder folder;
    for (int n = 0; n < 8; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "big%04d.jpg", n);
        ASSERT_TRUE(writeSolid(folder.file(name), 64, 32, 0x204060u));
    }
    ImageSequenceLoader loader({folder.file("big%04d.jpg")}, 0, 8, wexaMedia::CropRect(), 4096, 2);
    loader.setPlayingScale(4);
    loader.request(0, 1, true, true, 30.0);
    ImageSequenceLoader::Frame frame;
    int number = -1;
    ImageSequenceLoader::Status status = ImageSequenceLoader::Status::Pending;
    for (int tries = 0; tries < 2000 && status == ImageSequenceLoader::Status::Pending; ++tries) {
        status = loader.takeDue(0, 3, frame, number);
        if (status == ImageSequenceLoader::Status::Pending)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(status, ImageSequenceLoader::Status::Ready);
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].scale, 4u);
    EXPECT_EQ(frame[0].width, 16u);
    // The frames decoded small ahead are decoded again whole when taken exactly.
    for (int exact : {number + 1, number + 2, 7}) {
        ASSERT_EQ(loader.takeExact(exact, frame), ImageSequenceLoader::Status::Ready) << exact;
        EXPECT_EQ(frame[0].scale, 1u) << exact;
        EXPECT_EQ(frame[0].width, 64u) << exact;
    }
    // Paused, every frame is whole.
    loader.request(7, 0, true, false, 30.0);
    ASSERT_EQ(loader.takeExact(0, frame), ImageSequenceLoader::Status::Ready);
    EXPECT_EQ(frame[0].scale, 1u);
}
