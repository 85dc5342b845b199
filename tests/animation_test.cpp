#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/headless/test_world.h"
#include "platform/render/animation.h"

using namespace platform;

namespace {

// Gives all three axes the same curve, which is why Scale() can read x alone.
Vec3Curve Uniform(Curve c) {
    return {c, c, c};
}

// A state whose scale runs linearly from `from` to `to` in `seconds`.
AnimationState ScaleState(std::string name, float from, float to, float seconds, bool loop = false) {
    AnimationState s;
    s.name = std::move(name);
    s.loop = loop;
    // Linear takes its arguments as start time, start value, end time, end value, so the duration
    // sits between the two scales.
    s.localScale = Uniform(Curve::Linear(0, from, seconds, to));
    return s;
}

class AnimationTest : public ::testing::Test {
  protected:
    // Options() is static because it is called while the first member is still being built. The
    // world must exist before Object::Create, and since tw is declared first it is also destroyed
    // after the two references.
    AnimationTest() : tw(Options()) {
        obj = Object::Create("popup");
        anim = obj->AddComponent<AnimationStateMachine>();
    }
    static headless::TestWorld::Options Options() {
        headless::TestWorld::Options o;
        // A quarter second is exact in binary, so stepped times add up without rounding drift and
        // land precisely on state ends and loop points.
        o.frameTime = 0.25;
        return o;
    }
    float Scale() const { return obj->transform().localScale().x; }

    headless::TestWorld tw;
    Ref<Object> obj;
    Ref<AnimationStateMachine> anim;
};

}  // namespace

TEST(CurveTest, Evaluates) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Curve line = Curve::Linear(0, 0, 1, 2);
    // Between flat keys the curve follows 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625,
    // where a straight line would give 0.25.
    const Curve ease({{0, 0, 0, 0}, {1, 1, 0, 0}});
    // Keys given out of order, with a steep out-tangent on the middle one.
    const Curve bent({{2, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 0, 4}});
    // Two keys at one time: a jump.
    const Curve step({{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 5, 0, 0}, {2, 5, 0, 0}});
    const Curve single({{0.5f, 3, 0, 0}});
    struct Case {
        const char* what;
        // Binding a reference is enough even for the temporary Curve() in the last row: brace
        // initialisation of the aggregate extends its life to that of the array.
        const Curve& curve;
        float t;
        float expected;
    } cases[] = {
        {"line start", line, 0, 0},
        {"line middle", line, 0.25f, 0.5f},
        {"line end", line, 1, 2},
        {"before the first key holds", line, -3, 0},
        {"after the last key holds", line, 7, 2},
        {"NaN gives the first key", line, nan, 0},
        {"flat tangents ease in and out", ease, 0.25f, 0.15625f},
        {"flat tangents meet halfway", ease, 0.5f, 0.5f},
        {"sorted keys", bent, 1, 1},
        {"out-tangent overshoots", bent, 1.25f, 1.40625f},
        {"jump: just before", step, 0.999f, 0},
        {"jump: at the key takes the later value", step, 1, 5},
        {"single key is constant", single, -1, 3},
        {"single key after", single, 9, 3},
        {"empty curve", Curve(), 0.5f, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-5f) << c.what;
}

// The first state added becomes current before any frame runs. Four steps cover one second of a
// half-second state, and reaching the end neither moves on to the next state added nor resets the
// scale.
TEST_F(AnimationTest, InitialStatePlaysByItselfAndHoldsItsLastPose) {
    anim->AddState(ScaleState("Open", 0, 1, 0.5f));
    anim->AddState(ScaleState("Close", 1, 0, 0.5f));
    EXPECT_EQ(anim->CurrentStateName(), "Open");
    tw.Step();
    EXPECT_FLOAT_EQ(Scale(), 0.5f);
    tw.Step(3);
    EXPECT_FLOAT_EQ(Scale(), 1);
    EXPECT_EQ(anim->CurrentStateName(), "Open");
}

TEST_F(AnimationTest, SetInitialStateOverridesTheFirstState) {
    anim->AddState(ScaleState("Idle", 1, 1, 1));
    anim->AddState(ScaleState("Open", 0, 1, 1));
    anim->SetInitialState("Open");
    // An unknown name logs a warning and leaves the earlier choice in place, so "Open" is still
    // current below.
    anim->SetInitialState("Missing");
    EXPECT_TRUE(tw.logs().Contains(LogLevel::Warning, "Animation state \"Missing\" not found on popup"));
    EXPECT_EQ(anim->CurrentStateName(), "Open");
}

TEST_F(AnimationTest, NoStatesDoesNothing) {
    obj->transform().SetLocalScale({2, 2, 2});
    tw.Step();
    EXPECT_EQ(anim->CurrentStateName(), "");
    EXPECT_FLOAT_EQ(Scale(), 2);
}

// A transition is taken before the frame's time is applied, so the new state already advances in
// that frame: 0.5 + 0.25 × 0.5 = 0.625. A trigger left unconsumed would restart the state through
// the self-transition, and the following frame would read 0.625 again instead of 0.75.
TEST_F(AnimationTest, TriggersMoveAlongTransitionsAndAreConsumed) {
    anim->AddState(ScaleState("Idle", 1, 1, 1));
    anim->AddState(ScaleState("Pressed", 0.5f, 1, 1));
    anim->AddTransition("Idle", "Pressed", "Pressed");
    anim->AddTransition("Pressed", "Pressed", "Pressed");
    tw.Step();

    anim->SetTrigger("Pressed");
    tw.Step();
    EXPECT_EQ(anim->CurrentStateName(), "Pressed");
    EXPECT_FLOAT_EQ(Scale(), 0.625f);
    tw.Step();
    EXPECT_FLOAT_EQ(Scale(), 0.75f) << "the trigger was used up, so the state went on";

    // Setting it twice before a frame counts once; the self-transition restarts the state.
    anim->SetTrigger("Pressed");
    anim->SetTrigger("Pressed");
    tw.Step();
    EXPECT_FLOAT_EQ(Scale(), 0.625f);
    tw.Step();
    EXPECT_FLOAT_EQ(Scale(), 0.75f);
}

TEST_F(AnimationTest, UnusedTriggerWaitsForAStateThatUsesIt) {
    anim->AddState(ScaleState("A", 1, 1, 1));
    anim->AddState(ScaleState("B", 2, 2, 1));
    anim->AddState(ScaleState("C", 3, 3, 1));
    anim->AddTransition("B", "Go", "C");
    // "A" has no transition on "Go", so the frame leaves the trigger pending. Play("B") does not
    // clear it either, and the next frame follows B's transition to "C".
    anim->SetTrigger("Go");
    tw.Step();
    EXPECT_EQ(anim->CurrentStateName(), "A");
    anim->Play("B");
    tw.Step();
    EXPECT_EQ(anim->CurrentStateName(), "C");
}

TEST_F(AnimationTest, PlayByNameSwitchesAtOnceAndRestarts) {
    anim->AddState(ScaleState("Open", 0, 1, 1));
    anim->AddState(ScaleState("Close", 1, 0, 1));
    // Half a second into "Open", Play must start "Close" at time zero: one frame later the scale
    // is 1 - 0.25 = 0.75. Without the restart, the second Play would let it run on to 0.5.
    tw.Step(2);
    anim->Play("Close");
    EXPECT_EQ(anim->CurrentStateName(), "Close");
    tw.Step();
    EXPECT_FLOAT_EQ(Scale(), 0.75f);
    anim->Play("Close");
    tw.Step();
    EXPECT_FLOAT_EQ(Scale(), 0.75f) << "playing the current state starts it again";

    anim->Play("Nowhere");
    EXPECT_TRUE(tw.logs().Contains(LogLevel::Warning, "Animation state \"Nowhere\" not found on popup"));
    EXPECT_EQ(anim->CurrentStateName(), "Close");
}

TEST_F(AnimationTest, SpeedScalesPlaybackAndReadsBackExactly) {
    anim->AddState(ScaleState("Grow", 0, 1, 1));
    EXPECT_EQ(anim->speed(), 1.0f);
    anim->SetSpeed(0.3f);
    // Compared exactly, with a value that has no exact binary form, so the getter has to return
    // the very float that was set.
    EXPECT_EQ(anim->speed(), 0.3f);
    anim->SetSpeed(0.5f);
    // One frame at half speed advances 0.125 seconds. Speed 0 then freezes that pose, and two
    // frames at -1 would reach -0.375 seconds, which is held at the start of the state.
    tw.Step();
    EXPECT_FLOAT_EQ(Scale(), 0.125f);
    anim->SetSpeed(0);
    tw.Step(4);
    EXPECT_FLOAT_EQ(Scale(), 0.125f);
    anim->SetSpeed(-1);
    tw.Step(2);
    EXPECT_FLOAT_EQ(Scale(), 0) << "running backwards stops at the start";
}

TEST_F(AnimationTest, LoopingStateWraps) {
    anim->AddState(ScaleState("Pulse", 0, 1, 1, /*loop=*/true));
    // Five frames make 1.25 seconds, which wraps to 0.25. Two frames backwards lead to -0.25,
    // which wraps round to 0.75 instead of stopping at the start as a state without looping does.
    tw.Step(5);
    EXPECT_FLOAT_EQ(Scale(), 0.25f);
    anim->SetSpeed(-1);
    tw.Step(2);
    EXPECT_FLOAT_EQ(Scale(), 0.75f);
}

TEST_F(AnimationTest, DrivesPositionAndColourTarget) {
    AnimationState s;
    s.name = "Slide";
    // The y curve is constant at 10 and the empty z curve evaluates to 0, so one frame puts the
    // position at (25, 10, 0).
    s.localPosition = Vec3Curve{Curve::Linear(0, 0, 1, 100), Curve::Linear(0, 10, 1, 10), Curve()};
    s.color = ColorCurve{Curve::Linear(0, 1, 1, 1), Curve::Linear(0, 1, 1, 1), Curve::Linear(0, 1, 1, 1),
                         Curve::Linear(0, 0, 1, 1)};
    anim->AddState(s);
    std::vector<Color> seen;
    anim->SetColorTarget([&](Color c) { seen.push_back(c); });
    tw.Step();
    EXPECT_EQ(obj->transform().localPosition(), (Vec3{25, 10, 0}));
    EXPECT_EQ(obj->transform().localScale(), (Vec3{1, 1, 1})) << "no scale track, scale untouched";
    // One frame makes one call to the colour target; the alpha curve alone varies, reaching 0.25.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FLOAT_EQ(seen[0].a, 0.25f);
}

TEST_F(AnimationTest, DeactivationRewindsToTheInitialStateAndClearsTriggers) {
    anim->AddState(ScaleState("Open", 0, 1, 1));
    anim->AddState(ScaleState("Close", 1, 0, 1));
    anim->AddTransition("Open", "Shut", "Close");
    anim->Play("Close");
    // "Close" has no transition on "Shut" but "Open" does. If the trigger outlived the
    // deactivation, the first frame after the rewind would go straight back to "Close". The scale
    // of 0.25 also proves that "Open" restarted from time zero.
    anim->SetTrigger("Shut");
    obj->SetActive(false);
    obj->SetActive(true);
    EXPECT_EQ(anim->CurrentStateName(), "Open");
    tw.Step();
    EXPECT_EQ(anim->CurrentStateName(), "Open");
    EXPECT_FLOAT_EQ(Scale(), 0.25f);
}

TEST_F(AnimationTest, SwitchedOffMachineStandsStill) {
    anim->AddState(ScaleState("Grow", 0, 1, 1));
    tw.Step();
    anim->SetEnabled(false);
    tw.Step(2);
    EXPECT_FLOAT_EQ(Scale(), 0.25f);
}
