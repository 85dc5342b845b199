/*
 * Pins SeededRandom and the shared Random to known values and bounds. Integer ranges leave out
 * their maximum, while float ranges may return either bound. Each test sets a fixed seed, so a run
 * repeats exactly and the expected numbers depend on the order of the draws. The last test draws
 * from both classes in step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

#include "platform/base/random.h"

using platform::Random;
using platform::SeededRandom;

TEST(SeededRandomTest, MatchesThePcg32ReferenceSequence) {
    SeededRandom random(42);
    const std::uint32_t expected[] = {0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e};
    for (std::uint32_t value : expected)
        EXPECT_EQ(random.NextUInt32(), value);
}

TEST(SeededRandomTest, RangesFromAFixedSeedAreStable) {
    SeededRandom random(2024);
    std::vector<int> ints;
    for (int i = 0; i < 8; ++i)
        ints.push_back(random.Range(0, 10));
    EXPECT_EQ(ints, (std::vector<int>{7, 8, 0, 3, 8, 5, 8, 0}));
    // The floats continue the generator that made the eight ints, so an extra draw above would
    // change these values too.
    std::vector<float> floats;
    for (int i = 0; i < 3; ++i)
        floats.push_back(random.Range(-1.0f, 1.0f));
    EXPECT_EQ(floats, (std::vector<float>{0.96520865f, 0.175050527f, 0.273449481f}));
}

TEST(SeededRandomTest, IntRangesStayInBoundsAndReachEveryValue) {
    struct Case {
        int min, max;
    };
    // The last case has just two possible values, max - 2 and max - 1. With at most six values per
    // case, 500 draws practically cannot miss one.
    const Case cases[] = {
        {0, 1}, {-3, 3}, {7, 12}, {std::numeric_limits<int>::max() - 2, std::numeric_limits<int>::max()}};
    SeededRandom random(1);
    for (const auto& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 500; ++i) {
            const int v = random.Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.max - c.min)) << c.min << ".." << c.max;
    }
    // This span holds 2^32 - 1 values, so max - min does not fit in an int. No int lies below the
    // minimum, which leaves the upper bound to check.
    for (int i = 0; i < 500; ++i) {
        const int v = random.Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        ASSERT_LT(v, std::numeric_limits<int>::max());
    }
}

TEST(SeededRandomTest, EmptyRangesReturnTheMinimum) {
    SeededRandom random(3);
    EXPECT_EQ(random.Range(5, 5), 5);
    // A reversed integer range counts as empty and gives its first argument, not the smaller one.
    EXPECT_EQ(random.Range(5, -5), 5);
    EXPECT_EQ(random.Range(std::numeric_limits<int>::max(), std::numeric_limits<int>::min()),
              std::numeric_limits<int>::max());
    EXPECT_EQ(random.Range(2.5f, 2.5f), 2.5f);
}

// With a range of 3 * 2^30, taking the raw value modulo the range would put half of all results in
// the lowest third.
TEST(SeededRandomTest, IntRangeHasNoModuloBias) {
    SeededRandom random(11);
    const int min = std::numeric_limits<int>::min();
    const int lowThirdEnd = min + (1 << 30);
    int low = 0;
    const int draws = 30000;
    for (int i = 0; i < draws; ++i)
        if (random.Range(min, 1 << 30) < lowThirdEnd) ++low;
    // One standard deviation is about 0.003 here, so 0.02 leaves room for chance but still rejects
    // a share of one half.
    EXPECT_NEAR(static_cast<double>(low) / draws, 1.0 / 3.0, 0.02);
}

TEST(SeededRandomTest, FloatRangesStayWithinBothBounds) {
    struct Case {
        float a, b;
    };
    // Float bounds may come reversed. In the last case max - min overflows to infinity in float
    // arithmetic, which the upper check would catch.
    const Case cases[] = {{0, 1},
                          {-1, 1},
                          {2, 1},
                          {0.1f, 0.1000001f},
                          {-std::numeric_limits<float>::max(), std::numeric_limits<float>::max()}};
    SeededRandom random(5);
    for (const auto& c : cases) {
        const float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
        for (int i = 0; i < 1000; ++i) {
            const float v = random.Range(c.a, c.b);
            ASSERT_GE(v, lo) << c.a << ".." << c.b;
            ASSERT_LE(v, hi) << c.a << ".." << c.b;
        }
    }
    for (int i = 0; i < 1000; ++i) {
        const float v = random.Value01();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

TEST(RandomTest, InitStateRepeatsTheSeededSequence) {
    Random::InitState(99);
    SeededRandom reference(99);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(Random::Range(0, 100), reference.Range(0, 100));
        EXPECT_EQ(Random::Range(-2.0f, 2.0f), reference.Range(-2.0f, 2.0f));
        EXPECT_EQ(Random::Value(), reference.Value01());
    }
}
