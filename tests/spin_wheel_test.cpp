/*
 * Steps a headless world through spins of a SpinWheel that starts at 30 degrees, checking the
 * angle during and after each one. A full spin adds 270 degrees over 3 seconds along the wheel's
 * curve, and the fixture's linear curve makes the angle at a given moment easy to work out.
 */
#include <gtest/gtest.h>

#include "Assets/Scripts/UI/Kit/SpinWheel.h"
#include "platform/headless/test_world.h"

using namespace platform;
using Velmora::Corvanth::UI::SpinWheel;

namespace {

class SpinWheelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wheel = Object::Create("Wheel")->AddComponent<SpinWheel>();
        wheel->spinCurve = Curve::Linear(0, 0, 1, 1);
        wheel->transform().SetRotationZ(30);
    }
    float Angle() { return wheel->transform().rotationZ(); }

    headless::TestWorld tw;
    Ref<SpinWheel> wheel;
};

}  // namespace

// Half of the 3 seconds gives 30 + 0.5 * 270 = 165, and the end gives 300. The last spin starts
// from there: 300 + 270 = 570, which reads as 210.
TEST_F(SpinWheelTest, TurnsThreeQuartersAlongTheCurveIgnoringCallsMeanwhile) {
    wheel->Spin();
    EXPECT_FLOAT_EQ(Angle(), 30);
    tw.StepSeconds(1.5);
    EXPECT_NEAR(Angle(), 165, 3);
    wheel->Spin();
    tw.StepSeconds(1.6);
    EXPECT_FLOAT_EQ(Angle(), 300);
    wheel->Spin();
    tw.StepSeconds(3.1);
    EXPECT_FLOAT_EQ(Angle(), 210);
}

TEST_F(SpinWheelTest, TheEndAngleIgnoresTheCurvesLastValue) {
    wheel->spinCurve = Curve::Linear(0, 0, 1, 0.5f);
    wheel->Spin();
    tw.StepSeconds(2.9);
    // The curve is just short of 0.5 here, so the wheel stands near 160.5; the end of the spin
    // then jumps to the full turn.
    EXPECT_NEAR(Angle(), 30 + 0.5f * 2.9f / 3 * 270, 2);
    tw.StepSeconds(0.2);
    EXPECT_FLOAT_EQ(Angle(), 300);
}

TEST_F(SpinWheelTest, ADeactivatedWheelCanSpinAgainOnceBack) {
    wheel->Spin();
    tw.StepSeconds(1);
    wheel->object().SetActive(false);
    const float stopped = Angle();
    tw.Step(5);
    EXPECT_FLOAT_EQ(Angle(), stopped);
    wheel->object().SetActive(true);
    wheel->Spin();
    tw.StepSeconds(3.1);
    // One second of spinning stops the wheel near 120, so the next full turn passes 360 and has to
    // be wrapped: 390 becomes 30.
    EXPECT_NEAR(Angle(), std::fmod(stopped + 270, 360.0f), 1e-3f);
}

TEST_F(SpinWheelTest, ACurveWithoutKeysTurnsNothingAndLocksNothing) {
    wheel->spinCurve = Curve();
    wheel->Spin();
    tw.StepSeconds(1);
    EXPECT_FLOAT_EQ(Angle(), 30);
    wheel->spinCurve = Curve::Linear(0, 0, 1, 1);
    wheel->Spin();
    tw.StepSeconds(3.1);
    EXPECT_FLOAT_EQ(Angle(), 300);
}

TEST_F(SpinWheelTest, ASpinGoesOnThroughTheComponentsSwitchAndIgnoresCallsMeanwhile) {
    for (bool backOn : {false, true}) {
        wheel->transform().SetRotationZ(30);
        wheel->Spin();
        tw.StepSeconds(1);
        wheel->SetEnabled(false);
        if (backOn) wheel->SetEnabled(true);
        wheel->Spin();
        tw.StepSeconds(2.1);
        EXPECT_FLOAT_EQ(Angle(), 300) << backOn;
        // A call kept for later would turn the wheel during this time.
        tw.StepSeconds(1.5);
        EXPECT_FLOAT_EQ(Angle(), 300) << backOn << ": no second spin";
        wheel->SetEnabled(true);
    }
}
