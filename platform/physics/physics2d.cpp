/*
 * Answers point and circle overlap queries by testing the active, enabled box colliders one after
 * another. Corners are worked out from the world matrix on each call, so no shape is cached
 * between queries. Both queries hand their own shape test to Query, which collects a handle for
 * every hit.
 */
#include "platform/physics/physics2d.h"

#include <algorithm>
#include <functional>

namespace platform {
namespace {

float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

float Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}

// Inside or on the edge of the convex quadrilateral, whichever way its corners wind. A box squashed
// to a line or a point holds no point.
bool QuadContains(const std::array<Vec2, 4>& c, Vec2 p) {
    // A box squashed to a line would give only zero sides for points along it, and so count as a
    // hit.
    if (Cross(c[1] - c[0], c[3] - c[0]) == 0) return false;
    bool anyPositive = false, anyNegative = false;
    for (size_t i = 0; i < 4; ++i) {
        float side = Cross(c[(i + 1) % 4] - c[i], p - c[i]);
        anyPositive |= side > 0;
        anyNegative |= side < 0;
    }
    // Mixed signs put the point left of one edge and right of another, hence outside. A zero sets
    // neither flag, so edge points pass; a mirrored box merely flips the signs.
    return !(anyPositive && anyNegative);
}

float SqrDistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float lengthSq = Dot(ab, ab);
    // A segment of no length takes t = 0, which measures to point a and avoids dividing by zero.
    float t = lengthSq > 0 ? std::clamp(Dot(p - a, ab) / lengthSq, 0.0f, 1.0f) : 0.0f;
    Vec2 d = p - (a + ab * t);
    return Dot(d, d);
}

std::vector<Ref<BoxCollider2D>> Query(const std::function<bool(const BoxCollider2D&)>& hit) {
    std::vector<Ref<BoxCollider2D>> out;
    ForEachActiveOfType<BoxCollider2D>([&](BoxCollider2D& collider) {
        if (collider.enabled() && hit(collider)) out.push_back(collider.SelfRef(&collider));
        return true;
    });
    return out;
}

}  // namespace

std::array<Vec2, 4> BoxCollider2D::WorldCorners() const {
    const Transform::Matrix m = transform().WorldMatrix();
    const float hx = size.x / 2, hy = size.y / 2;
    const Vec2 local[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    std::array<Vec2, 4> out;
    for (size_t i = 0; i < 4; ++i) {
        Vec3 w = m.Apply({offset.x + local[i].x, offset.y + local[i].y, 0});
        out[i] = {w.x, w.y};
    }
    return out;
}

Rect BoxCollider2D::bounds() const {
    const auto c = WorldCorners();
    float xMin = c[0].x, xMax = c[0].x, yMin = c[0].y, yMax = c[0].y;
    for (const Vec2& p : c) {
        xMin = std::min(xMin, p.x);
        xMax = std::max(xMax, p.x);
        yMin = std::min(yMin, p.y);
        yMax = std::max(yMax, p.y);
    }
    return {xMin, yMin, xMax - xMin, yMax - yMin};
}

std::vector<Ref<BoxCollider2D>> Physics2D::OverlapPointAll(Vec2 point) {
    return Query([&](const BoxCollider2D& c) { return QuadContains(c.WorldCorners(), point); });
}

std::vector<Ref<BoxCollider2D>> Physics2D::OverlapCircleAll(Vec2 centre, float radius) {
    // Also true for NaN. Squaring would otherwise turn a radius of -2 into a valid 4.
    if (!(radius >= 0)) return {};
    const float radiusSq = radius * radius;
    return Query([&](const BoxCollider2D& c) {
        const auto corners = c.WorldCorners();
        // A small circle deep inside a large box reaches no edge, so the edge distances alone
        // would miss it.
        if (QuadContains(corners, centre)) return true;
        for (size_t i = 0; i < 4; ++i)
            if (SqrDistanceToSegment(centre, corners[i], corners[(i + 1) % 4]) <= radiusSq) return true;
        return false;
    });
}

}  // namespace platform
