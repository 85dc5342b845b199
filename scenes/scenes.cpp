#include "scenes/scenes.h"

namespace scenes {

void RegisterAll() {}

}  // namespace scenes
