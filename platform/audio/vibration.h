#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/base/scoped_capture.h"

namespace platform {

// An object on the Android side, as the bridge hands it out.
struct AndroidObject {
    int id = 0;
    friend bool operator==(AndroidObject, AndroidObject) = default;
};

// A plain argument of a bridge call.
using AndroidArg = std::variant<bool, int, long long, float, std::string>;
// What a call gave back: nothing, a bool or an object.
using AndroidValue = std::variant<std::monostate, bool, AndroidObject>;
// nullopt: the call failed (no such method, the platform refused it), which is not the same as nothing.
using AndroidResult = std::optional<AndroidValue>;

// The bridge to the Android platform's classes.
class AndroidBridge {
  public:
    virtual ~AndroidBridge() = default;
    // nullopt when there is no current activity.
    virtual std::optional<AndroidObject> CurrentActivity() = 0;
    virtual AndroidResult Call(AndroidObject target, std::string_view method,
                               const std::vector<AndroidArg>& args) = 0;
};

// One call through the bridge, as a capture records it. The activity lookup is "currentActivity".
struct AndroidCall {
    AndroidObject target;
    std::string method;
    std::vector<AndroidArg> args;
    friend bool operator==(const AndroidCall&, const AndroidCall&) = default;
};

// The bridge of the running platform. On desktop none is installed and every call fails.
class Android {
  public:
    static void SetBridge(AndroidBridge* bridge) { bridge_ = bridge; }
    static std::optional<AndroidObject> CurrentActivity();
    static AndroidResult Call(AndroidObject target, std::string_view method, std::vector<AndroidArg> args);

  private:
    static inline AndroidBridge* bridge_ = nullptr;
};

// The device's generic vibration. Does nothing on desktop.
class Vibration {
  public:
    static void Vibrate();

    // Records every bridge call and generic vibration until destroyed.
    class Capture : public ScopedCapture<Capture> {
      public:
        const std::vector<AndroidCall>& BridgeCalls() const { return calls_; }
        int GenericVibrations() const { return generic_; }

      private:
        friend class Android;
        friend class Vibration;
        std::vector<AndroidCall> calls_;
        int generic_ = 0;
    };
};

}  // namespace platform
