// Matrix files read into a compositor's model-view and projection matrices.
#include "tests/tovk/TestSupport.h"

#include "tovk/Compositor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

class MatrixFileTest : public ::testing::Test {
protected:
    std::string write(const std::string& text) {
        const std::string path = dir.file("camera.cfg");
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    TempDir dir;
    tovk::Compositor compositor; // no GL needed for matrices
};

TEST_F(MatrixFileTest, OffsetAndTranslateOnOneLineOrSeveral) {
    for (const char* text : {"Offset Translate 0 0 -1\n", "Offset\nTranslate\n0\n0\r\n-1\r\n"}) {
        tovk::Compositor c;
        ASSERT_TRUE(c.loadMatrixFile(write(text).c_str()));
        EXPECT_TRUE(c.getModelViewMatrixEnabled());
        float x, y, z;
        c.getModelViewTranslation(x, y, z);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
        EXPECT_EQ(z, -1);
    }
}

TEST_F(MatrixFileTest, LensAndFrustum) {
    ASSERT_TRUE(compositor.loadMatrixFile(write("Lens\nFrustum -1 1 -1 1 1 100\n").c_str()));
    EXPECT_TRUE(compositor.getProjectionMatrixEnabled());
    tovk::Matrix expected;
    expected.makeFrustum(-1, 1, -1, 1, 1, 100);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(compositor.getProjectionMatrix().ptr()[i], expected.ptr()[i]);
    float f[6];
    compositor.getProjectionFrustum(f);
    const float want[6] = {-1, 1, -1, 1, 1, 100};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(f[i], want[i]);

    tovk::Compositor alone;
    ASSERT_TRUE(alone.loadMatrixFile(write("Frustum -1 1 -1 1 1 100").c_str()));
    EXPECT_FALSE(alone.getProjectionMatrixEnabled());
    EXPECT_FLOAT_EQ(alone.getProjectionMatrix().ptr()[11], -1.0f);
}

TEST_F(MatrixFileTest, RotateTurnsTheOtherWay) {
    ASSERT_TRUE(compositor.loadMatrixFile(write("Offset Rotate 90 0 0 1").c_str()));
    tovk::Matrix expected;
    expected.rotate(-90, 0, 0, 1);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(compositor.getModelViewMatrix().ptr()[i], expected.ptr()[i], 1e-6);
}

TEST_F(MatrixFileTest, UnknownTokensEmptyFilesAndMissingFiles) {
    // Lower case and a token with a trailing comma are not keywords.
    ASSERT_TRUE(compositor.loadMatrixFile(write("offset Offset, Lens,").c_str()));
    EXPECT_FALSE(compositor.getModelViewMatrixEnabled());
    EXPECT_FALSE(compositor.getProjectionMatrixEnabled());

    EXPECT_TRUE(compositor.loadMatrixFile(write("").c_str()));
    EXPECT_FALSE(compositor.getModelViewMatrixEnabled());

    EXPECT_FALSE(compositor.loadMatrixFile(dir.file("absent.cfg").c_str()));
    // A folder opens on this system but cannot be read.
    EXPECT_FALSE(compositor.loadMatrixFile(dir.file("").c_str()));
}

TEST_F(MatrixFileTest, UnreadableOperandsCountAsZeroAndLongTokensAreSkipped) {
    // "Translate 2 x" reads 2, then 0 for the rest; "x" is then an unknown token.
    // A 5000-character token is skipped whole; the Offset before it and the Scale after it act.
    const std::string longToken(5000, 'Q');
    const std::string text = "Offset Translate 2 x Scale 3 " + longToken + " Lens Translate 0 0 5 Scale";
    ASSERT_TRUE(compositor.loadMatrixFile(write(text).c_str()));
    float x, y, z;
    compositor.getModelViewTranslation(x, y, z);
    // T(2,0,0) x S(3,0,0) x T(0,0,5) x S(0,0,0)
    EXPECT_FLOAT_EQ(x, 2);
    EXPECT_FLOAT_EQ(y, 0);
    EXPECT_FLOAT_EQ(z, 0);
    EXPECT_TRUE(compositor.getProjectionMatrixEnabled());
    compositor.getModelViewScaling(x, y, z);
    EXPECT_EQ(x, 0);

    // Rotate about a zero axis (all operands missing) leaves the matrix unchanged.
    tovk::Compositor c;
    ASSERT_TRUE(c.loadMatrixFile(write("Offset Translate 1 2 3 Rotate").c_str()));
    c.getModelViewTranslation(x, y, z);
    EXPECT_FLOAT_EQ(x, 1);
    EXPECT_FLOAT_EQ(z, 3);
}

TEST_F(MatrixFileTest, WithoutOffsetTransformsAccumulateOntoTheCurrentMatrix) {
    float a[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 0, 0, 1}};
    compositor.setModelViewMatrix(tovk::Matrix(a));
    ASSERT_TRUE(compositor.loadMatrixFile(write("Translate 1 0 0").c_str()));
    float x, y, z;
    compositor.getModelViewTranslation(x, y, z);
    EXPECT_FLOAT_EQ(x, 6);
    EXPECT_FALSE(compositor.getModelViewMatrixEnabled());
}

} // namespace
