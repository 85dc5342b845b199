#include "scenes/scenes.h"

#include "platform/world.h"
#include "scenes/gameplay.h"
#include "scenes/home.h"
#include "scenes/splash.h"

namespace scenes {

void RegisterAll() {
    auto& world = platform::World::Current();
    world.RegisterScene("Splash", 0, BuildSplash);
    world.RegisterScene("Home", 1, BuildHome);
    world.RegisterScene("Gameplay", 2, BuildGameplay);
}

}  // namespace scenes
