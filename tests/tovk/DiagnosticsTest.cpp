// The library's diagnostics on standard error carry the reason the image library gave.
#include "tests/tovk/EglTestContext.h"
#include "tests/tovk/TestSupport.h"

#include "tovk/Compositor.h"
#include "tovk/Diagnostics.h"
#include "tovk/PBuffer.h"
#include "tovk/tovk.h"

#include <epoxy/gl.h>

#include <string>

namespace {

// The cases expect diagnosticText to add ": reason" only when the reason holds text, to turn each
// run of line breaks (LF or CRLF, single or doubled) into one "; ", and to drop trailing breaks,
// so a lone "\n" gives the bare fixed text.
TEST(DiagnosticsTextTest, ReasonFollowsTheFixedTextOnOneLine) {
    const struct {
        const char* reason;
        const char* expected;
    } cases[] = {
        {"", "tovk: fixed text"},
        {"why", "tovk: fixed text: why"},
        {"first\nsecond\n", "tovk: fixed text: first; second"},
        {"first\r\n\r\nsecond", "tovk: fixed text: first; second"},
        {"\n", "tovk: fixed text"},
    };
    // The reason is streamed after a failure so the report names the case that broke.
    for (const auto& c : cases)
        EXPECT_EQ(tovk::diagnosticText("tovk: fixed text", c.reason), c.expected) << c.reason;
}

// A plain TEST, not GlTest, so no context is current and initialize must fail.
TEST(PBufferDiagnosticsTest, APBufferWithoutAContextSaysWhy) {
    tovk::PBuffer pbuffer("rgba depth", true);
    // Capture has to begin before the call that prints; GetCapturedStderr ends it and returns
    // everything printed in between.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(pbuffer.initialize(16, 16, false, true));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "tovk: cannot create the pbuffer: no OpenGL context is current\n");
    // The failed initialize must also leave the pbuffer not acting as a texture.
    EXPECT_FALSE(pbuffer.isTexture());
}

class DiagnosticsTest : public GlTest {
protected:
    // The base SetUp runs first so a context is current before the compositor builds its 16 by 16
    // GL buffer.
    void SetUp() override {
        GlTest::SetUp();
        compositor.setup(GL_TEXTURE_2D, TOVK_RTT_FBO, 16, 16, false, false);
    }
    TempDir dir;
    tovk::Compositor compositor;
};

TEST_F(DiagnosticsTest, SavingNamesTheImageLibrarysReason) {
    // The extension is one the image library has no writer for, so saveBuffer fails and the
    // printed reason is expected to say "format writer".
    const std::string path = dir.file("frame.unknownformat");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(compositor.saveBuffer(path.c_str()));
    const std::string printed = testing::internal::GetCapturedStderr();
    // Only a substring is matched, because the text after the colon comes from the image library.
    EXPECT_NE(printed.find("tovk: cannot save the buffer as " + path + ": "), std::string::npos) << printed;
    EXPECT_NE(printed.find("format writer"), std::string::npos) << printed;
}

TEST_F(DiagnosticsTest, SavingIntoAMissingFolderNamesTheReason) {
    const std::string path = dir.file("no-such-folder/frame.png");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(compositor.saveBuffer(path.c_str()));
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("tovk: cannot save the buffer as " + path + ": "), std::string::npos) << printed;
    // The first newline being the last character shows that any line breaks in the library's
    // reason were folded into a single line.
    EXPECT_EQ(printed.find('\n'), printed.size() - 1) << "one line: " << printed;
}

TEST_F(DiagnosticsTest, LoadingAMapNamesTheReasonAndEmptyNamesStayQuiet) {
    const std::string missing = dir.file("missing.png");
    testing::internal::CaptureStderr();
    // A missing file must print its reason.
    EXPECT_FALSE(compositor.setDistortionMap(missing.c_str()));
    EXPECT_FALSE(compositor.setBlendMap(""));
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("tovk: cannot load the map " + missing + ": "), std::string::npos) << printed;
    EXPECT_NE(printed.find("Could not open"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("cannot load the map :"), std::string::npos) << "an empty name fails quietly";
}

} // namespace
