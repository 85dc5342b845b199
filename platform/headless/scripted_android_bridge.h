#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/vibration.h"

namespace platform::headless {

// A bridge whose answers a test sets: the activity (or none) and each method's result; a method
// without an answer fails.
class ScriptedAndroidBridge : public AndroidBridge {
  public:
    std::optional<AndroidObject> activity;
    std::map<std::string, AndroidResult, std::less<>> answers;

    std::optional<AndroidObject> CurrentActivity() override { return activity; }
    AndroidResult Call(AndroidObject, std::string_view method, const std::vector<AndroidArg>&) override {
        auto it = answers.find(method);
        return it == answers.end() ? std::nullopt : it->second;
    }
};

}  // namespace platform::headless
