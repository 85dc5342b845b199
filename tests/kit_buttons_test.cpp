/*
 * Tests two button components with simulated pointer input. The animated button moves a state
 * machine on a press and clicks after a delay, while the tinted one darkens its images while held
 * and clicks on release. Each SetUp builds the images, adds the button, registers a click listener
 * and runs one frame before the test begins.
 */
#include <gtest/gtest.h>

#include "Assets/Scripts/UI/Kit/AnimatedButton.h"
#include "Assets/Scripts/UI/Kit/TintedButton.h"
#include "kit_fixture.h"

using namespace platform;
using Velmora::Corvanth::UI::AnimatedButton;
using Velmora::Corvanth::UI::TintedButton;

namespace {

constexpr Vec2 kOutside{100, 100};

class AnimatedButtonTest : public KitFixture {
  protected:
    void SetUp() override {
        image = AddImage("Button");
        auto states = image->object().AddComponent<AnimationStateMachine>();
        states->AddState(State("Idle"));
        states->AddState(State("Pressed"));
        states->AddTransition("Idle", "Pressed", "Pressed");
        // The transition to itself lets a second press be handled while the state is still
        // Pressed. No transition leads back to Idle, so a machine found in Idle has never been
        // pressed.
        states->AddTransition("Pressed", "Pressed", "Pressed");
        machine = states;
        button = image->object().AddComponent<AnimatedButton>();
        // Recording game times rather than a count lets the tests check the delay as well as the
        // number of clicks.
        button->onClick().AddListener([this] { clickTimes.push_back(Time::GameTime()); });
        tw.Step();
    }
    // Presses and releases the button with the primary pointer.
    void Press() {
        tw.Tap(kCentre);
        tw.Step(2);
    }

    Ref<Image> image;
    Ref<AnimationStateMachine> machine;
    Ref<AnimatedButton> button;
    std::vector<float> clickTimes;
};

class TintedButtonTest : public KitFixture {
  protected:
    void SetUp() override {
        image = AddImage("Button");
        image->SetColor({0.5f, 0.5f, 0.5f, 1});
        icon = AddImage("Icon", {}, image->objectRef());
        icon->SetColor({0.1f, 0.9f, 0.5f, 0.8f});
        // An inactive child is there to show that the tint passes it by; it must keep its white
        // colour.
        hidden = AddImage("Hidden", {}, image->objectRef());
        hidden->object().SetActive(false);
        button = image->object().AddComponent<TintedButton>();
        button->onClick().AddListener([this] { ++clicks; });
        tw.Step();
    }
    // The shift is added to the colour channels but not to alpha. For -0.2 the image's red is
    // expected at 0.3 and the icon's at -0.1, so values are not held at zero.
    void ExpectColours(float shift, const char* what) {
        EXPECT_NEAR(image->color().r, 0.5f + shift, 1e-4f) << what;
        EXPECT_NEAR(icon->color().r, 0.1f + shift, 1e-4f) << what;
        EXPECT_NEAR(icon->color().g, 0.9f + shift, 1e-4f) << what;
        EXPECT_FLOAT_EQ(icon->color().a, 0.8f) << what;
        EXPECT_EQ(hidden->color(), Color::White()) << what;
    }

    Ref<Image> image, icon, hidden;
    Ref<TintedButton> button;
    int clicks = 0;
};

}  // namespace

TEST_F(AnimatedButtonTest, PressPlaysTheAnimationAndClicksATenthOfASecondLater) {
    // The press is handled in the next frame, hence the extra frame time.
    const float pressed = Time::GameTime() + static_cast<float>(tw.backend().frameTime);
    Press();
    EXPECT_EQ(machine->CurrentStateName(), "Pressed");
    // Only two frames, about 0.033 seconds, have passed, so the click must still be pending.
    EXPECT_TRUE(clickTimes.empty());
    tw.StepSeconds(0.1);
    ASSERT_EQ(clickTimes.size(), 1u);
    // Clicks fall on whole frames, so a tolerance of one and a half frames is allowed.
    EXPECT_NEAR(clickTimes[0] - pressed, 0.1f, 1.5f / 60);
}

TEST_F(AnimatedButtonTest, TwoPressesGiveTwoClicks) {
    tw.Tap(kCentre);
    tw.Step(3);
    // Comes 0.05 seconds after the first press, while that click is still waiting. Each press
    // keeps its own delay, so the clicks are 0.05 apart too.
    tw.Tap(kCentre);
    tw.Step(2);
    tw.StepSeconds(0.2);
    ASSERT_EQ(clickTimes.size(), 2u);
    EXPECT_NEAR(clickTimes[1] - clickTimes[0], 3.0f / 60, 1e-3f);
}

TEST_F(AnimatedButtonTest, IgnoresOtherButtonsAndPressesWhileNotInteractable) {
    for (auto b : {PointerButton::Right, PointerButton::Middle}) {
        tw.OtherButtonDown(kCentre, b);
        tw.OtherButtonUp(kCentre, b);
    }
    tw.Step(4);
    button->interactable = false;
    Press();
    tw.StepSeconds(0.3);
    EXPECT_TRUE(clickTimes.empty());
    EXPECT_EQ(machine->CurrentStateName(), "Idle");
}

TEST_F(AnimatedButtonTest, TurningInteractableOffAfterAPressKeepsItsClick) {
    Press();
    // Whether the button is interactable is decided at the press; the waiting click is not
    // affected.
    button->interactable = false;
    tw.StepSeconds(0.2);
    EXPECT_EQ(clickTimes.size(), 1u);
}

TEST_F(AnimatedButtonTest, NoClickWithoutAStateMachineOrAfterDestruction) {
    Press();
    // Destroys the button between press and click, which must cancel the click.
    Object::Destroy(image->objectRef());
    tw.StepSeconds(0.2);
    EXPECT_TRUE(clickTimes.empty());

    // This button has no state machine, and without one a press produces no click at all.
    auto bare = AddImage("Bare")->object().AddComponent<AnimatedButton>();
    int bareClicks = 0;
    bare->onClick().AddListener([&] { ++bareClicks; });
    tw.Step();
    Press();
    tw.StepSeconds(0.2);
    EXPECT_EQ(bareClicks, 0);
}

TEST_F(TintedButtonTest, APressDarkensTheActiveImagesAndTheReleaseBrightensAndClicks) {
    tw.PointerDown(kCentre);
    // Long enough for the darkening to finish, so the full shift can be expected.
    tw.StepSeconds(0.5);
    ExpectColours(-0.2f, "held");
    EXPECT_EQ(clicks, 0);
    tw.PointerUp(kCentre);
    tw.Step();
    EXPECT_EQ(clicks, 1);
    tw.StepSeconds(0.5);
    ExpectColours(0, "released");
}

TEST_F(TintedButtonTest, PointerPathsGiveTheirTintsAndClicks) {
    struct Case {
        const char* name;
        std::vector<Vec2> moves;  // while held, after a press inside
        Vec2 release;
        int clicks;
    } cases[] = {
        {"out and back in", {kOutside, kCentre}, kCentre, 1},
        {"out, released outside", {kOutside}, kOutside, 0},
        {"a short tap", {}, kCentre, 1},
    };
    for (const auto& c : cases) {
        clicks = 0;
        tw.PointerDown(kCentre);
        // Three frames release the short tap early, before the tint has settled; the other paths
        // are held for 30. All must end at the original colours, so an interrupted darkening may
        // not leave a remainder.
        tw.Step(c.moves.empty() ? 3 : 30);
        for (Vec2 m : c.moves) {
            tw.PointerMove(m);
            tw.Step(30);
        }
        tw.PointerUp(c.release);
        tw.StepSeconds(0.6);
        EXPECT_EQ(clicks, c.clicks) << c.name;
        ExpectColours(0, c.name);
        // Takes the pointer off the button, so the next case starts with a fresh entry.
        tw.PointerMove(kOutside);
        tw.Step();
    }
}

TEST_F(TintedButtonTest, OtherButtonsNeitherTintNorClick) {
    tw.PointerMove(kCentre);
    tw.OtherButtonDown(kCentre, PointerButton::Right);
    tw.Step(10);
    tw.OtherButtonUp(kCentre, PointerButton::Right);
    tw.Step(30);
    ExpectColours(0, "right button");
    EXPECT_EQ(clicks, 0);
}

TEST_F(TintedButtonTest, AClickThatDeactivatesTheButtonLeavesItOneStepShortOfBright) {
    // Runs during the click, and deactivating the object halts the brightening. Only 0.01 of the
    // 0.2 has come back by then, which leaves the shift at -0.19.
    button->onClick().AddListener([this] { image->object().SetActive(false); });
    tw.PointerDown(kCentre);
    tw.StepSeconds(0.5);
    tw.PointerUp(kCentre);
    tw.StepSeconds(0.5);
    ExpectColours(-0.19f, "deactivated at the click");
}

TEST_F(TintedButtonTest, ChannelsGoBelowZeroWhilePressedAndComeBack) {
    // Set after the button has started, so the tint has to work from the current colour. Clamping
    // at zero would show on release: 0 plus 0.2 gives 0.2 instead of 0.1.
    image->SetColor({0.1f, 0.1f, 0.1f, 1});
    tw.PointerDown(kCentre);
    tw.StepSeconds(0.5);
    EXPECT_NEAR(image->color().r, -0.1f, 1e-4f);
    tw.PointerUp(kCentre);
    tw.StepSeconds(0.5);
    EXPECT_NEAR(image->color().r, 0.1f, 1e-4f);
}
