#include "platform/sdl/drawn_copies.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform::sdl {
namespace {

// A texture holds copies of this many looks at most, further looks being left to SDL: images of one
// size snap to two widths and two heights at different places, each drawn in a tint or two.
constexpr size_t kMaxLooks = 8;

bool SameLook(const DrawnCopies::Look& a, const DrawnCopies::Look& b) {
    return SDL_RectEquals(&a.source, &b.source) && a.width == b.width && a.height == b.height &&
           a.tint.r == b.tint.r && a.tint.g == b.tint.g && a.tint.b == b.tint.b;
}

bool White(SDL_Color tint) {
    return tint.r == 255 && tint.g == 255 && tint.b == 255;
}

// Multiplies the colour channels of every pixel of `surface` by `tint`, as SDL's colour mod does.
void Multiply(SDL_Surface* surface, SDL_Color tint) {
    const SDL_PixelFormat& format = *surface->format;
    const std::pair<int, Uint8> channels[] = {
        {format.Rshift, tint.r}, {format.Gshift, tint.g}, {format.Bshift, tint.b}};
    for (int y = 0; y < surface->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            Uint32 pixel = row[x] & format.Amask;
            for (const auto& [shift, by] : channels)
                pixel |= (((row[x] >> shift) & 0xff) * by / 255) << shift;
            row[x] = pixel;
        }
    }
}

// The pixels of a locked streaming texture, as a surface.
SDL_Surface* Locked(SDL_Texture* texture, Uint32 format, int width, int height) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, pitch, format);
    if (!surface) SDL_UnlockTexture(texture);
    return surface;
}

// `look`'s area of `texture` at its size, with its tint multiplied in; none when `texture` is not a
// streaming texture of 32-bit pixels holding the area, or the copy cannot be made.
SDL_Texture* MakeCopy(SDL_Renderer* renderer, SDL_Texture* texture, const DrawnCopies::Look& look) {
    Uint32 format = 0;
    int access = 0, width = 0, height = 0;
    if (SDL_QueryTexture(texture, &format, &access, &width, &height) != 0 ||
        access != SDL_TEXTUREACCESS_STREAMING || SDL_BYTESPERPIXEL(format) != 4)
        return nullptr;
    const SDL_Rect whole{0, 0, width, height};
    SDL_Rect inside{};
    if (!SDL_IntersectRect(&look.source, &whole, &inside) || !SDL_RectEquals(&inside, &look.source))
        return nullptr;
    SDL_Texture* copy =
        SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, look.width, look.height);
    if (!copy) return nullptr;
    SDL_Surface* from = Locked(texture, format, width, height);
    SDL_Surface* to = from ? Locked(copy, format, look.width, look.height) : nullptr;
    bool made = to != nullptr;
    if (made && look.source.w == look.width && look.source.h == look.height) {
        for (int y = 0; y < look.height; ++y)
            std::memcpy(static_cast<Uint8*>(to->pixels) + y * to->pitch,
                        static_cast<const Uint8*>(from->pixels) + (look.source.y + y) * from->pitch +
                            look.source.x * 4,
                        static_cast<size_t>(look.width) * 4);
    } else if (made) {
        made = SDL_SoftStretchLinear(from, &look.source, to, nullptr) == 0;
    }
    if (made && !White(look.tint)) Multiply(to, look.tint);
    if (to) {
        SDL_FreeSurface(to);
        SDL_UnlockTexture(copy);
    }
    if (from) {
        SDL_FreeSurface(from);
        SDL_UnlockTexture(texture);
    }
    if (!made) SDL_DestroyTexture(std::exchange(copy, nullptr));
    return copy;
}

}  // namespace

SDL_Texture* DrawnCopies::For(SDL_Renderer* renderer, SDL_Texture* texture, const Look& look,
                              long long frame) {
    if (look.source.w == look.width && look.source.h == look.height && White(look.tint)) return nullptr;
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const Entry& entry) { return SameLook(entry.look, look); });
    if (it == entries_.end()) {
        if (entries_.size() < kMaxLooks) entries_.push_back({look, nullptr, frame});
        return nullptr;
    }
    if (!it->copy && it->lastFrame == frame - 1) it->copy.reset(MakeCopy(renderer, texture, look));
    it->lastFrame = frame;
    return it->copy.get();
}

void DrawnCopies::Trim(long long frame) {
    std::erase_if(entries_, [frame](const Entry& entry) { return entry.lastFrame < frame - 1; });
}

size_t DrawnCopies::size() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [](const Entry& entry) { return entry.copy != nullptr; }));
}

}  // namespace platform::sdl
