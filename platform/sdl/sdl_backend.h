#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/core/world.h"
#include "platform/sdl/sdl_renderer.h"

namespace platform::sdl {

// The real backend: a portrait window, an accelerated renderer (software as fallback),
// mouse and touch as the primary pointer, the keyboard's top row; frames show the draw list.
class SdlBackend : public Backend {
  public:
    struct Options {
        int width = 540;
        int height = 960;
        std::string title = "Corvanth";
        // Pixels cut off the safe area at the top and bottom, as a notch or cut-out would.
        int safeInsetTop = 0;
        int safeInsetBottom = 0;
    };

    // Returns nullptr (with the reason in `error`) when no window can be opened.
    static std::unique_ptr<SdlBackend> Open(const Options& options, std::string& error);
    ~SdlBackend() override;

    double BeginFrame(InputFrame& input, ScreenState& screen) override;
    void Render(World& world) override;

    bool quitRequested() const { return quit_; }
    SDL_Renderer* renderer() const { return renderer_; }
    // Writes the next rendered frame as a PNG.
    void RequestScreenshot(std::string path) { screenshotPath_ = std::move(path); }
    // Whether a screenshot asked for could not be written (the error is logged).
    bool screenshotFailed() const { return screenshotFailed_; }

    static constexpr double kMaxFrameTime = 1.0 / 3.0;
    // The time step of the first frame.
    static constexpr double kNominalFrameTime = 1.0 / 60.0;
    // A window wider than this (width over height) shows the game in a centred column of this shape,
    // as a phone locked to portrait would.
    static constexpr double kWidestAspect = 3.0 / 4.0;
    // The part of a window of this size (pixels, origin top-left) that the game uses.
    static SDL_Rect PortraitColumn(int width, int height);

  private:
    SdlBackend(SDL_Window* window, SDL_Renderer* renderer, const Options& options);
    void HandleEvent(const SDL_Event& e, InputFrame& input);
    // Fills the window beside the portrait column with the camera's clear colour under any image
    // that covers the window.
    void FillBesideColumn();
    void SaveScreenshot();
    // Holds the frame loop to the display's rate (60 Hz when unknown). Presenting waits for the display
    // only with some renderers (the software renderer does not), and a loop that does not wait spins
    // through frames nobody sees.
    void WaitForNextRefresh();

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    std::unique_ptr<SdlRenderer> drawer_;
    Uint64 lastTicks_ = 0;
    bool firstFrame_ = true;
    bool presented_ = false;
    int refreshRate_ = 60;
    Uint64 lastPresent_ = 0;
    SDL_Rect column_{0, 0, 1, 1};
    bool quit_ = false;
    bool held_ = false;
    bool touchActive_ = false;
    Vec2 position_;
    std::string screenshotPath_;
    bool screenshotFailed_ = false;
    int safeInsetTop_;
    int safeInsetBottom_;
};

}  // namespace platform::sdl
