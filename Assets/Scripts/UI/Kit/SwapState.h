#pragma once

#include "platform/core/scene.h"

namespace Velmora::Corvanth::UI {

// The look a swapper shows next, true for the enabled one: inside a slider (on the object or an
// ancestor) enabled from the value 0.5 up; elsewhere the other look than `swapped`.
bool NextSwapState(const platform::Object& object, bool swapped);

}  // namespace Velmora::Corvanth::UI
