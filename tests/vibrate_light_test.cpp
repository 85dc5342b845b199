/*
 * Checks how AudioManager::VibrateLight talks to Android: current activity, vibrator service,
 * hasVibrator, then vibrate. A scripted bridge supplies each answer and a capture records bridge
 * calls and generic vibrations. The recurring rule is that a failed or throwing step leads to one
 * generic vibration, while a successful answer meaning there is no vibrator ends quietly.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Assets/Scripts/Managers/AudioManager.h"
#include "platform/audio/vibration.h"
#include "platform/headless/scripted_android_bridge.h"
#include "platform/headless/test_world.h"
#include "scenes/audio_template.h"

using namespace platform;

namespace {

// The ids only have to differ, so that a recorded call shows which object it was made on.
constexpr AndroidObject kActivity{1};
constexpr AndroidObject kVibrator{2};

class VibrateLightTest : public ::testing::Test {
  protected:
    void SetUp() override { audio = scenes::AddAudioManager(); }
    // The bridge pointer is global and outlasts a test, while the scripted bridges are locals of
    // the test bodies. Clearing it makes the next test start without a bridge.
    void TearDown() override { Android::SetBridge(nullptr); }

    headless::TestWorld tw;
    Ref<AudioManager> audio;
    Vibration::Capture capture;
};

using Methods = std::vector<std::string>;

}  // namespace

TEST_F(VibrateLightTest, FollowsTheAndroidRouteAndFallsBackOnlyOnFailure) {
    struct Case {
        const char* name;
        std::optional<AndroidObject> activity;
        // Each answer has three kinds of outcome: nullopt for a failed call, an empty AndroidValue
        // for a call that worked and returned nothing, or a real value.
        AndroidResult service, hasVibrator, vibrate;
        Methods calls;
        int generic;
    };
    // Differs from AndroidValue{} in what must follow. A failed service lookup stops after two
    // calls and vibrates generically, while an empty service stops at the same point with no
    // vibration.
    const AndroidResult failed = std::nullopt;
    const Methods all = {"currentActivity", "getSystemService", "hasVibrator", "vibrate"};
    const Case cases[] = {
        {"success", kActivity, kVibrator, true, AndroidValue{}, all, 0},
        {"no activity", std::nullopt, kVibrator, true, AndroidValue{}, {"currentActivity"}, 1},
        {"no service",
         kActivity,
         AndroidValue{},
         true,
         AndroidValue{},
         {"currentActivity", "getSystemService"},
         0},
        {"no vibrator", kActivity, kVibrator, false, AndroidValue{}, {all[0], all[1], all[2]}, 0},
        {"service lookup fails", kActivity, failed, true, AndroidValue{}, {all[0], all[1]}, 1},
        {"hasVibrator fails", kActivity, kVibrator, failed, AndroidValue{}, {all[0], all[1], all[2]}, 1},
        {"vibrate refused", kActivity, kVibrator, true, failed, all, 1},
    };
    for (const Case& c : cases) {
        headless::ScriptedAndroidBridge bridge;
        bridge.activity = c.activity;
        bridge.answers = {
            {"getSystemService", c.service}, {"hasVibrator", c.hasVibrator}, {"vibrate", c.vibrate}};
        Android::SetBridge(&bridge);
        // A new capture for each case keeps the calls and counts of earlier cases out of the
        // comparison.
        Vibration::Capture one;
        audio->VibrateLight();
        std::vector<std::string> methods;
        for (const auto& call : one.BridgeCalls())
            methods.push_back(call.method);
        EXPECT_EQ(methods, c.calls) << c.name;
        EXPECT_EQ(one.GenericVibrations(), c.generic) << c.name;
    }
}

TEST_F(VibrateLightTest, ABridgeThatThrowsFallsBackToTheGenericVibration) {
    // Throws in the one named method and otherwise gives the scripted answers, so the route runs
    // normally up to the chosen step.
    struct ThrowingBridge : headless::ScriptedAndroidBridge {
        AndroidResult Call(AndroidObject target, std::string_view method,
                           const std::vector<AndroidArg>& args) override {
            if (method == thrower) throw std::runtime_error("bridge failure");
            return ScriptedAndroidBridge::Call(target, method, args);
        }
        std::string thrower;
    };
    for (const char* thrower : {"getSystemService", "hasVibrator", "vibrate"}) {
        ThrowingBridge bridge;
        bridge.thrower = thrower;
        bridge.activity = kActivity;
        bridge.answers = {
            {"getSystemService", kVibrator}, {"hasVibrator", true}, {"vibrate", AndroidValue{}}};
        Android::SetBridge(&bridge);
        Vibration::Capture one;
        // The exception must stay inside VibrateLight and count as a failure, with exactly one
        // generic vibration whichever step threw.
        EXPECT_NO_THROW(audio->VibrateLight()) << thrower;
        EXPECT_EQ(one.GenericVibrations(), 1) << thrower;
    }
}

TEST_F(VibrateLightTest, AsksTheVibratorServiceFor20Milliseconds) {
    headless::ScriptedAndroidBridge bridge;
    bridge.activity = kActivity;
    bridge.answers = {{"getSystemService", kVibrator}, {"hasVibrator", true}, {"vibrate", AndroidValue{}}};
    Android::SetBridge(&bridge);
    audio->VibrateLight();
    audio->VibrateLight();
    const std::vector<AndroidCall> once = {{{}, "currentActivity", {}},
                                           {kActivity, "getSystemService", {std::string("vibrator")}},
                                           {kVibrator, "hasVibrator", {}},
                                           {kVibrator, "vibrate", {20LL}}};
    // The second vibration repeats all four calls, so neither the activity nor the service is kept
    // from the first.
    std::vector<AndroidCall> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(capture.BridgeCalls(), twice);
}

TEST_F(VibrateLightTest, WithoutABridgeTheGenericVibrationStandsIn) {
    audio->PlayButton();
    audio->PlayMatch();
    audio->PlayTilePlace();
    // Three sounds give two vibrations, so one of these calls plays its clip without vibrating.
    EXPECT_EQ(capture.GenericVibrations(), 2);
}

// Muting is checked before the platform is reached: not even the activity is asked for, and no
// fallback fires. The two clips are still counted.
TEST_F(VibrateLightTest, MutedVibrationMakesNoPlatformCallButClipsStillPlay) {
    Audio::Capture plays;
    audio->SetVibrationMuted(true);
    audio->PlayButton();
    audio->PlayMatch();
    EXPECT_TRUE(capture.BridgeCalls().empty());
    EXPECT_EQ(capture.GenericVibrations(), 0);
    EXPECT_EQ(plays.Plays().size(), 2u);
}
