#pragma once

#include <SDL.h>

#include <memory>
#include <ostream>

#include "platform/sdl/sdl_renderer.h"

// An opaque pixel as read back from a screen.
struct Rgb {
    int r, g, b;
    friend bool operator==(Rgb, Rgb) = default;
    friend std::ostream& operator<<(std::ostream& os, Rgb c) {
        return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
    }
};

// A software-rendered screen of width x height pixels that draws the current world's draw list.
class SoftwareScreen {
  public:
    SoftwareScreen(int width, int height)
        : height_(height),
          surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32)),
          renderer_(SDL_CreateSoftwareRenderer(surface_)),
          drawer_(std::make_unique<platform::sdl::SdlRenderer>(renderer_)) {}
    ~SoftwareScreen() {
        drawer_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    SoftwareScreen(const SoftwareScreen&) = delete;
    SoftwareScreen& operator=(const SoftwareScreen&) = delete;

    void Render() { drawer_->RenderWorld(); }
    platform::sdl::SdlRenderer& drawer() { return *drawer_; }
    // The pixel at screen point (x, y), origin bottom-left.
    Rgb PixelAt(int x, int y) const {
        Uint8 p[4] = {};
        const SDL_Rect one{x, height_ - 1 - y, 1, 1};
        SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_RGBA32, p, 4);
        return {p[0], p[1], p[2]};
    }

  private:
    int height_;
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
    std::unique_ptr<platform::sdl::SdlRenderer> drawer_;
};
