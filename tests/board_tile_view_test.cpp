/*
 * Steps a headless world by hand and checks what tile views show after each frame: sorting orders,
 * skin, tint, scale and position. BoardFixture supplies the world, the sprites and the helpers
 * that make a view from a tile record. Hint, ripple, pop and an undelayed drop-in take their first
 * step inside the call that starts them, so a check can follow the call directly; a flight starts
 * at progress 0 and advances on the next step. The expected numbers are worked out for the frame
 * time in force, so changing that time changes them too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Assets/Scripts/Core/SortingOrders.h"
#include "board_fixture.h"

using namespace Velmora::Corvanth::Core;
using platform::Color;
using platform::Ref;
using platform::SpriteRenderer;
using platform::Vec3;

namespace {

// Compares axis by axis with a tolerance, for values in the middle of an easing curve. Resting
// values are mostly checked with EXPECT_EQ instead, because an animation must land on its target
// without rounding drift.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

class TileViewTest : public BoardFixture {
  protected:
    TileViewTest() {
        tw.SetFrameTime(0.1);
        builder->object().SetActive(false);
        // Calls from outside a frame see the last frame's time, as calls from game code do.
        tw.Step();
    }
    // The view must have a child of this name, since the result of the search is dereferenced at
    // once.
    static Ref<SpriteRenderer> Part(const Ref<TileView>& view, const char* name) {
        return view->object().FindChild(name)->GetComponent<SpriteRenderer>();
    }
    Vec3 Scale(const Ref<TileView>& view) { return view->transform().localScale(); }
    Vec3 Position(const Ref<TileView>& view) { return view->transform().position(); }
};

TEST_F(TileViewTest, DrawOrdersFromPlacement) {
    struct Case {
        Vec3 world;
        int layer;
        int order;
    };
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // The last four rows check saturation. In the final one a huge negative x outweighs the lowest
    // layer and gives kMax, so the terms are summed before clamping; clamping each by itself would
    // give kMin + kMax = -1.
    const std::vector<Case> cases = {
        {{0, 0, 0}, 0, 0},
        {{3.5f, 4.5f, 0}, 2, 3840},
        {{-1.25f, 0.5f, 0}, 1, 2014},
        {{0, 0, 0}, kMax, kMax},
        {{1e30f, 0, 0}, 0, kMin},
        {{1e30f, 1e30f, 0}, kMin, kMin},
        {{-1e30f, 0, 0}, kMin, kMax},
    };
    for (const auto& c : cases) {
        auto view = AddView(Record(0, {0, 0, c.layer}, c.world));
        EXPECT_EQ(Part(view, "Base")->sortingOrder(), c.order) << c.world.x << " layer " << c.layer;
        const int icon = Part(view, "Icon")->sortingOrder();
        // The icon sits one above its base, except at kMax, where adding one would overflow a
        // signed int.
        EXPECT_EQ(icon, c.order == kMax ? kMax : c.order + 1);
    }
}

TEST_F(TileViewTest, SetupPlacesTheTileAndPicksTheSkinOfItsBand) {
    // The rows fit bands of five levels that cycle through three skins: level 16 opens the fourth
    // band and is back at skin 0, and -9 gives (-9 - 1) / 5 = -2, which wraps up to 1. A name
    // without a number gets skin 0.
    const std::vector<std::pair<std::string, int>> cases = {{"Level_5", 0},  {"Level_6", 1}, {"Level_11", 2},
                                                            {"Level_16", 0}, {"Level_x", 0}, {"", 0},
                                                            {"Level_-9", 1}};
    for (const auto& [name, skin] : cases) {
        auto view = AddView(Record(0, {1, 2, 3}, {2.5f, 3.5f, 0}), 2, name);
        EXPECT_EQ(Part(view, "Base")->sprite(), skins[skin]) << name;
        EXPECT_EQ(view->GetIconSprite(), icons[2]);
        ExpectNear(Part(view, "Icon")->transform().localPosition(), {0, 0.1f, 0});
        EXPECT_EQ(Part(view, "Base")->transform().localScale(), (Vec3{0.5f, 0.5f, 1}));
        // The z comes from the grid layer, not from the record's world position: layer 3 puts the
        // tile at -3, nearer to a camera that looks from negative z.
        ExpectNear(Position(view), {2.5f, 3.5f, -3});
    }
}

TEST_F(TileViewTest, SkinWithoutSpriteAndSingleSkin) {
    // Without a sprite there is no size to fit, so the base keeps unit scale and the icon stays at
    // the origin.
    skins = {nullptr};
    auto bare = AddView(Placed(0, 0, 0, 0));
    EXPECT_EQ(Part(bare, "Base")->sprite(), nullptr);
    EXPECT_EQ(Part(bare, "Base")->transform().localScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(Part(bare, "Icon")->transform().localPosition(), Vec3{});

    // With a single skin each band has to wrap to index 0, even one as high as that of level 27.
    skins = {MakeSprite(8, 8, "only")};
    EXPECT_EQ(Part(AddView(Placed(0, 0, 0, 0), 0, "Level_27"), "Base")->sprite(), skins[0]);
}

TEST_F(TileViewTest, CoveredTilesDimOnlyWithDepthDimming) {
    auto data = Placed(0, 0, 0, 0);
    auto view = AddView(data);
    const Color half{0.5f, 0.5f, 0.5f, 1};
    EXPECT_EQ(Part(view, "Base")->color(), half);
    EXPECT_EQ(Part(view, "Icon")->color(), half);
    // The view shares this record, but a changed flag shows only after UpdateVisualState.
    data->isClickable = true;
    view->UpdateVisualState();
    EXPECT_EQ(Part(view, "Icon")->color(), Color::White());
    data->isClickable = false;
    view->useDepthDimming = false;
    view->UpdateVisualState();
    EXPECT_EQ(Part(view, "Base")->color(), Color::White());
}

TEST_F(TileViewTest, SortingOrderChangesLayerOnlyWhenNamed) {
    auto view = AddView(Placed(0, 0, 0, 0));
    view->SetSortingOrder(7, 9, "UI");
    EXPECT_EQ(Part(view, "Base")->sortingOrder(), 7);
    EXPECT_EQ(Part(view, "Icon")->sortingOrder(), 9);
    EXPECT_EQ(Part(view, "Icon")->sortingLayerName(), "UI");
    // An empty layer name keeps the layer set before, while both orders still change.
    view->SetSortingOrder(1, 2, "");
    EXPECT_EQ(Part(view, "Base")->sortingLayerName(), "UI");
    EXPECT_EQ(Part(view, "Base")->sortingOrder(), 1);
}

TEST_F(TileViewTest, FlightEndsExactlyOnItsTarget) {
    auto view = AddView(Placed(0, 0, 0, 0));
    view->MoveTo({3, 0, 0}, {0.8f, 0.8f, 0.8f});
    EXPECT_TRUE(view->isMoving());
    tw.Step();
    // A flight lasts 0.15 s, so a 0.1 s frame reaches 2/3 of it. The cubic ease-out gives 1 -
    // (1/3)^3 = 26/27, about 0.963, which puts x near 2.89.
    const float e = 1 - std::pow(1 - 2.0f / 3.0f, 3.0f);
    ExpectNear(Position(view), {3 * e, 0, 0});
    // The sine swell is added to x and y on top of the eased scale; z follows the easing alone.
    ExpectNear(Scale(view),
               {1 - 0.2f * e + 0.25f * std::sin(2.0f / 3.0f * platform::math::kPi),
                1 - 0.2f * e + 0.25f * std::sin(2.0f / 3.0f * platform::math::kPi), 1 - 0.2f * e});
    tw.Step();
    EXPECT_FALSE(view->isMoving());
    EXPECT_EQ(Position(view), (Vec3{3, 0, 0}));
    EXPECT_EQ(Scale(view), (Vec3{0.8f, 0.8f, 0.8f}));
    EXPECT_GE(view->moveProgress(), 1.0f);
}

TEST_F(TileViewTest, FlightHalfwaySwellsAndCanBeStoppedOrRestarted) {
    auto view = AddView(Placed(0, 0, 0, 0));
    tw.SetFrameTime(0.075);
    tw.Step();
    view->MoveTo({2, 0, 0}, {1, 1, 1});
    tw.Step();
    EXPECT_NEAR(view->moveProgress(), 0.5f, 1e-5f);
    // Half of the flight is the peak of the swell: 0.25 * sin(pi/2) adds the full 0.25.
    ExpectNear(Scale(view), {1.25f, 1.25f, 1});
    const Vec3 halfway = Position(view);
    EXPECT_NEAR(halfway.x, 2 * 0.875f, 1e-5f);

    // A second flight starts from where the tile is now, x = 1.75, and not from the first flight's
    // start or target.
    view->MoveTo({0, 4, 0}, {1, 1, 1});
    EXPECT_EQ(view->moveProgress(), 0.0f);
    tw.Step();
    ExpectNear(Position(view), halfway + (Vec3{0, 4, 0} - halfway) * 0.875f);

    view->StopMoving();
    const Vec3 stopped = Position(view);
    tw.Step(3);
    EXPECT_EQ(Position(view), stopped);
    EXPECT_NEAR(view->moveProgress(), 0.5f, 1e-5f);
}

TEST_F(TileViewTest, HintPulsesThreeBeatsAroundUnitScaleAndRestarts) {
    auto view = AddView(Placed(0, 0, 0, 0));
    view->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
    tw.SetFrameTime(1.0 / 12);
    // This step makes 1/12 s the last frame's time, which the pulse uses for the step it takes
    // inside the call.
    tw.Step();
    view->PlayHintAnimation();
    // The pulse swings around 1 and ignores the 0.5 set above: halfway up the first half-beat it
    // stands at 1 + 0.3 / 2.
    ExpectNear(Scale(view), {1.15f, 1.15f, 1.15f});
    tw.Step();
    ExpectNear(Scale(view), {1.3f, 1.3f, 1.3f});
    view->PlayHintAnimation();
    ExpectNear(Scale(view), {1.15f, 1.15f, 1.15f});
    // Six half-beats of two frames each; the restarted pulse's first step ran at the call.
    tw.Step(11);
    EXPECT_NE(Scale(view), (Vec3{1.3f, 1.3f, 1.3f}));
    tw.Step();
    EXPECT_EQ(Scale(view), (Vec3{1, 1, 1}));
    tw.Step(3);
    EXPECT_EQ(Scale(view), (Vec3{1, 1, 1}));
}

TEST_F(TileViewTest, RippleSwingsAroundTheLastFlightScale) {
    struct Case {
        Vec3 flown;
        float base;
    };
    for (const Case& c : {Case{{}, 1.0f}, Case{{0.8f, 0.8f, 0.8f}, 0.8f}}) {
        auto view = AddView(Placed(0, 0, 0, 0));
        if (c.flown != Vec3{}) {
            view->MoveTo(Position(view), c.flown);
            // Two frames make 0.2 s, past the 0.15 s flight, so the ripple starts from a tile at
            // rest.
            tw.Step(2);
        }
        view->PlayRippleAnimation();
        ExpectNear(Scale(view), Vec3{1, 1, 1} * (c.base * 1.015f));
        tw.Step();
        ExpectNear(Scale(view), Vec3{1, 1, 1} * (c.base * 1.03f));
        tw.Step(2);
        EXPECT_EQ(Scale(view), (Vec3{1, 1, 1} * c.base));
    }
}

TEST_F(TileViewTest, RippleOnAnInactiveTileDoesNothing) {
    auto view = AddView(Placed(0, 0, 0, 0));
    view->object().SetActive(false);
    view->PlayRippleAnimation();
    view->object().SetActive(true);
    // A ripple that was merely put off until the tile became active would change the scale in this
    // step.
    tw.Step();
    EXPECT_EQ(Scale(view), (Vec3{1, 1, 1}));
}

TEST_F(TileViewTest, PopSpinsAwayOnTopAndDestroysTheTile) {
    auto view = AddView(Placed(0, 0, 0, 0));
    view->MoveTo({5, 5, 0}, {1, 1, 1});
    view->PopAndDestroy();
    EXPECT_FALSE(view->isMoving());
    EXPECT_EQ(Part(view, "Base")->sortingOrder(), kPoppingTileOrder);
    EXPECT_EQ(Part(view, "Icon")->sortingOrder(), kPoppingTileOrder + 1);
    EXPECT_EQ(Part(view, "Icon")->sortingLayerName(), "UI");
    auto group = view->GetComponent<platform::SortingGroup>();
    EXPECT_EQ(group->sortingOrder(), kPoppingTileOrder);
    EXPECT_EQ(group->sortingLayerName(), "UI");
    ExpectNear(Scale(view), {0.6f, 0.6f, 0.6f});
    tw.Step(2);
    // At scale 0 the tile still exists for one more frame. The assertion must stop the test here
    // if it does not, because the next line dereferences the view.
    ASSERT_TRUE(view);
    ExpectNear(Scale(view), {0, 0, 0});
    tw.Step();
    EXPECT_FALSE(view);
}

TEST_F(TileViewTest, DropInHidesDuringItsDelayAndLandsOnItsPlace) {
    auto now = AddView(Placed(0, 1, 1, 0));
    auto later = AddView(Placed(0, 2, 2, 0));
    now->PlaySpawnDropAnimation(0);
    later->PlaySpawnDropAnimation(0.25f);
    // The fall starts 8 units above the place and has covered 1/16 of the way after one frame: y =
    // 1 + 8 - 0.5 = 8.5.
    ExpectNear(Position(now), {1, 1 + 8 - 8 * 0.0625f, 0});
    EXPECT_EQ(Scale(now), (Vec3{1, 1, 1}));
    EXPECT_EQ(Scale(later), Vec3{});
    // Two steps make 0.2 s, still inside the 0.25 s delay; the third passes it and takes the first
    // step of the fall. Until then the tile waits at its final position with zero scale.
    tw.Step(2);
    EXPECT_EQ(Scale(later), Vec3{});
    EXPECT_EQ(Position(later), (Vec3{2, 2, 0}));
    tw.Step();
    EXPECT_EQ(Scale(later), (Vec3{1, 1, 1}));
    ExpectNear(Position(later), {2, 2 + 8 - 8 * 0.0625f, 0});
    tw.Step(12);
    EXPECT_EQ(Position(now), (Vec3{1, 1, 0}));
    EXPECT_EQ(Position(later), (Vec3{2, 2, 0}));
}

TEST_F(TileViewTest, AFlightTakesOverFromAHintRippleOrDropIn) {
    const std::vector<std::string> animations = {"hint", "ripple", "drop-in"};
    for (const auto& animation : animations) {
        SCOPED_TRACE(animation);
        auto view = AddView(Placed(0, 1, 1, 0));
        if (animation == "hint") view->PlayHintAnimation();
        if (animation == "ripple") view->PlayRippleAnimation();
        if (animation == "drop-in") view->PlaySpawnDropAnimation(0);
        tw.Step();
        view->MoveTo({4, -3, 0}, {0.95f, 0.95f, 1});
        // Two seconds outlast the one-second hint, so an animation that was still running beside
        // the flight would have time to overwrite the final position or scale.
        tw.Step(20);
        EXPECT_EQ(Position(view), (Vec3{4, -3, 0}));
        EXPECT_EQ(Scale(view), (Vec3{0.95f, 0.95f, 1}));
    }
}
