// tovk::Matrix against the matrices Mesa itself builds on its matrix stacks.
#include "tests/tovk/EglTestContext.h"

#include "tovk/Matrix.h"

#include <epoxy/gl.h>

#include <cmath>
#include <functional>

namespace {

// Compares all 16 floats element by element; a tolerance of 0 demands exact equality.
void expectMatrixNear(const float* actual, const float* expected, float tolerance = 1e-5f) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
}

// Each case pairs fixed-function calls with the same sequence of tovk::Matrix calls, applied in
// the same order.
struct StackCase {
    const char* name;
    std::function<void()> gl; // the fixed-function calls
    std::function<void(tovk::Matrix&)> ours;
};

using MatrixGlTest = GlTest;

TEST_F(MatrixGlTest, TransformsEqualMesasOwnMatrices) {
    const StackCase cases[] = {
        {"quarter turn about z", [] { glRotatef(90, 0, 0, 1); }, [](tovk::Matrix& m) { m.rotate(90, 0, 0, 1); }},
        {"odd angle about an unnormalised axis", [] { glRotatef(37.5f, 1, 2, -3); },
         [](tovk::Matrix& m) { m.rotate(37.5f, 1, 2, -3); }},
        {"more than a whole turn", [] { glRotatef(450, 0, 1, 0); }, [](tovk::Matrix& m) { m.rotate(450, 0, 1, 0); }},
        {"negative angle", [] { glRotatef(-123, 1, 1, 0); }, [](tovk::Matrix& m) { m.rotate(-123, 1, 1, 0); }},
        {"translation", [] { glTranslatef(1, -2, 3.5f); }, [](tovk::Matrix& m) { m.translate(1, -2, 3.5f); }},
        {"scaling", [] { glScalef(2, 0.5f, -1); }, [](tovk::Matrix& m) { m.scale(2, 0.5f, -1); }},
        {"a chain acting on vertices last to first",
         [] {
             // GL multiplies each call onto the right, so the last call here (rotate −45) acts on
             // vertices first; tovk::Matrix must compose its calls the same way to match.
             glTranslatef(0, 0, -1);
             glRotatef(30, 1, 0, 0);
             glScalef(1, 2, 3);
             glRotatef(-45, 0, 0, 1);
         },
         [](tovk::Matrix& m) {
             m.translate(0, 0, -1);
             m.rotate(30, 1, 0, 0);
             m.scale(1, 2, 3);
             m.rotate(-45, 0, 0, 1);
         }},
    };
    for (const StackCase& c : cases) {
        SCOPED_TRACE(c.name);
        glMatrixMode(GL_MODELVIEW);
        // Each case starts again from identity so earlier cases do not accumulate.
        glLoadIdentity();
        c.gl();
        float mesa[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, mesa);
        tovk::Matrix ours;
        c.ours(ours);
        expectMatrixNear(ours.ptr(), mesa);
    }

    // The third frustum is off-centre (left 2, right 3, bottom 4, top 6), so the asymmetric terms
    // are checked as well.
    const float frusta[][6] = {{-1, 1, -1, 1, 1, 100}, {-0.3f, 0.7f, -0.2f, 0.4f, 0.5f, 20}, {2, 3, 4, 6, 1, 10}};
    for (const auto& f : frusta) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glFrustum(f[0], f[1], f[2], f[3], f[4], f[5]);
        float mesa[16];
        glGetFloatv(GL_PROJECTION_MATRIX, mesa);
        tovk::Matrix ours;
        ours.makeFrustum(f[0], f[1], f[2], f[3], f[4], f[5]);
        expectMatrixNear(ours.ptr(), mesa);
    }
    glMatrixMode(GL_MODELVIEW);
}

TEST(MatrixTest, DecompositionsAndProducts) {
    tovk::Matrix identity;
    const float expectedIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    expectMatrixNear(identity.ptr(), expectedIdentity, 0.0f);

    tovk::Matrix t;
    t.translate(1, 2, 3);
    float x, y, z, w, angle;
    t.getTranslation(x, y, z);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
    EXPECT_EQ(z, 3);

    tovk::Matrix r;
    r.rotate(90, 0, 0, 1);
    // A 90° turn about z puts sin 90 = 1 at element 1 and −1 at element 4, with cos 90 = 0 on the
    // diagonal, in the same column-major order glGetFloatv returns.
    EXPECT_NEAR(r.ptr()[1], 1, 1e-6);
    EXPECT_NEAR(r.ptr()[4], -1, 1e-6);
    EXPECT_NEAR(r.ptr()[0], 0, 1e-6);
    EXPECT_NEAR(r.ptr()[5], 0, 1e-6);
    r.getRotation(angle, x, y, z);
    // getRotation gives the angle in radians, although rotate takes degrees.
    EXPECT_NEAR(angle, M_PI / 2, 1e-5);
    EXPECT_NEAR(x, 0, 1e-6);
    EXPECT_NEAR(y, 0, 1e-6);
    EXPECT_NEAR(z, 1, 1e-6);
    r.getScaling(x, y, z);
    EXPECT_NEAR(x, 0, 1e-6);
    EXPECT_NEAR(y, 0, 1e-6);
    EXPECT_NEAR(z, 1, 1e-6);
    // A 90° turn about z gives the quaternion (0, 0, sin 45°, cos 45°).
    r.getQuatenion(x, y, z, w);
    EXPECT_NEAR(z, std::sin(M_PI / 4), 1e-6);
    EXPECT_NEAR(w, std::cos(M_PI / 4), 1e-6);

    tovk::Matrix back = r;
    back.rotate(-90, 0, 0, 1);
    expectMatrixNear(back.ptr(), expectedIdentity);

    // A half turn about x gives w = cos 90° = 0 and x = sin 90° = 1.
    tovk::Matrix halfTurn;
    halfTurn.rotate(180, 1, 0, 0);
    halfTurn.getQuatenion(x, y, z, w);
    EXPECT_NEAR(x, 1, 1e-6);
    EXPECT_NEAR(y, 0, 1e-6);
    EXPECT_NEAR(z, 0, 1e-6);
    EXPECT_NEAR(w, 0, 1e-6);

    tovk::Matrix unchanged = t;
    // near equal to far gives a zero depth range, and the matrix is left as it was.
    unchanged.makeFrustum(-1, 1, -1, 1, 1, 1);
    expectMatrixNear(unchanged.ptr(), t.ptr(), 0.0f);

    // A zero axis names no rotation.
    tovk::Matrix zeroAxis = t;
    // Rotating about a zero-length axis must leave the matrix exactly as it was.
    zeroAxis.rotate(45, 0, 0, 0);
    expectMatrixNear(zeroAxis.ptr(), t.ptr(), 0.0f);

    // Angles of more whole turns than an int counts still give a rotation.
    tovk::Matrix manyTurns;
    // 1e30 degrees must still yield finite values with cos² + sin² = 1 in the upper-left block.
    manyTurns.rotate(1e30f, 0, 0, 1);
    EXPECT_TRUE(std::isfinite(manyTurns.ptr()[0]) && std::isfinite(manyTurns.ptr()[1]));
    EXPECT_NEAR(manyTurns.ptr()[0] * manyTurns.ptr()[0] + manyTurns.ptr()[1] * manyTurns.ptr()[1], 1.0, 1e-5);

    tovk::Matrix a;
    a.rotate(30, 1, 2, 3);
    a.translate(4, 5, 6);
    tovk::Matrix b;
    b.scale(2, 3, 4);
    b.rotate(-70, 0, 1, 0);
    tovk::Matrix post = a;
    // a.postMult(b) and b.preMult(a) must give the same product.
    post.postMult(b);
    tovk::Matrix pre = b;
    pre.preMult(a);
    expectMatrixNear(post.ptr(), pre.ptr());
    tovk::Matrix withIdentity = a;
    // Multiplying by identity on either side must leave the matrix exactly unchanged.
    withIdentity.preMult(tovk::Matrix());
    expectMatrixNear(withIdentity.ptr(), a.ptr(), 0.0f);
    withIdentity.postMult(tovk::Matrix());
    expectMatrixNear(withIdentity.ptr(), a.ptr(), 0.0f);

    float array[4][4];
    a.get(array);
    // get fills array row i from ptr() elements 4i..4i+3, so array[3][0] holds element 12.
    EXPECT_EQ(array[3][0], a.ptr()[12]);
    tovk::Matrix fromArray(array);
    expectMatrixNear(fromArray.ptr(), a.ptr(), 0.0f);
}

} // namespace
