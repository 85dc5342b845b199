/*
 * Records Android calls and vibrations in the current capture, if there is one; the Android calls
 * then go on to the bridge and give nullopt without one.
 */
#include "platform/vibration.h"

namespace platform {

std::optional<AndroidObject> Android::CurrentActivity() {
    if (Vibration::capture_) Vibration::capture_->calls_.push_back({{}, "currentActivity", {}});
    return bridge_ ? bridge_->CurrentActivity() : std::nullopt;
}

AndroidResult Android::Call(AndroidObject target, std::string_view method, std::vector<AndroidArg> args) {
    if (Vibration::capture_) Vibration::capture_->calls_.push_back({target, std::string(method), args});
    return bridge_ ? bridge_->Call(target, method, args) : std::nullopt;
}

void Vibration::Vibrate() {
    if (capture_) ++capture_->generic_;
}

Vibration::Capture::Capture() : previous_(Vibration::capture_) {
    Vibration::capture_ = this;
}

// Captures must end in reverse order of their creation, or capture_ could be left pointing at a
// destroyed one.
Vibration::Capture::~Capture() {
    Vibration::capture_ = previous_;
}

}  // namespace platform
