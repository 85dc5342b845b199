#include "scenes/kit.h"

namespace scenes {

void BuildKit() {}

}  // namespace scenes
