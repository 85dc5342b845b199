/*
 * Opens the window and its renderer, turns SDL events into the game's input and puts each frame on
 * screen. A frame is BeginFrame, which measures the output, places the portrait column and drains
 * the events, then Render, which draws the world, the side bars and any requested screenshot
 * before presenting. Both rely on column_: drawing is confined to it by the viewport, and pointer
 * positions are counted from its corner. The held state and position of the pointer last across
 * frames, while presses and releases belong to one frame.
 */
#include "platform/sdl/sdl_backend.h"

#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/base/log.h"
#include "platform/render/camera.h"
#include "platform/render/texture.h"
#include "platform/ui/widgets.h"

namespace platform::sdl {
namespace {

std::optional<Key> KeyFor(SDL_Keycode code) {
    switch (code) {
        case SDLK_0:
            return Key::Digit0;
        case SDLK_1:
            return Key::Digit1;
        case SDLK_2:
            return Key::Digit2;
        case SDLK_3:
            return Key::Digit3;
        case SDLK_4:
            return Key::Digit4;
        case SDLK_5:
            return Key::Digit5;
        case SDLK_6:
            return Key::Digit6;
        case SDLK_7:
            return Key::Digit7;
        case SDLK_8:
            return Key::Digit8;
        case SDLK_9:
            return Key::Digit9;
        case SDLK_KP_1:
            return Key::Keypad1;
        case SDLK_KP_2:
            return Key::Keypad2;
        case SDLK_KP_3:
            return Key::Keypad3;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
            return Key::Return;
        default:
            return std::nullopt;
    }
}

// The left button is left out because HandleEvent treats it as the main pointer, alongside touch.
std::optional<PointerButton> OtherButtonFor(Uint8 button) {
    if (button == SDL_BUTTON_RIGHT) return PointerButton::Right;
    if (button == SDL_BUTTON_MIDDLE) return PointerButton::Middle;
    return std::nullopt;
}

// A launch timer passes a pipe in CORVANTH_PRESENT_FD: one byte tells it the first frame is on screen.
void ReportFirstPresent() {
    const char* fd = std::getenv("CORVANTH_PRESENT_FD");
    if (fd && write(std::atoi(fd), "p", 1) != 1) Log::Warning("The first present could not be reported");
}

// A render node under /dev/dri is a GPU that a GL renderer can use; without one, GL rasterises on the
// CPU as well, after loading its driver and compiling its shaders.
bool HasGpu() {
    std::error_code ec;
    // With the error code passed, a missing directory gives an empty loop instead of an exception,
    // and so no GPU.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().starts_with("renderD")) return true;
    return false;
}

}  // namespace

// The full-height column centred in the output, as wide as the widest aspect allows. If that is
// 600 pixels on an output 1920 wide, it starts at (1920 - 600) / 2 = 660; an output narrower than
// the limit is filled from x = 0. Both sides are at least 1, so the viewport is never empty.
SDL_Rect SdlBackend::PortraitColumn(int width, int height) {
    int columnWidth = std::min(width, static_cast<int>(std::lround(height * kWidestAspect)));
    return {(width - columnWidth) / 2, 0, std::max(1, columnWidth), std::max(1, height)};
}

std::unique_ptr<SdlBackend> SdlBackend::Open(const Options& options, std::string& error) {
    // SDL_VIDEODRIVER counts too, since it can name a driver that needs no display server.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
        error = "no display is set (DISPLAY and WAYLAND_DISPLAY are empty)";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // Fingers are read from their own events; mouse events made from them as well would report
    // each tap twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The software renderer draws straight into the window: without this SDL would keep the window's
    // pixels in a GL texture, bringing up the GL driver after all. Without a GPU the software renderer
    // is the one used (it starts about 100 ms sooner); SDL_RENDER_DRIVER still chooses another.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!HasGpu()) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_Window* window = SDL_CreateWindow(
        options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(1, options.width),
        std::max(1, options.height), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    // The hints above are read when the window and renderer are created, so they have to be set
    // before this point.
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) {
        Log::Warning(std::string("Accelerated renderer unavailable, using the software renderer: ") +
                     SDL_GetError());
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        error = SDL_GetError();
        // From here a failure takes down the window and the subsystems by hand; once the backend
        // exists, its destructor does so.
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    return std::unique_ptr<SdlBackend>(new SdlBackend(window, renderer, options));
}

SdlBackend::SdlBackend(SDL_Window* window, SDL_Renderer* renderer, const Options& options)
    : window_(window),
      renderer_(renderer),
      drawer_(std::make_unique<SdlRenderer>(renderer)),
      safeInsetTop_(options.safeInsetTop),
      safeInsetBottom_(options.safeInsetBottom) {
    lastTicks_ = SDL_GetPerformanceCounter();
    lastPresent_ = lastTicks_;
    SDL_DisplayMode mode;
    // SDL reports a rate of 0 when it does not know it; the member's own default then stays, and
    // WaitForNextRefresh never divides by zero.
    if (SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0)
        refreshRate_ = mode.refresh_rate;
}

// Sleeps out the rest of a refresh period since the last present, which paces renderers that do
// not wait for vsync. At 60 Hz with a counter of 1,000,000,000 a second the period is 16,666,666;
// after 10,000,000 the delay is 6.67 ms, cut to 6. When presenting has already taken a whole
// period, there is no delay.
void SdlBackend::WaitForNextRefresh() {
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 period = frequency / static_cast<Uint64>(refreshRate_);
    const Uint64 elapsed = SDL_GetPerformanceCounter() - lastPresent_;
    if (elapsed < period) SDL_Delay(static_cast<Uint32>((period - elapsed) * 1000 / frequency));
    lastPresent_ = SDL_GetPerformanceCounter();
}

SdlBackend::~SdlBackend() {
    // The drawer was built on the renderer, so it goes first, and the renderer goes before its
    // window.
    drawer_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

double SdlBackend::BeginFrame(InputFrame& input, ScreenState& screen) {
    input = InputFrame{};
    int w = 1, h = 1;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    // Measured anew each frame to follow a resized window, and before the events, whose positions
    // are counted from the column.
    column_ = PortraitColumn(w, h);
    SDL_RenderSetViewport(renderer_, &column_);
    screen.SetSize(column_.w, column_.h);
    SDL_Event e;
    while (SDL_PollEvent(&e))
        HandleEvent(e, input);
    // Copied after all events are handled, so a press and release within one frame give both flags
    // with pointerHeld false.
    input.pointerHeld = held_;
    input.pointerPosition = position_;
    input.pointerIsTouch = touchActive_;
    screen.safeArea = InsetSafeArea(screen.width, screen.height, safeInsetTop_, safeInsetBottom_);

    Uint64 now = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(now - lastTicks_) / static_cast<double>(SDL_GetPerformanceFrequency());
    // Updated on the first frame too, so the second is timed from here and not from the
    // constructor.
    lastTicks_ = now;
    // The first frame follows the window's creation and the scene's build, not a frame.
    if (firstFrame_) {
        firstFrame_ = false;
        return kNominalFrameTime;
    }
    // A long stall, as when the window is dragged, reaches the game as one step of at most
    // kMaxFrameTime.
    return std::clamp(dt, 0.0, kMaxFrameTime);
}

void SdlBackend::HandleEvent(const SDL_Event& e, InputFrame& input) {
    int w = 1, h = 1;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    // Mouse events come in window units, which on a high-DPI display are larger than the
    // renderer's pixels. With an 800x600 window, a 1600x1200 output and a column at x = 500, a
    // click at (400, 100) becomes (800 - 500, 1200 - 200) = (300, 1000).
    float sx = static_cast<float>(w) / std::max(1, ww);
    float sy = static_cast<float>(h) / std::max(1, wh);
    // Screen points have their origin at the column's bottom-left, y up.
    auto fromWindow = [&](float x, float y) {
        return Vec2{x * sx - static_cast<float>(column_.x), static_cast<float>(h) - y * sy};
    };
    // Finger positions are fractions of the window from 0 to 1, so they scale by the output
    // directly: x = 0.5 of 1600 also gives 300. Points beside the column are not clamped; left of
    // it x is negative.
    auto fromTouch = [&](float x, float y) {
        return Vec2{x * static_cast<float>(w) - static_cast<float>(column_.x),
                    static_cast<float>(h) * (1 - y)};
    };
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                held_ = true;
                touchActive_ = false;
                position_ = fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                input.pointerPressed = true;
            } else if (auto other = OtherButtonFor(e.button.button);
                       other && e.button.which != SDL_TOUCH_MOUSEID) {
                // Other buttons move the pointer but leave held_ alone, so they cannot start or
                // end a drag.
                position_ = fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                input.otherButtonsPressed.push_back(*other);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                held_ = false;
                position_ = fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                input.pointerReleased = true;
            } else if (auto other = OtherButtonFor(e.button.button);
                       other && e.button.which != SDL_TOUCH_MOUSEID) {
                position_ = fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                input.otherButtonsReleased.push_back(*other);
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                position_ = fromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            break;
        case SDL_FINGERDOWN:
            held_ = true;
            touchActive_ = true;
            position_ = fromTouch(e.tfinger.x, e.tfinger.y);
            input.pointerPressed = true;
            break;
        case SDL_FINGERUP:
            // touchActive_ stays set, so the frame of the release, and later ones until a left
            // mouse press, still report a touch.
            held_ = false;
            position_ = fromTouch(e.tfinger.x, e.tfinger.y);
            input.pointerReleased = true;
            break;
        case SDL_FINGERMOTION:
            position_ = fromTouch(e.tfinger.x, e.tfinger.y);
            break;
        case SDL_KEYDOWN:
            // Key repeats are skipped: a key held down counts as one press.
            if (!e.key.repeat)
                if (auto k = KeyFor(e.key.keysym.sym)) input.keysPressed.push_back(*k);
            break;
        default:
            break;
    }
}

// The screenshot comes before the present, because the back buffer's contents are not defined
// afterwards, and after the bars so that it includes them.
void SdlBackend::Render(World&) {
    drawer_->RenderWorld();
    FillBesideColumn();
    if (!screenshotPath_.empty()) SaveScreenshot();
    SDL_RenderPresent(renderer_);
    if (!presented_) {
        presented_ = true;
        ReportFirstPresent();
    }
    WaitForNextRefresh();
}

// Paints the strips left and right of the column in a colour derived from the camera's clear
// colour, or from black without a camera. For a column of 600 at x = 660 in an output of 1920, the
// bars span 0 to 660 and 1260 to 1920.
void SdlBackend::FillBesideColumn() {
    int w = 1, h = 1;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (column_.w >= w) return;
    const Ref<Camera> camera = Camera::Main();
    const Color c = Image::ColorBesideScreen(camera ? camera->ClearColor() : Color::Black());
    // The viewport clips and offsets drawing to the column, so it is lifted for the bars and put
    // back after.
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, ChannelByte(c.r), ChannelByte(c.g), ChannelByte(c.b), 255);
    const SDL_Rect bars[] = {{0, 0, column_.x, h}, {column_.x + column_.w, 0, w - column_.x - column_.w, h}};
    SDL_RenderFillRects(renderer_, bars, 2);
    SDL_RenderSetViewport(renderer_, &column_);
}

void SdlBackend::SaveScreenshot() {
    std::string path = std::move(screenshotPath_);
    // A moved-from string may still hold text; clearing it keeps Render from taking another
    // screenshot next frame.
    screenshotPath_.clear();
    // The whole window, the bars beside the portrait column included.
    SDL_RenderSetViewport(renderer_, nullptr);
    int w = 1, h = 1;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    // Stops at the first step that fails, so a null surface is never read into. The pixels are
    // asked for in the surface's own format, with its own pitch.
    const bool ok = surface &&
                    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels,
                                         surface->pitch) == 0 &&
                    IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) {
        Log::Error("Screenshot could not be written to " + path + ": " + SDL_GetError());
        screenshotFailed_ = true;
    }
    SDL_FreeSurface(surface);
    SDL_RenderSetViewport(renderer_, &column_);
}

}  // namespace platform::sdl
