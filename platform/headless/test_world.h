#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "platform/ads/offline_network.h"
#include "platform/base/log.h"
#include "platform/core/world.h"
#include "platform/headless/headless_backend.h"
#include "platform/store/prefs.h"

namespace platform::headless {

// A headless world for tests and tools: step frames, inject input, read what happened.
class TestWorld {
  public:
    struct Options {
        int width = 1080;
        int height = 1920;
        double frameTime = 1.0 / 60.0;
        bool echoLog = false;
        int seed = 1;
        // Thousands separator of numbers shown on screen; none by default, so no test depends on
        // the machine's locale.
        std::string thousandsSeparator = {};
        // Store file; empty keeps the preference store in memory only.
        std::filesystem::path prefsFile;

        // The defaults on a screen of width x height pixels.
        static Options Sized(int width, int height) {
            Options options;
            options.width = width;
            options.height = height;
            return options;
        }
    };

    TestWorld() : TestWorld(Options{}) {}
    explicit TestWorld(Options options);
    ~TestWorld();

    World& world() { return *world_; }
    HeadlessBackend& backend() { return backend_; }

    void Step(int frames = 1);
    // Steps whole frames until at least `seconds` of real frame time have passed.
    void StepSeconds(double seconds);
    void SetFrameTime(double seconds) { backend_.frameTime = seconds; }

    // Pointer input for the coming frames (screen pixels, origin bottom-left).
    void PointerDown(Vec2 screen, bool touch = false);
    void PointerMove(Vec2 screen);
    void PointerUp(Vec2 screen);
    // A press in the next frame and its release in the frame after.
    void Tap(Vec2 screen, bool touch = false);
    // A press and its release in the same coming frame, as a quick mouse click arrives.
    void Click(Vec2 screen, bool touch = false);
    // A right or middle mouse button going down or up at the screen point in the coming frame.
    void OtherButtonDown(Vec2 screen, PointerButton button);
    void OtherButtonUp(Vec2 screen, PointerButton button);
    void PressKey(Key key) { PressKeys({key}); }
    // Keys that go down together, in a frame of their own.
    void PressKeys(std::initializer_list<Key> keys);

    void SetScreenSize(int width, int height);
    void SetSafeArea(Rect area) { backend_.safeArea = area; }

    PreferenceStore& prefs() { return *prefs_; }
    void SetThousandsSeparator(std::string separator);
    // The scripted offline ad network, installed as the current one. It calls back inline, on the
    // main thread, so scenes see the same ad events on every run; a test that wants the network's
    // own thread turns `inlineCallbacks` off. It stops before the world goes.
    OfflineAdNetwork& ads() { return ads_; }

    const Log::Capture& logs() const { return logs_; }
    void ClearLogs() { logs_.Clear(); }

  private:
    InputFrame& NextInput();

    HeadlessBackend backend_;
    Log::Capture logs_;
    std::unique_ptr<PreferenceStore> prefs_;
    OfflineAdNetwork ads_;
    std::unique_ptr<World> world_;
    bool held_ = false;
    Vec2 position_;
    bool touch_ = false;
};

}  // namespace platform::headless
