/*
 * Checks point and circle queries against box colliders, and the bounds a collider reports. Box
 * places a collider through its object's transform, a query returns the colliders it hits, and
 * NamesOf turns these into names so that both the hits and their order are compared at once. Each
 * test gets a new fixture and so a new world in tw, which keeps boxes of one test out of another's
 * results.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/test_world.h"
#include "platform/physics/physics2d.h"

using namespace platform;

namespace {

class Physics2DTest : public ::testing::Test {
  protected:
    // Position, scale and rotation are relative to the parent, so under a scaled or turned parent
    // the box lies elsewhere in the world.
    Ref<BoxCollider2D> Box(std::string name, Vec3 position, Vec3 scale = {1, 1, 1}, float rotationZ = 0,
                           Ref<Object> parent = {}) {
        auto o = Object::Create(std::move(name), parent);
        o->transform().SetLocalPosition(position);
        o->transform().SetLocalScale(scale);
        o->transform().SetLocalRotationZ(rotationZ);
        return o->AddComponent<BoxCollider2D>();
    }

    static std::vector<std::string> NamesOf(const std::vector<Ref<BoxCollider2D>>& hits) {
        std::vector<std::string> out;
        for (auto& h : hits)
            out.push_back(h->object().name());
        return out;
    }

    headless::TestWorld tw;
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(Physics2DTest, PointQueryUsesTheTrueShapeOfScaledAndRotatedBoxes) {
    Box("wide", {0, 0, 0}, {4, 1, 1});
    Box("diamond", {10, 0, 0}, {2, 2, 1}, 45);  // corners at (10 ± 1.414, 0) and (10, ± 1.414)
    auto shifted = Box("shifted", {20, 0, 0}, {2, 2, 1});
    // Offset and size are scaled with the object: the centre moves to 20 + 1 * 2 = 22 and the half
    // width is 2 * 2 / 2 = 2.
    shifted->offset = {1, 0};  // covers x 20..24 once scaled
    shifted->size = {2, 1};

    struct Case {
        Vec2 point;
        Names hits;
    };
    // Edges belong to the box, as the exact corner (2, 0.5) of "wide" shows. The point (10.9, 0.9)
    // lies inside the diamond's upright bounds but outside its shape, since 0.9 + 0.9 exceeds
    // 1.414.
    const Case cases[] = {
        {{1.9f, 0.4f}, {"wide"}},  {{2.1f, 0}, {}},
        {{0, 0.6f}, {}},           {{2, 0.5f}, {"wide"}},
        {{10, 1.3f}, {"diamond"}}, {{10.9f, 0.9f}, {}},
        {{11.3f, 0}, {"diamond"}}, {{23.9f, 0.9f}, {"shifted"}},
        {{19.9f, 0}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NamesOf(Physics2D::OverlapPointAll(c.point)), c.hits) << c.point.x << "," << c.point.y;
}

TEST_F(Physics2DTest, TransformOfParentsIsIncludedAndReadWhenQueried) {
    auto parent = Object::Create("parent");
    parent->transform().SetLocalScale({2, 2, 1});
    parent->transform().SetLocalRotationZ(90);
    auto child = Box("child", {1, 0, 0}, {1, 1, 1}, 0, parent);  // centre lands at (0, 2), 2x2
    EXPECT_EQ(NamesOf(Physics2D::OverlapPointAll({0.9f, 2.9f})), Names{"child"});

    // SetPosition is in world units while the parent's scale of 2 still applies, so the box now
    // spans 4 to 6 on both axes. No frame is stepped before the query.
    child->transform().SetPosition({5, 5, 0});
    EXPECT_TRUE(Physics2D::OverlapPointAll({0, 2}).empty());
    EXPECT_EQ(NamesOf(Physics2D::OverlapPointAll({5.9f, 5.9f})), Names{"child"});
}

TEST_F(Physics2DTest, CircleQueryCatchesBoxesWhoseCentreLiesOutside) {
    Box("edge", {2.9f, 0, 0});                    // nearest edge at x 2.4
    Box("corner", {2, 2, 0});                     // nearest corner (1.5, 1.5) is 2.12 away
    Box("rotated", {0, 2.9f, 0}, {1, 1, 1}, 45);  // nearest corner at y 2.19
    Box("far", {3.1f, 0, 0});                     // nearest edge at x 2.6
    Box("inside", {0.2f, 0, 0}, {0.1f, 0.1f, 1});
    // At radius 2.5 "far" misses by 0.1, while "edge", "corner" and "rotated" are hit although
    // their centres lie 2.9, 2.83 and 2.9 away.
    EXPECT_EQ(NamesOf(Physics2D::OverlapCircleAll({0, 0}, 1.5f + 1.0f)),
              (Names{"edge", "corner", "rotated", "inside"}));
    EXPECT_EQ(NamesOf(Physics2D::OverlapCircleAll({0, 0}, 1.5f)), Names{"inside"});
}

TEST_F(Physics2DTest, CircleQueryFindsTheBoxAroundASmallCircle) {
    Box("big", {0, 0, 0}, {10, 10, 1});
    // The circle lies wholly within the box and touches no edge, so testing edges alone would miss
    // it. A negative radius hits nothing, even from inside.
    EXPECT_EQ(NamesOf(Physics2D::OverlapCircleAll({1, 1}, 0.1f)), Names{"big"});
    EXPECT_TRUE(Physics2D::OverlapCircleAll({1, 1}, -1).empty());
}

TEST_F(Physics2DTest, SwitchedOffCollidersAndInactiveObjectsAnswerNoQuery) {
    auto off = Box("off", {0, 0, 0});
    auto hidden = Box("hidden", {0, 0, 0});
    auto parent = Object::Create("parent");
    Box("underInactive", {0, 0, 0}, {1, 1, 1}, 0, parent);
    Box("on", {0, 0, 0});
    off->SetEnabled(false);
    hidden->object().SetActive(false);
    parent->SetActive(false);
    EXPECT_EQ(NamesOf(Physics2D::OverlapPointAll({0, 0})), Names{"on"});
    EXPECT_EQ(NamesOf(Physics2D::OverlapCircleAll({0, 0}, 1)), Names{"on"});

    off->SetEnabled(true);
    // Switched on again, "off" comes back ahead of "on": the switch doesn't change its place in
    // creation order.
    EXPECT_EQ(NamesOf(Physics2D::OverlapPointAll({0, 0})), (Names{"off", "on"}));
}

TEST_F(Physics2DTest, ResultsComeInCreationOrderNotHierarchyOrder) {
    // The holder is older than "first", so a walk down the hierarchy would meet "second" too
    // early.
    auto late = Object::Create("holder");
    Box("first", {0, 0, 0});
    Box("second", {0, 0, 0}, {1, 1, 1}, 0, late);
    Box("third", {0, 0, 0});
    EXPECT_EQ(NamesOf(Physics2D::OverlapPointAll({0, 0})), (Names{"first", "second", "third"}));
}

TEST_F(Physics2DTest, BoundsFollowTheTransformAndIgnoreTheSwitch) {
    auto c = Box("tile", {1, 2, 0}, {2, 3, 1});
    c->SetEnabled(false);
    // x and y are the lower corner: 1 - 2 / 2 = 0 and 2 - 3 / 2 = 0.5.
    Rect b = c->bounds();
    EXPECT_FLOAT_EQ(b.x, 0);
    EXPECT_FLOAT_EQ(b.y, 0.5f);
    EXPECT_FLOAT_EQ(b.width, 2);
    EXPECT_FLOAT_EQ(b.height, 3);

    c->transform().SetLocalScale({1, 1, 1});
    c->transform().SetLocalRotationZ(45);
    // The bounds are the upright rectangle around the turned shape, so a unit square at 45 degrees
    // is as wide as its diagonal.
    EXPECT_NEAR(c->bounds().width, 1.41421f, 1e-4f);
}

TEST_F(Physics2DTest, BoxScaledToNothingHoldsNoPoint) {
    Box("flat", {0, 0, 0}, {0, 1, 1});
    EXPECT_TRUE(Physics2D::OverlapPointAll({0, 0}).empty());
    EXPECT_TRUE(Physics2D::OverlapPointAll({0, 5}).empty());
    // A circle still finds the flat box, as the line left at x 0 is 0.1 from its centre, within
    // the radius of 0.2.
    EXPECT_EQ(NamesOf(Physics2D::OverlapCircleAll({0.1f, 0}, 0.2f)), Names{"flat"});
}
