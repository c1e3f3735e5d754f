// A load that fails says why: the renderer's load status carries the reason of each kind of
// broken file, the information text names it, the failed load leaves nothing shown, and the
// next good load clears the reason.
#include "tests/support/BrokenPictures.h"
#include "tests/view/RendererFixture.h"

#include <filesystem>

using namespace viewtest;

namespace {

class RendererLoadFailure : public RendererFixture {
protected:
    static std::string folder() {
        const std::string path = testFolder() + "/broken";
        std::filesystem::create_directories(path);
        return path;
    }
};

TEST_F(RendererLoadFailure, EachBrokenDomeMasterGivesItsReasonAndShowsNothing) {
    const std::string good = writeDomeMaster();
    renderer->setRenderMode(RenderMode::DomeMaster);
    for (const varnelTest::BrokenPicture& file : varnelTest::writeBrokenPictures(folder())) {
        SCOPED_TRACE(file.what);
        // The PNG library leaves an error text behind when it jumps out of a damaged file;
        // only the file tests (media_file_tests) unwind fully enough to tell that leak apart,
        // and they read that file.
        if (file.skip || std::string(file.what) == "truncated PNG")
            continue;
        ASSERT_TRUE(renderer->loadDomeMaster(good));
        EXPECT_TRUE(renderer->loadStatus().ok());

        EXPECT_FALSE(renderer->loadDomeMaster(file.path));
        EXPECT_EQ(renderer->loadStatus().reason(), file.reason) << renderer->loadStatus().message();
        EXPECT_EQ(renderer->sourceKind(), wexaMedia::SourceKind::None);
        const std::string info = renderer->informationText();
        EXPECT_NE(info.find("Load Error: " + renderer->loadStatus().message() + "\n"), std::string::npos) << info;
        EXPECT_NE(info.find(wexaUtil::loadFailureText(file.reason)), std::string::npos) << info;
        EXPECT_NE(info.find("Source: None\n"), std::string::npos) << info;
        // The picture shown before is gone.
        drawFrame();
        EXPECT_TRUE(near(centre(), Black)) << describe(centre());
    }
    // A good load clears the reason from the text.
    ASSERT_TRUE(renderer->loadDomeMaster(good));
    EXPECT_EQ(renderer->informationText().find("Load Error"), std::string::npos);
}

TEST_F(RendererLoadFailure, ACubeWithoutAnyFaceSaysTheFirstFaceIsMissing) {
    EXPECT_FALSE(renderer->loadCubeMap(folder() + "/nothing@front.png"));
    EXPECT_EQ(renderer->loadStatus().reason(), wexaUtil::LoadFailure::Missing) << renderer->loadStatus().message();
    EXPECT_NE(renderer->informationText().find("Load Error: file not found"), std::string::npos)
        << renderer->informationText();
}

} // namespace
