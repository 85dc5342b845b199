/*
 * Checks the Android bridge layer on its own, first with no bridge set and then with a scripted
 * one. Results are optional, so a failed call stays distinct from one that returned nothing.
 */
#include <gtest/gtest.h>

#include "platform/audio/vibration.h"
#include "platform/headless/scripted_android_bridge.h"

using namespace platform;

TEST(AndroidBridgeTest, WithoutABridgeEveryCallFailsAndIsRecorded) {
    Vibration::Capture capture;
    EXPECT_FALSE(Android::CurrentActivity());
    EXPECT_FALSE(Android::Call({7}, "getSystemService", {std::string("vibrator")}));
    Vibration::Vibrate();
    // Calls are recorded even though they fail. The generic vibration is counted apart and adds no
    // bridge call.
    const std::vector<AndroidCall> expected = {{{}, "currentActivity", {}},
                                               {{7}, "getSystemService", {std::string("vibrator")}}};
    EXPECT_EQ(capture.BridgeCalls(), expected);
    EXPECT_EQ(capture.GenericVibrations(), 1);
}

TEST(AndroidBridgeTest, AScriptedBridgeTellsFailureFromNothing) {
    headless::ScriptedAndroidBridge bridge;
    bridge.activity = AndroidObject{1};
    bridge.answers["getSystemService"] = AndroidValue{};
    bridge.answers["hasVibrator"] = AndroidValue{true};
    Android::SetBridge(&bridge);

    EXPECT_EQ(Android::CurrentActivity(), AndroidObject{1});
    AndroidResult nothing = Android::Call({1}, "getSystemService", {std::string("vibrator")});
    // An engaged result holding monostate means success with no value. It must be engaged before
    // the next line dereferences it.
    ASSERT_TRUE(nothing);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(*nothing));
    EXPECT_EQ(Android::Call({2}, "hasVibrator", {}), AndroidResult(AndroidValue{true}));
    // No answer is scripted for this method, and that counts as a failed call.
    EXPECT_FALSE(Android::Call({2}, "vibrate", {20LL}));

    bridge.activity.reset();
    EXPECT_FALSE(Android::CurrentActivity());
    Android::SetBridge(nullptr);
}
