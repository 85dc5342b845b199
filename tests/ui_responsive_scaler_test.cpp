/*
 * Puts an element on a canvas of a chosen width, lets the scaler run, and checks the local scale
 * it leaves behind. The odd starting scale of 0.7, 0.7, 3 shows whether the scaler has written
 * anything, both before its delayed adjustment and when it declines to adjust.
 */
#include <gtest/gtest.h>

#include "Assets/Scripts/UI/UIResponsiveScaler.h"
#include "platform/headless/test_world.h"
#include "platform/ui/canvas.h"
#include "screen_size.h"

using namespace platform;
using Velmora::Corvanth::UI::UIResponsiveScaler;

namespace {

// The scale an element of `width` units gets under a canvas `canvasWidth` units wide, defaults on.
Vec3 ScaledOn(int canvasWidth, float width) {
    headless::TestWorld tw{ScreenSize(canvasWidth, 1600)};
    auto canvas = Object::Create("Canvas");
    canvas->AddComponent<Canvas>();
    auto rect = EnsureUIRect(*Object::Create("Bar", canvas));
    rect->SetSizeDelta({width, 50});
    rect->transform().SetLocalScale({0.7f, 0.7f, 3});
    rect->object().AddComponent<UIResponsiveScaler>();
    tw.Step(2);
    EXPECT_EQ(rect->transform().localScale(), (Vec3{0.7f, 0.7f, 3})) << "scaled before the second frame";
    tw.Step();
    return rect->transform().localScale();
}

}  // namespace

// The expected scale is 85% of the canvas width over the element width, held between 0.5 and 1.5.
// On 900 units, width 600 gives 765 / 600 = 1.275, and width 300 gives 2.55, cut to 1.5. Width 900
// on 400 gives about 0.38, raised to 0.5. Width 0.01 is too small to divide by, so the starting
// scale stays, z = 3 included.
TEST(UIResponsiveScalerTest, CoversTheCanvasWidthFractionWithinTheLimits) {
    struct Case {
        int canvas;
        float width;
        float scale;
    } cases[] = {{900, 600, 1.275f}, {900, 300, 1.5f}, {400, 900, 0.5f}, {900, 0.01f, 0.7f}};
    for (const auto& c : cases) {
        Vec3 s = ScaledOn(c.canvas, c.width);
        EXPECT_FLOAT_EQ(s.x, c.scale) << c.width << " on " << c.canvas;
        EXPECT_FLOAT_EQ(s.y, c.scale) << c.width << " on " << c.canvas;
        EXPECT_FLOAT_EQ(s.z, c.width > 0.01f ? 1 : 3) << c.width << " on " << c.canvas;
    }
}

TEST(UIResponsiveScalerTest, WarnsWithoutACanvas) {
    headless::TestWorld tw;
    auto rect = EnsureUIRect(*Object::Create("Loose"));
    rect->object().AddComponent<UIResponsiveScaler>();
    tw.Step(3);
    EXPECT_TRUE(tw.logs().Contains(LogLevel::Warning, "UIResponsiveScaler could not find a parent Canvas!"));
    EXPECT_EQ(rect->transform().localScale(), (Vec3{1, 1, 1}));
}
