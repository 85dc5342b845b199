/*
 * Checks two components that fit UI to the safe area: one lowers a bar and its extras once, a few
 * frames after it is added, and the other sets a panel's anchors to the safe area and does so
 * again when that area changes. The bar tests share a fixture that builds the world first and then
 * a scaled canvas, and they count frames exactly because the drop is delayed.
 */
#include <gtest/gtest.h>

#include "Assets/Scripts/UI/SafeArea.h"
#include "Assets/Scripts/UI/SafeAreaTopBar.h"
#include "platform/headless/test_world.h"
#include "platform/ui/canvas.h"
#include "screen_size.h"

using namespace platform;
using Velmora::Corvanth::UI::SafeArea;
using Velmora::Corvanth::UI::SafeAreaTopBar;

namespace {

// An 800-pixel-tall screen under a root canvas 960 units tall.
class SafeAreaTopBarTest : public ::testing::Test {
  protected:
    Ref<UIRect> Element(const char* name, float y, Vec3 scale = {1, 1, 1}) {
        auto rect = EnsureUIRect(*Object::Create(name, canvas));
        rect->SetAnchoredPosition({10, y});
        rect->transform().SetLocalScale(scale);
        return rect;
    }
    Ref<SafeAreaTopBar> Bar(Ref<UIRect> rect, float multiplier, std::vector<Ref<UIRect>> extras = {}) {
        auto bar = rect->object().AddComponent<SafeAreaTopBar>();
        bar->dropMultiplier = multiplier;
        bar->extraElementsToDrop = std::move(extras);
        return bar;
    }

    headless::TestWorld tw{ScreenSize(480, 800)};
    // Declared after the world, since members are initialised in order and the canvas is created
    // in that world. The scale factor turns pixels into units: a 40 pixel band is 40 / (800 / 960)
    // = 48 units.
    Ref<Object> canvas = [] {
        auto o = Object::Create("Canvas");
        auto canvas = o->AddComponent<Canvas>();
        o->AddComponent<CanvasScaler>()->scaleFactor = 800.0f / 960.0f;
        canvas->Fit();
        return o;
    }();
};

}  // namespace

TEST_F(SafeAreaTopBarTest, DropsTheBarAndItsExtrasByTheBandInCanvasUnitsTwoFramesLater) {
    tw.SetSafeArea({0, 0, 480, 760});
    auto bar = Element("TopBar", 0);
    auto pause = Element("Pause", 100, {2, 2, 1});
    // The empty entry among the extras must be passed over.
    Bar(bar, 1, {pause, {}});
    auto half = Element("Half", 0);
    Bar(half, 0.5f);

    tw.Step(2);
    EXPECT_FLOAT_EQ(bar->anchoredPosition().y, 0);
    tw.Step();
    EXPECT_EQ(bar->anchoredPosition(), (Vec2{10, -48}));
    // The extras' own scale plays no part.
    EXPECT_FLOAT_EQ(pause->anchoredPosition().y, 100 - 48);
    EXPECT_FLOAT_EQ(half->anchoredPosition().y, -24);
    // Further frames must not add a second drop.
    tw.Step(5);
    EXPECT_FLOAT_EQ(bar->anchoredPosition().y, -48);
}

TEST_F(SafeAreaTopBarTest, DividesByTheElementsOwnPositiveScaleOnly) {
    tw.SetSafeArea({0, 0, 480, 760});
    // Each drop is 48 units divided by the scale when that is above zero, so 2 gives 24. For 0 and
    // -1 the full 48 is kept.
    struct Case {
        float scaleY;
        float drop;
    } cases[] = {{2, 24}, {0, 48}, {-1, 48}};
    std::vector<Ref<UIRect>> rects;
    for (const auto& c : cases) {
        rects.push_back(Element("Bar", 0, {1, c.scaleY, 1}));
        Bar(rects.back(), 1);
    }
    tw.Step(3);
    for (size_t i = 0; i < rects.size(); ++i)
        EXPECT_FLOAT_EQ(rects[i]->anchoredPosition().y, -cases[i].drop) << "scale y " << cases[i].scaleY;
}

TEST_F(SafeAreaTopBarTest, NothingMovesWithoutABandOrOutsideACanvas) {
    auto bar = Element("TopBar", 5);
    Bar(bar, 1);
    tw.Step(3);
    EXPECT_FLOAT_EQ(bar->anchoredPosition().y, 5);

    // Now there is a band, but the new element has no canvas above it.
    tw.SetSafeArea({0, 0, 480, 760});
    auto loose = EnsureUIRect(*Object::Create("Loose"));
    loose->SetAnchoredPosition({0, 5});
    Bar(loose, 1);
    tw.Step(3);
    EXPECT_FLOAT_EQ(loose->anchoredPosition().y, 5);
    EXPECT_TRUE(tw.logs().Entries().empty());
}

TEST_F(SafeAreaTopBarTest, ADestroyedBarBeforeTheDropChangesNothing) {
    tw.SetSafeArea({0, 0, 480, 760});
    auto bar = Element("TopBar", 0);
    auto extra = Element("Extra", 0);
    Bar(bar, 1, {extra});
    // One frame puts the removal inside the wait, before the third frame in which the drop would
    // come.
    tw.Step();
    Object::Destroy(bar->objectRef());
    tw.Step(3);
    EXPECT_FLOAT_EQ(extra->anchoredPosition().y, 0);
}

TEST(SafeAreaTest, FitsTheAnchorsToTheSafeAreaAndFollowsItsChanges) {
    headless::TestWorld tw{ScreenSize(1000, 2000)};
    tw.SetSafeArea({100, 200, 800, 1600});
    tw.Step();
    auto canvas = Object::Create("Canvas");
    canvas->AddComponent<Canvas>();
    auto panel = EnsureUIRect(*Object::Create("Panel", canvas));
    panel->SetOffsetMin({5, 5});
    // The anchors are set while the component is being added, with no frame between: 100 / 1000
    // and 200 / 2000 give 0.1, (100 + 800) / 1000 and (200 + 1600) / 2000 give 0.9. The offset set
    // above must be cleared as well.
    panel->object().AddComponent<SafeArea>();
    EXPECT_EQ(panel->anchorMin(), (Vec2{0.1f, 0.1f}));
    EXPECT_EQ(panel->anchorMax(), (Vec2{0.9f, 0.9f}));
    EXPECT_EQ(panel->offsetMin(), (Vec2{0, 0}));
    EXPECT_EQ(panel->offsetMax(), (Vec2{0, 0}));

    tw.SetSafeArea({0, 0, 1000, 1900});
    tw.Step();
    EXPECT_EQ(panel->anchorMin(), (Vec2{0, 0}));
    EXPECT_EQ(panel->anchorMax(), (Vec2{1, 0.95f}));

    // An unchanged safe area is not applied again, so a hand-set anchor stays.
    panel->SetAnchorMin({0.3f, 0.3f});
    tw.Step();
    EXPECT_EQ(panel->anchorMin(), (Vec2{0.3f, 0.3f}));
}
