#pragma once

#include <cstdint>
#include <string_view>

struct SDL_Surface;

// Image decoding and pixel surfaces for textures; the SDL backend defines these.
namespace platform::image_codec {

// A surface's pixels: `height` rows of `width` pixels, top to bottom, `pitch` bytes apart.
struct Pixels {
    std::uint8_t* rows;
    int width;
    int height;
    int pitch;
};

// PNG or SVG bytes decoded to an RGBA32 surface; nullptr on failure.
SDL_Surface* Decode(std::string_view bytes);
// An SVG document rasterised at width x height, in the decoder's pixel format; nullptr on failure.
SDL_Surface* RasterizeSvg(std::string_view svg, int width, int height);
// The surface itself when it is RGBA32, else an RGBA32 copy of it (nullptr on failure) with the
// surface freed; nullptr for nullptr.
SDL_Surface* ToRgba(SDL_Surface* surface);
// A transparent RGBA32 surface of width x height pixels; nullptr on failure.
SDL_Surface* CreateRgba(int width, int height);
void Fill(SDL_Surface* surface, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
// The surface's first `rows` rows as a surface of their own in its pixel format (nullptr on
// failure); the surface is freed.
SDL_Surface* TakeTopRows(SDL_Surface* surface, int rows);
// Nothing for nullptr.
void Free(SDL_Surface* surface);
Pixels PixelsOf(SDL_Surface* surface);
// Why the last of these calls failed.
const char* LastError();

}  // namespace platform::image_codec
