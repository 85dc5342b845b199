/*
 * Passes Android calls to the installed bridge, recording each one in the current capture first,
 * so a capture also sees calls that return nullopt for lack of a bridge. Generic vibrations are
 * only counted.
 */
#include "platform/audio/vibration.h"

namespace platform {

std::optional<AndroidObject> Android::CurrentActivity() {
    if (auto* capture = Vibration::Capture::Current()) capture->calls_.push_back({{}, "currentActivity", {}});
    return bridge_ ? bridge_->CurrentActivity() : std::nullopt;
}

AndroidResult Android::Call(AndroidObject target, std::string_view method, std::vector<AndroidArg> args) {
    if (auto* capture = Vibration::Capture::Current())
        capture->calls_.push_back({target, std::string(method), args});
    return bridge_ ? bridge_->Call(target, method, args) : std::nullopt;
}

void Vibration::Vibrate() {
    if (Capture* capture = Capture::Current()) ++capture->generic_;
}

}  // namespace platform
