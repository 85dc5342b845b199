/*
 * Checks the math helpers at their edges: half-way rounding, saturation at the int range, NaN,
 * clamping, wrap-around of negatives and the tolerance of the vector comparison.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/base/math.h"

using namespace platform;

TEST(MathTest, RoundHalfEvenAndTruncationSaturate) {
    struct Case {
        double in;
        int rounded;
        int truncated;
    };
    // Halves go to the even neighbour, so 0.5 gives 0 while 1.5 and 2.5 both give 2. Input beyond
    // the int range lands on the nearer limit, and NaN gives 0.
    const Case cases[] = {
        {0.5, 0, 0},
        {1.5, 2, 1},
        {2.5, 2, 2},
        {-0.5, 0, 0},
        {-1.5, -2, -1},
        {-2.7, -3, -2},
        {1e20, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
        {-1e20, std::numeric_limits<int>::min(), std::numeric_limits<int>::min()},
        {std::numeric_limits<double>::quiet_NaN(), 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(math::RoundHalfEvenToInt(c.in), c.rounded) << c.in;
        EXPECT_EQ(math::TruncToInt(c.in), c.truncated) << c.in;
    }
}

TEST(MathTest, LerpClampsAndHelpersBehave) {
    EXPECT_FLOAT_EQ(math::Lerp(0, 10, 1.5f), 10);
    EXPECT_FLOAT_EQ(math::Lerp(0, 10, -1), 0);
    EXPECT_FLOAT_EQ(math::SmoothStep01(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(math::MoveTowards(0, 1, 0.25f), 0.25f);
    EXPECT_FLOAT_EQ(math::MoveTowards(0.9f, 1, 0.25f), 1);
    EXPECT_EQ(math::NonNegativeMod(-1, 8), 7);
    EXPECT_EQ(math::SaturatingAdd(std::numeric_limits<int>::max(), 1), std::numeric_limits<int>::max());
    // The two calls bracket the tolerance: a gap of 5e-6 counts as equal, one of 2e-5 does not.
    EXPECT_TRUE(math::ApproximatelyEqual({0, 0, 0}, {0, 0, 5e-6f}));
    EXPECT_FALSE(math::ApproximatelyEqual({0, 0, 0}, {0, 0, 2e-5f}));
}
