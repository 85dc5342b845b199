#pragma once

#include <cstdint>

namespace platform {

// PCG32 (XSH RR): the same seed gives the same sequence on every machine and compiler.
class SeededRandom {
  public:
    explicit SeededRandom(int seed);

    std::uint32_t NextUInt32();
    // In [minInclusive, maxExclusive), without modulo bias; minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // In [min, max], both bounds included.
    float Range(float min, float max);
    // In [0, 1], both bounds included.
    float Value01();

  private:
    std::uint64_t state_ = 0;
    std::uint64_t increment_ = 0;
};

// The process-wide generator. It starts from a seed taken from the system; InitState makes it repeat.
class Random {
  public:
    static void InitState(int seed);
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float min, float max);
    static float Value();
};

}  // namespace platform
