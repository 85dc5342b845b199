#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

namespace platform::sdl {

// Copies of one texture of the software renderer as it is drawn. That renderer draws a texture at
// another size than its own, or with a colour tint, through an intermediate image, a bilinear
// stretch and a per-pixel multiply on every draw. An area of the texture drawn at one size with one
// tint in two frames running is copied at that size, stretched as SDL stretches it, with the tint
// multiplied in as SDL multiplies it; later draws blit that copy as it is, for as long as it is
// drawn each frame. Sizes and tints that change every frame, as in an animation, are left to SDL.
class DrawnCopies {
  public:
    struct Look {
        // The area of the texture, in its pixels (origin top-left).
        SDL_Rect source{};
        int width = 0;
        int height = 0;
        SDL_Color tint{255, 255, 255, 255};
    };

    // The copy of `texture` (a streaming texture) drawn as `look` in frame `frame`; none while the
    // look has not held from the last frame, when it is the texture's own, or when no copy can be
    // made.
    SDL_Texture* For(SDL_Renderer* renderer, SDL_Texture* texture, const Look& look, long long frame);
    // Frees the copies, and forgets the looks, not drawn in the last frame or since.
    void Trim(long long frame);
    // The copies made.
    size_t size() const;

  private:
    struct TextureDeleter {
        void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
    };
    struct Entry {
        Look look;
        // Null while the look is only seen.
        std::unique_ptr<SDL_Texture, TextureDeleter> copy;
        long long lastFrame = 0;
    };
    std::vector<Entry> entries_;
};

}  // namespace platform::sdl
