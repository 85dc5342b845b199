#include <gtest/gtest.h>

#include "platform/debug_view.h"
#include "platform/headless/test_world.h"

using namespace platform;

TEST(DebugViewTest, LinesStayForTheirTimeAndZeroLengthOnesForOneFrame) {
    headless::TestWorld tw;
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
