#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// The per-user folder where `organisation`'s `application` keeps its data, made when missing; none,
// with the reason in `error`, when there is none. The SDL backend defines this.
std::optional<std::filesystem::path> UserDataFolder(const char* organisation, const char* application,
                                                    std::string& error);

}  // namespace platform
