/*
 * Decodes image bytes and SVG text into SDL surfaces and does the plain pixel work on them.
 * Surfaces travel as raw pointers: ToRgba and TakeTopRows use up the one they are given, and the
 * result is released with Free. A null surface means failure, with the reason in LastError.
 */
#include "platform/render/image_codec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstddef>
#include <cstring>

namespace platform::image_codec {

SDL_Surface* Decode(std::string_view bytes) {
    // The 1 has SDL_image close the stream, also when decoding fails; ToRgba then passes the null
    // on.
    return ToRgba(IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1));
}

SDL_Surface* RasterizeSvg(std::string_view svg, int width, int height) {
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, width, height);
    // The sized SVG loader leaves the stream open, unlike the call in Decode.
    SDL_RWclose(rw);
    return surface;
}

// A surface already in RGBA32 comes back as the same pointer; another is freed, even when its
// conversion fails.
SDL_Surface* ToRgba(SDL_Surface* surface) {
    if (!surface || surface->format->format == SDL_PIXELFORMAT_RGBA32) return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    return converted;
}

SDL_Surface* CreateRgba(int width, int height) {
    return SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
}

void Fill(SDL_Surface* surface, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, r, g, b, a));
}

// `rows` must not exceed the surface's height. Rows are copied singly because the two pitches may
// differ.
SDL_Surface* TakeTopRows(SDL_Surface* surface, int rows) {
    SDL_Surface* top = SDL_CreateRGBSurfaceWithFormat(0, surface->w, rows, 32, surface->format->format);
    if (top)
        for (int y = 0; y < rows; ++y)
            std::memcpy(static_cast<Uint8*>(top->pixels) + y * top->pitch,
                        static_cast<const Uint8*>(surface->pixels) + y * surface->pitch,
                        static_cast<size_t>(surface->w) * surface->format->BytesPerPixel);
    SDL_FreeSurface(surface);
    return top;
}

void Free(SDL_Surface* surface) {
    SDL_FreeSurface(surface);
}

Pixels PixelsOf(SDL_Surface* surface) {
    return {static_cast<std::uint8_t*>(surface->pixels), surface->w, surface->h, surface->pitch};
}

const char* LastError() {
    return SDL_GetError();
}

}  // namespace platform::image_codec
