/*
 * Checks that AnimatorSpeedController reapplies its configured speed each frame and stays quiet on
 * an object without a state machine.
 */
#include <gtest/gtest.h>

#include "Assets/Scripts/UI/AnimatorSpeedController.h"
#include "platform/headless/test_world.h"

using namespace platform;
using Velmora::Corvanth::UI::AnimatorSpeedController;

TEST(AnimatorSpeedControllerTest, HoldsTheSpeedEveryFrame) {
    headless::TestWorld tw;
    auto o = Object::Create("Mascot");
    auto anim = o->AddComponent<AnimationStateMachine>();
    // Keeping the object inactive lets animationSpeed be set before the controller first becomes
    // active.
    o->SetActive(false);
    o->AddComponent<AnimatorSpeedController>()->animationSpeed = 0.5f;
    o->SetActive(true);
    tw.Step();
    EXPECT_FLOAT_EQ(anim->speed(), 0.5f);
    // A speed set from elsewhere lasts until the next frame, which puts 0.5 back.
    anim->SetSpeed(2);
    tw.Step();
    EXPECT_FLOAT_EQ(anim->speed(), 0.5f);

    Object::Create("Bare")->AddComponent<AnimatorSpeedController>();
    tw.Step();
    EXPECT_TRUE(tw.logs().Entries().empty());
}
