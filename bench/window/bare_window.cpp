// The bare SDL peer of the game's window: it opens a window and renderer the way the game does,
// optionally loads one image as a texture, and presents it for a number of frames. Like the game,
// it writes one byte to the descriptor in CORVANTH_PRESENT_FD once its first frame is presented.
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    int width = 540, height = 960;
    long frames = 1;
    std::string image;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--size" && std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2) continue;
        if (arg == "--frames" && (frames = std::atol(argv[i + 1])) > 0) continue;
        if (arg == "--image") {
            image = argv[i + 1];
            continue;
        }
        std::fprintf(stderr, "usage: corvanth_bare_window [--size WxH] [--frames N] [--image FILE]\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "corvanth_bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Corvanth", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
               : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "corvanth_bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Texture* texture = nullptr;
    if (!image.empty()) {
        SDL_Surface* surface = IMG_Load(image.c_str());
        texture = surface ? SDL_CreateTextureFromSurface(renderer, surface) : nullptr;
        SDL_FreeSurface(surface);
        if (!texture) {
            std::fprintf(stderr, "corvanth_bare_window: %s: %s\n", image.c_str(), SDL_GetError());
            return 1;
        }
    }
    const char* presentFd = std::getenv("CORVANTH_PRESENT_FD");
    for (long frame = 0; frame < frames; ++frame) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        if (texture) SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        if (frame == 0 && presentFd && write(std::atoi(presentFd), "p", 1) != 1) return 1;
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
