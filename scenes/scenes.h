#pragma once

namespace scenes {

// Registers every scene of the game with the scene registry, by name and build index.
void RegisterAll();

}  // namespace scenes
