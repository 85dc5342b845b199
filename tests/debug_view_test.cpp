/*
 * Checks how long debug lines are kept as frames pass, and what a debug build asks the draw
 * context to paint for one. The lines live in static storage shared by the tests, so each test
 * clears them before drawing its own.
 */
#include <gtest/gtest.h>

#include "platform/headless/test_world.h"
#include "platform/render/camera.h"
#include "platform/render/debug_view.h"
#include "platform/render/draw_context.h"
#include "platform/render/draw_list.h"
#include "platform/render/text_style.h"
#include "platform/render/texture.h"

using namespace platform;

TEST(DebugViewTest, LinesStayForTheirTimeAndZeroLengthOnesForOneFrame) {
    headless::TestWorld tw;
    // Half-second frames keep the sums exact: the two-second line survives three steps and goes on
    // the fourth, while the zero-length one goes on the first.
    tw.SetFrameTime(0.5);
    DebugView::Clear();
    tw.Step();
    DebugView::DrawLine({-0.5f, 0, 0}, {0.5f, 0, 0}, {1, 0, 0, 1}, 2);
    DebugView::DrawLine({0, -0.5f, 0}, {0, 0.5f, 0}, {1, 0, 0, 1}, 0);
    ASSERT_EQ(DebugView::Lines().size(), 2u);
    EXPECT_EQ(DebugView::Lines()[0].to.x, 0.5f);

    tw.Step();
    ASSERT_EQ(DebugView::Lines().size(), 1u);
    EXPECT_EQ(DebugView::Lines()[0].colour.r, 1);
    tw.Step(2);
    EXPECT_EQ(DebugView::Lines().size(), 1u);  // 1.5 s after it was drawn
    tw.Step();
    EXPECT_TRUE(DebugView::Lines().empty());
}

namespace {

// Keeps what a draw step asks for.
struct RecordingContext : DrawContext {
    // Both lists grow together, so quads[i] was drawn with tints[i].
    std::vector<Quad> quads;
    std::vector<Color> tints;
    void DrawTexture(const Texture&, Rect, const Quad& quad, Color tint) override {
        quads.push_back(quad);
        tints.push_back(tint);
    }
    void FillRect(Rect, Color) override {}
    void DrawText(std::string_view, const TextStyle&, Rect) override {}
    void PushClip(Rect) override {}
    void PopClip() override {}
};

}  // namespace

TEST(DebugViewTest, DebugBuildsDrawEachLineTwoPixelsWideOverEverything) {
#ifdef NDEBUG
    // GTEST_SKIP returns from the test, so nothing below runs in a release build.
    GTEST_SKIP() << "release builds draw no lines";
#endif
    headless::TestWorld tw;
    DebugView::Clear();
    tw.Step();
    auto camera = Object::Create("Main Camera")->AddComponent<Camera>();
    camera->SetMain(true);
    camera->transform().SetPosition({0, 0, -10});
    DebugView::DrawLine({-0.5f, 0, 0}, {0.5f, 0, 0}, {1, 0, 0, 1}, 2);

    DrawList list = DrawList::Collect(camera.Get());
    ASSERT_FALSE(list.entries().empty());
    // The list is in drawing order, so a last entry marked as overlay is painted over the rest.
    EXPECT_TRUE(list.entries().back().overlay);
    RecordingContext context;
    list.entries().back().draw(context);
    ASSERT_EQ(context.quads.size(), 1u);
    const float ppu = 1920.0f / 10;  // screen height over twice the orthographic size
    // The line runs from 540 - 96 = 444 to 636 across, and one pixel to each side of the middle
    // row 960. The corners go around the quad, so their order matters to the comparison.
    const Quad expected = {Vec2{540 - ppu / 2, 959}, Vec2{540 + ppu / 2, 959}, Vec2{540 + ppu / 2, 961},
                           Vec2{540 - ppu / 2, 961}};
    EXPECT_EQ(context.quads[0], expected);
    EXPECT_EQ(context.tints[0], (Color{1, 0, 0, 1}));
}
