/*
 * Sets up a headless world with the global services around it and scripts its input. Each input
 * call queues one whole frame, so calls made in a row play out over successive frames, with
 * pointer state carried over in members.
 */
#include "platform/headless/test_world.h"

#include <utility>

#include "platform/base/locale.h"
#include "platform/base/random.h"

namespace platform::headless {

TestWorld::TestWorld(Options options) {
    Log::SetEcho(options.echoLog);
    Random::InitState(options.seed);
    Locale::SetThousandsSeparator(options.thousandsSeparator);
    prefs_ = std::make_unique<PreferenceStore>(options.prefsFile);
    Prefs::SetCurrent(prefs_.get());
    AdNetwork::SetCurrent(&ads_);
    ads_.script().inlineCallbacks = true;
    backend_.frameTime = options.frameTime;
    SetScreenSize(options.width, options.height);
    world_ = std::make_unique<World>(&backend_);
    // Set directly so that code running before the first Frame already sees the chosen screen.
    world_->screen().SetSize(options.width, options.height);
    world_->screen().safeArea = backend_.safeArea;
}

TestWorld::~TestWorld() {
    ads_.Shutdown();
    // The world goes while the preference store is still current, so closing steps can still use
    // it.
    world_.reset();
    if (Prefs::Current() == prefs_.get()) Prefs::SetCurrent(nullptr);
    Log::SetEcho(true);
    Locale::UseEnvironment();
}

void TestWorld::SetThousandsSeparator(std::string separator) {
    Locale::SetThousandsSeparator(std::move(separator));
}

void TestWorld::Step(int frames) {
    for (int i = 0; i < frames; ++i)
        world_->Frame();
}

// Needs a positive frame time. With 1/60 s frames, 0.05 s takes three; the 1e-9 keeps rounding
// from adding a fourth.
void TestWorld::StepSeconds(double seconds) {
    double passed = 0;
    while (passed + 1e-9 < seconds) {
        world_->Frame();
        passed += backend_.frameTime;
    }
}

// Input for the frame after everything already queued; carries the pointer state over.
InputFrame& TestWorld::NextInput() {
    InputFrame frame;
    frame.pointerHeld = held_;
    frame.pointerPosition = position_;
    frame.pointerIsTouch = touch_;
    backend_.queuedInput.push_back(frame);
    return backend_.queuedInput.back();
}

void TestWorld::PointerDown(Vec2 screen, bool touch) {
    held_ = true;
    position_ = screen;
    touch_ = touch;
    auto& f = NextInput();
    f.pointerPressed = true;
}

void TestWorld::PointerMove(Vec2 screen) {
    position_ = screen;
    NextInput();
}

void TestWorld::PointerUp(Vec2 screen) {
    held_ = false;
    position_ = screen;
    auto& f = NextInput();
    f.pointerReleased = true;
}

// Takes two frames, press then release, whereas Click puts both into one.
void TestWorld::Tap(Vec2 screen, bool touch) {
    PointerDown(screen, touch);
    PointerUp(screen);
}

void TestWorld::Click(Vec2 screen, bool touch) {
    // The pointer counts as up even in the click's own frame, so later frames don't inherit a held
    // state.
    held_ = false;
    position_ = screen;
    touch_ = touch;
    auto& f = NextInput();
    f.pointerPressed = f.pointerReleased = true;
}

void TestWorld::OtherButtonDown(Vec2 screen, PointerButton button) {
    position_ = screen;
    NextInput().otherButtonsPressed.push_back(button);
}

void TestWorld::OtherButtonUp(Vec2 screen, PointerButton button) {
    position_ = screen;
    NextInput().otherButtonsReleased.push_back(button);
}

void TestWorld::PressKeys(std::initializer_list<Key> keys) {
    auto& keysPressed = NextInput().keysPressed;
    keysPressed.insert(keysPressed.end(), keys);
}

// Sizes below 1 become 1, and the safe area is reset to the full screen.
void TestWorld::SetScreenSize(int width, int height) {
    backend_.width = width < 1 ? 1 : width;
    backend_.height = height < 1 ? 1 : height;
    backend_.safeArea = {0, 0, static_cast<float>(backend_.width), static_cast<float>(backend_.height)};
}

}  // namespace platform::headless
