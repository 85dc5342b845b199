/*
 * Every draw comes from NextUInt32, which advances a 64-bit state and mixes the old state into 32
 * bits; the Range and Value01 methods only scale that result. The static Random functions forward
 * to one shared SeededRandom. Changing how many draws a method takes shifts all later results for
 * a given seed.
 */
#include "platform/base/random.h"

#include <chrono>
#include <random>

namespace platform {
namespace {

constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
// Every generator uses this one PCG stream.
constexpr std::uint64_t kStream = 54;

}  // namespace

SeededRandom::SeededRandom(int seed) : increment_((kStream << 1u) | 1u) {
    // The first step moves the zero state to the increment, the seed is then added, and the second
    // step spreads it. A negative seed wraps: -1 adds 4294967295.
    NextUInt32();
    state_ += static_cast<std::uint32_t>(seed);
    NextUInt32();
}

std::uint32_t SeededRandom::NextUInt32() {
    const std::uint64_t old = state_;
    state_ = old * kMultiplier + increment_;
    const auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<std::uint32_t>(old >> 59u);
    // The mask keeps the left shift below 32 when rotation is 0.
    return (xorShifted >> rotation) | (xorShifted << ((-rotation) & 31u));
}

int SeededRandom::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto bound = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Values below `threshold` would make some results more likely than others.
    const std::uint32_t threshold = -bound % bound;
    std::uint32_t r = NextUInt32();
    // Redraws until the accepted values divide evenly. For a bound of 6 the threshold is 4, so 0
    // to 3 are refused and the 4294967292 values left are a multiple of 6.
    while (r < threshold)
        r = NextUInt32();
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(r % bound));
}

float SeededRandom::Range(float min, float max) {
    // Computed in double, so rounding to float never leaves [min, max].
    return static_cast<float>(min + (static_cast<double>(max) - min) * (NextUInt32() / 4294967295.0));
}

float SeededRandom::Value01() {
    return static_cast<float>(NextUInt32() / 4294967295.0);
}

namespace {

SeededRandom& Shared() {
    static SeededRandom shared(
        static_cast<int>(std::random_device{}() ^
                         static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())));
    return shared;
}

}  // namespace

void Random::InitState(int seed) {
    Shared() = SeededRandom(seed);
}
int Random::Range(int minInclusive, int maxExclusive) {
    return Shared().Range(minInclusive, maxExclusive);
}
float Random::Range(float min, float max) {
    return Shared().Range(min, max);
}
float Random::Value() {
    return Shared().Value01();
}

}  // namespace platform
