/*
 * Tests svd, which solves A X = B in the least-squares sense from row-major float rows of
 * kSvdMaxSize columns, and svdcmp, which decomposes a 1-based SvdArray in place into U (left in
 * a), singular values w and V. Singular values that are tiny compared with the largest are
 * dropped, so rank-deficient systems get the shortest best-fit answer. Sizes svd cannot handle,
 * and NaN input, are refused with X left as it was.
 */
#include <tesmar3d/utils/svd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

// The row stride matches what svd takes, so each test matrix can be passed directly.
typedef float TMatrix6[kSvdMaxSize][kSvdMaxSize];

// A well-conditioned 6x6 system with a known solution.
const TMatrix6 kFullRank = {{4, 1, 0, 2, 0, 1}, {1, 5, 1, 0, 1, 0}, {0, 1, 6, 1, 0, 2},
                            {2, 0, 1, 7, 1, 0}, {0, 1, 0, 1, 3, 1}, {1, 0, 2, 0, 1, 8}};

TEST(SvdTest, SolvesAFullRankSystem)
{
    const float solution[6] = {1, -2, 0.5f, 3, -1, 0.25f};
    float B[6] = {};
    for (int r = 0; r < 6; ++r)
    {
        for (int c = 0; c < 6; ++c)
        {
            // B is built as A times a known vector, so the exact answer is known in advance.
            B[r] += kFullRank[r][c] * solution[c];
        }
    }
    float X[6] = {};
    ASSERT_TRUE(svd(X, kFullRank, B, 6, 6));
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_NEAR(X[i], solution[i], 1e-5f) << i;
    }
}

TEST(SvdTest, DecompositionReproducesTheMatrix)
{
    // These are 1-based: row and column 0 are never used.
    SvdArray a = {};
    SvdArray v = {};
    SvdVector w = {};
    for (int r = 1; r <= 6; ++r)
    {
        for (int c = 1; c <= 6; ++c)
        {
            // The shifted copy is decomposed in place, and a ends up holding U rather than the
            // input.
            a[r][c] = kFullRank[r - 1][c - 1] - (r == c ? 2.5f : 0.0f);
        }
    }
    ASSERT_TRUE(svdcmp(a, 6, 6, w, v));
    for (int r = 1; r <= 6; ++r)
    {
        EXPECT_GE(w[r], 0.0f);
        for (int c = 1; c <= 6; ++c)
        {
            float sum = 0.0f;
            float vtv = 0.0f;
            for (int k = 1; k <= 6; ++k)
            {
                // Row r of U times w times V transposed must rebuild the shifted input.
                sum += a[r][k] * w[k] * v[c][k];
                // The columns of V must be orthonormal.
                vtv += v[k][r] * v[k][c];
            }
            EXPECT_NEAR(sum, kFullRank[r - 1][c - 1] - (r == c ? 2.5f : 0.0f), 1e-5f);
            EXPECT_NEAR(vtv, r == c ? 1.0f : 0.0f, 1e-5f);
        }
    }
}

TEST(SvdTest, ZeroMatrixGivesZero)
{
    const TMatrix6 A = {};
    const float B[6] = {1, 2, 3, 4, 5, 6};
    float X[6] = {9, 9, 9, 9, 9, 9};
    // Every singular value is zero, so all of them are dropped and every 9 in X is overwritten
    // with 0.
    ASSERT_TRUE(svd(X, A, B, 6, 6));
    for (float x : X)
    {
        EXPECT_EQ(x, 0.0f);
    }
}

TEST(SvdTest, RankDeficientGivesTheSmallestLeastSquaresSolution)
{
    // x + y is asked to be 2 and 0 at once: the best fit is x + y = 1, the shortest (0.5, 0.5).
    const float A[2][kSvdMaxSize] = {{1, 1}, {1, 1}};
    const float B[2] = {2, 0};
    float X[2] = {};
    ASSERT_TRUE(svd(X, A, B, 2, 2));
    EXPECT_NEAR(X[0], 0.5f, 1e-6f);
    EXPECT_NEAR(X[1], 0.5f, 1e-6f);

    // A singular value far below a millionth of the largest is left out.
    const float B2[2] = {1, 1};
    // 1e-8 is below a millionth of the largest singular value, 1, so the second equation is
    // ignored and X[1] is exactly 0 instead of 1e8.
    const float tiny[2][kSvdMaxSize] = {{1, 0}, {0, 1e-8f}};
    ASSERT_TRUE(svd(X, tiny, B2, 2, 2));
    EXPECT_NEAR(X[0], 1.0f, 1e-6f);
    EXPECT_EQ(X[1], 0.0f);
}

TEST(SvdTest, OverdeterminedSystemFitsInTheLeastSquaresSense)
{
    // The line through (0, 1), (1, 2), (2, 4): y = 1.5 x + 0.8333.
    const float A[3][kSvdMaxSize] = {{0, 1}, {1, 1}, {2, 1}};
    const float B[3] = {1, 2, 4};
    float X[2] = {};
    ASSERT_TRUE(svd(X, A, B, 3, 2));
    EXPECT_NEAR(X[0], 1.5f, 1e-5f);
    EXPECT_NEAR(X[1], 0.8333333f, 1e-5f);
}

TEST(SvdTest, RefusesWhatItCannotSolveAndKeepsX)
{
    const TMatrix6 A = {};
    const float B[6] = {};
    float X[6] = {9, 9, 9, 9, 9, 9};
    // Seven rows and zero columns are refused.
    EXPECT_FALSE(svd(X, A, B, 7, 6));
    EXPECT_FALSE(svd(X, A, B, 6, 0));

    TMatrix6 broken = {};
    broken[2][3] = std::numeric_limits<float>::quiet_NaN();
    // One NaN entry is enough to make svd refuse, and X still holds its 9s after all three calls.
    EXPECT_FALSE(svd(X, broken, B, 6, 6));
    for (float x : X)
    {
        EXPECT_EQ(x, 9.0f);
    }
}

} // namespace
