/*
 * Small value types for vectors, colours and rectangles, with free functions that clamp,
 * interpolate and convert numbers. The types accept whatever values they are given and compare
 * exactly with ==, while ApproximatelyEqual leaves room for rounding. The interpolators pass their
 * factor through Clamp01, and both rounding functions finish in SaturatingInt, so their results
 * stop at the limits of int.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace platform {

struct Vec2 {
    float x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2 a, Vec2 b) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vec3 operator*(float s, Vec3 a) { return a * s; }
    friend bool operator==(Vec3 a, Vec3 b) = default;
    float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
};

struct Vec3Int {
    int x = 0, y = 0, z = 0;
    friend bool operator==(Vec3Int a, Vec3Int b) = default;
};

// RGBA, stored unclamped; clamped only when drawn.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(Color a, Color b) = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 center() const { return {x + width / 2, y + height / 2}; }
    // The left and top edges count as inside, xMax and yMax do not, so two rectangles that share
    // an edge never both contain a point on it. A rectangle of zero width or height contains
    // nothing.
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    friend bool operator==(const Rect& a, const Rect& b) = default;
};

namespace math {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;
// Two vectors count as equal when the squared length of their difference is below this.
constexpr float kVectorEpsilonSq = 1e-5f * 1e-5f;

inline float Clamp01(float v) {
    // NaN fails both comparisons and comes back unchanged.
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
inline float Clamp(float v, float lo, float hi) {
    // Needs lo <= hi. The low bound is tested first, so Clamp(5, 10, 0) gives 10.
    return v < lo ? lo : (v > hi ? hi : v);
}
inline int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// Linear interpolation with t clamped to [0, 1].
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    t = Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
inline Color Lerp(Color a, Color b, float t) {
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Smooth Hermite interpolation 3u^2 - 2u^3 with u clamped to [0, 1].
inline float SmoothStep01(float u) {
    u = Clamp01(u);
    // The curve is flat at both ends: 0.25 gives 0.15625, and 0.5 stays 0.5.
    return u * u * (3 - 2 * u);
}

inline float MoveTowards(float current, float target, float maxDelta) {
    // Returning the target itself ends the approach exactly, without overshooting: from 0 to 10 in
    // steps of 3 the values are 3, 6, 9, 10. Needs maxDelta >= 0.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

inline bool ApproximatelyEqual(Vec3 a, Vec3 b) {
    // Comparing squared lengths saves the square root, which is why the limit is squared too.
    return (a - b).SqrMagnitude() < kVectorEpsilonSq;
}

// Float to int that saturates at the int range; NaN gives 0.
inline int SaturatingInt(double v) {
    if (std::isnan(v)) return 0;
    // The limits are tested before the cast, because converting an out-of-range double to int is
    // undefined. A double holds both int limits exactly, so these comparisons do not round.
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// Truncation toward zero, saturating.
inline int TruncToInt(double v) {
    return SaturatingInt(std::trunc(v));
}

// Rounds to the nearest integer, halves to the even neighbour, saturating.
inline int RoundHalfEvenToInt(double v) {
    // nearbyint follows the current floating-point rounding mode; the default mode gives the
    // half-to-even result, so 2.5 becomes 2 and 3.5 becomes 4.
    return SaturatingInt(std::nearbyint(v));
}

inline int SaturatingAdd(int a, int b) {
    // Widening one operand first makes the sum 64-bit, so it cannot overflow before it is clamped:
    // the int maximum plus 1 stays the maximum.
    int64_t r = static_cast<int64_t>(a) + b;
    return static_cast<int>(
        std::clamp<int64_t>(r, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
inline int SaturatingSub(int a, int b) {
    int64_t r = static_cast<int64_t>(a) - b;
    return static_cast<int>(
        std::clamp<int64_t>(r, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
inline int SaturatingMul(int a, int b) {
    // The product of two 32-bit values fits in 64 bits, so the clamp sees the exact result.
    int64_t r = static_cast<int64_t>(a) * b;
    return static_cast<int>(
        std::clamp<int64_t>(r, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Remainder in [0, m) for m > 0.
inline int NonNegativeMod(int v, int m) {
    // In C++ the remainder takes the sign of v: -1 % 5 is -1, and adding 5 gives 4.
    int r = v % m;
    return r < 0 ? r + m : r;
}

}  // namespace math
}  // namespace platform
