/*
 * Picks the next look without holding state: with no slider around, the result is just the passed
 * flag negated.
 */
#include "Assets/Scripts/UI/Kit/SwapState.h"

#include "platform/ui/widgets.h"

namespace Velmora::Corvanth::UI {

bool NextSwapState(const platform::Object& object, bool swapped) {
    if (auto slider = object.GetComponentInAncestors<platform::Slider>()) return slider->value() >= 0.5f;
    return !swapped;
}

}  // namespace Velmora::Corvanth::UI
