/*
 * Checks on which frame a suspended routine continues, and what ends one early. Runner's routines
 * and its late step write to the same events list, so the order of the entries shows the order of
 * work within a frame as well as the frame number. A world is stepped once before a routine starts
 * in it, so starts fall between frames 1 and 2, at 0.1 seconds a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/test_world.h"

using namespace platform;

namespace {

class Runner : public Component {
  public:
    std::vector<std::string> events;

    Routine Waits(WaitKind kind, float seconds) {
        events.push_back("start");
        switch (kind) {
            case WaitKind::NextFrame:
                co_await NextFrame{};
                break;
            case WaitKind::ScaledSeconds:
                co_await WaitSeconds{seconds};
                break;
            case WaitKind::RealSeconds:
                co_await WaitRealSeconds{seconds};
                break;
            case WaitKind::EndOfFrame:
                co_await EndOfFrame{};
                break;
            // A kind without a case awaits nothing, so the routine would note its resumption
            // without ever having suspended.
            default:
                break;
        }
        events.push_back("resumed@" + std::to_string(Time::FrameCount()));
    }

    Routine Child() {
        events.push_back("child");
        co_await WaitSeconds{0.2f};
        events.push_back("child done");
    }

    Routine Parent() {
        // StartRoutine runs the child up to its first wait at once, so "child" is logged before
        // the parent suspends. The await then lasts until the child has finished.
        co_await StartRoutine(Child());
        events.push_back("parent resumed@" + std::to_string(Time::FrameCount()));
    }

    Routine Forever() {
        while (true) {
            events.push_back("tick");
            co_await NextFrame{};
        }
    }

    void OnLateFrame() override { events.push_back("late@" + std::to_string(Time::FrameCount())); }
};

class RoutineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tw.SetFrameTime(0.1);
        obj = Object::Create("owner");
        runner = obj->AddComponent<Runner>();
        tw.Step();  // frame 1
        // Drops the "late@1" entry that the first step wrote.
        runner->events.clear();
    }
    // Declared before the refs, so the world is built first and destroyed after them.
    headless::TestWorld tw;
    Ref<Object> obj;
    Ref<Runner> runner;
};

}  // namespace

TEST_F(RoutineTest, EachWaitResumesOnTheRightFrame) {
    struct Case {
        WaitKind kind;
        float seconds;
        long long frame;  // the routine starts between frames 1 and 2
    };
    // Times count from the start: 0.25 real seconds are not over at frame 3, after 0.2, and so end
    // at frame 4. A wait of zero seconds still takes one frame.
    const Case cases[] = {
        {WaitKind::NextFrame, 0, 2},     {WaitKind::ScaledSeconds, 0.3f, 4},
        {WaitKind::ScaledSeconds, 0, 2}, {WaitKind::RealSeconds, 0.25f, 4},
        {WaitKind::EndOfFrame, 0, 2},
    };
    for (const auto& c : cases) {
        headless::TestWorld world;
        world.SetFrameTime(0.1);
        auto r = Object::Create("o")->AddComponent<Runner>();
        world.Step();
        r->events.clear();
        r->StartRoutine(r->Waits(c.kind, c.seconds));
        ASSERT_EQ(r->events, (std::vector<std::string>{"start"}));  // ran to its first wait at once
        world.Step(5);
        ASSERT_GE(r->events.size(), 2u);
        auto it = std::find(r->events.begin(), r->events.end(), "resumed@" + std::to_string(c.frame));
        EXPECT_NE(it, r->events.end()) << static_cast<int>(c.kind);
        if (c.kind == WaitKind::EndOfFrame) {
            EXPECT_EQ(*(it - 1), "late@2");  // after the late steps
        }
        if (c.kind == WaitKind::NextFrame) {
            EXPECT_EQ(*(it + 1), "late@2");  // before the late steps
        }
    }
}

TEST_F(RoutineTest, TimeScaleAffectsOnlyScaledWaits) {
    Time::SetTimeScale(0.5f);
    runner->StartRoutine(runner->Waits(WaitKind::ScaledSeconds, 0.2f));
    runner->StartRoutine(runner->Waits(WaitKind::RealSeconds, 0.2f));
    // At half scale a frame adds 0.05 scaled seconds, so the scaled wait of 0.2 needs four frames,
    // to frame 5, while the real one needs two, to frame 3.
    tw.Step(4);
    Time::SetTimeScale(1);
    std::vector<std::string> resumed;
    for (auto& e : runner->events)
        if (e.rfind("resumed", 0) == 0) resumed.push_back(e);
    EXPECT_EQ(resumed, (std::vector<std::string>{"resumed@3", "resumed@5"}));
}

TEST_F(RoutineTest, AwaitingAnotherRoutineResumesInTheFrameItEnds) {
    runner->StartRoutine(runner->Parent());
    tw.Step(3);
    std::vector<std::string> expected{"child", "child done", "parent resumed@3"};
    std::vector<std::string> got;
    for (auto& e : runner->events)
        if (e.rfind("late", 0) != 0) got.push_back(e);
    EXPECT_EQ(got, expected);
}

TEST_F(RoutineTest, RoutinesEndWithDeactivationAndDestructionAndStopIsHarmless) {
    auto h = runner->StartRoutine(runner->Forever());
    EXPECT_TRUE(h.IsRunning());
    obj->SetActive(false);
    EXPECT_FALSE(h.IsRunning());
    obj->SetActive(true);
    tw.Step(2);
    // The one tick is from the start itself. Activating the object again doesn't revive a routine
    // that its deactivation ended.
    EXPECT_EQ(std::count(runner->events.begin(), runner->events.end(), "tick"), 1);
    h.Stop();  // ended: nothing happens
    RoutineHandle empty;
    empty.Stop();

    auto h2 = runner->StartRoutine(runner->Forever());
    Object::Destroy(obj);
    tw.Step();
    EXPECT_FALSE(h2.IsRunning());
}

TEST_F(RoutineTest, StartingOnAnInactiveOwnerLogsAndStartsNothing) {
    obj->SetActive(false);
    auto h = runner->StartRoutine(runner->Forever());
    EXPECT_FALSE(h.IsRunning());
    // Not even the part before the first wait has run, or there would be a "tick".
    EXPECT_TRUE(runner->events.empty());
    EXPECT_TRUE(tw.logs().Contains(LogLevel::Error,
                                   "Routine couldn't be started because the object 'owner' is inactive"));
}
