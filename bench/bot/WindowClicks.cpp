/*
 * Builds SDL events by hand and puts them on SDL's queue, where the program's normal event polling
 * picks them up. Nothing takes effect until that polling runs.
 */
#include "bench/bot/WindowClicks.h"

#include <SDL.h>

namespace Velmora::Corvanth::Bot {

void PushMouseButton(platform::Vec2 screen, int screenHeight, bool pressed) {
    SDL_Event e{};
    e.type = pressed ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<int>(screen.x);
    // SDL counts y from the top: in a 960 pixel window, 100 becomes 860.
    e.button.y = screenHeight - static_cast<int>(screen.y);
    SDL_PushEvent(&e);
}

void PushMouseDrag(platform::Vec2 screen, int screenHeight) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = static_cast<int>(screen.x);
    e.motion.y = screenHeight - static_cast<int>(screen.y);
    SDL_PushEvent(&e);
}

void PushDigitKey(int digit) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        // SDL's digit key codes are consecutive, so `digit` must be 0 to 9.
        e.key.keysym.sym = SDLK_0 + digit;
        SDL_PushEvent(&e);
    }
}

}  // namespace Velmora::Corvanth::Bot
