#include "scenes/scenes.h"

#include "platform/world.h"
#include "scenes/gameplay.h"

namespace scenes {

void RegisterAll() {
    auto& world = platform::World::Current();
    world.RegisterScene("Gameplay", 2, BuildGameplay);
    // The start scene until the splash exists.
    world.RegisterScene("Gameplay", 0, BuildGameplay);
}

}  // namespace scenes
