#pragma once

#include <string>
#include <string_view>

namespace scenes {

// Registers every scene of the game with the scene registry, by name and build index.
void RegisterAll();

// Whether a registered scene has this exact name.
bool IsSceneName(std::string_view name);
// The registered scenes' names in build order, separated by commas.
std::string SceneNameList();

}  // namespace scenes
