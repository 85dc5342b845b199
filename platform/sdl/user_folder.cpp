/*
 * Asks SDL for the per-user data folder and copies its string into a path before freeing it;
 * failure passes SDL's message to the caller.
 */
#include "platform/store/user_folder.h"

#include <SDL.h>

namespace platform {

std::optional<std::filesystem::path> UserDataFolder(const char* organisation, const char* application,
                                                    std::string& error) {
    char* folder = SDL_GetPrefPath(organisation, application);
    if (!folder) {
        error = SDL_GetError();
        return std::nullopt;
    }
    std::filesystem::path path(folder);
    SDL_free(folder);
    return path;
}

}  // namespace platform
