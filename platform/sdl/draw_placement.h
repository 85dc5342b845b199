#pragma once

#include <SDL.h>

#include <array>
#include <optional>
#include <string_view>

#include "platform/render/draw_context.h"
#include "platform/render/text_style.h"

namespace platform::sdl {

// Where draws land in SDL's pixels (origin top-left, y down) on an output of width x height: the
// SDL renderer places every draw through these.

// A textured quad's place.
struct TexturePlacement {
    enum class Shape {
        // A rectangle upright and unmirrored, snapped to whole pixels: neighbours meet without
        // seams, and an image drawn at its own size keeps it exactly.
        Upright,
        // A rectangle turned by `angle` degrees (clockwise on screen) about its centre, or mirrored.
        Turned,
        // Any other shape.
        Quad,
    };
    Shape shape = Shape::Upright;
    // Upright: the snapped rectangle; Turned: the rectangle before it is turned.
    SDL_FRect rect{};
    float angle = 0;
    // Flipped vertically before it is turned.
    bool mirrored = false;
    // The corners of the image: bottom-left, bottom-right, top-right, top-left.
    std::array<SDL_FPoint, 4> corners{};
    // The drawn lengths of the image's bottom and left sides.
    float width = 0;
    float height = 0;
};

// None when nothing of it shows: a side or the source is empty, a corner is not finite or beyond
// SDL's reach, or it lies off the output.
std::optional<TexturePlacement> PlaceTexture(const Quad& quad, Rect source, float width, float height);

// True when the points are finite, within SDL's reach and their bounds overlap the output.
bool Visible(const SDL_FPoint* points, int count, float width, float height);

// `rect` in SDL's pixels.
SDL_FRect ScreenRect(Rect rect, float height);

// The clip for `rect`, within `enclosing` when there is one; empty when they do not meet.
SDL_Rect ClipRect(Rect rect, float height, const SDL_Rect* enclosing);

// Text is rendered at a whole size (a multiple of a step, at most a largest) and scaled to the size asked.
struct TextRaster {
    int size = 0;
    float scale = 1;
    // In pixels of the rendered size; 0 breaks only at line feeds.
    int wrapWidth = 0;
};

// None when the text is empty or its size not drawable.
std::optional<TextRaster> TextRasterFor(std::string_view validText, const TextStyle& style, Rect box);

// Rendered text of w x h pixels placed in `box` by the style's anchor.
SDL_FRect TextRect(const TextStyle& style, Rect box, float w, float h, float height);

}  // namespace platform::sdl
