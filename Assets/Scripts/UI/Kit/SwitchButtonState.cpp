/*
 * Reads and flips a switch whose flag the caller holds; without a swapper the flag is still read
 * or flipped.
 */
#include "Assets/Scripts/UI/Kit/SwitchButtonState.h"

#include "platform/prefs.h"

namespace Velmora::Corvanth::UI {

bool ReadSwitchAndShow(const char* key, const platform::Ref<SpriteSwapper>& swapper) {
    const bool on = platform::Prefs::GetInt(key) == 1;
    if (!on && swapper) swapper->SwapSprite();
    return on;
}

void FlipSwitchSprite(bool& on, const platform::Ref<SpriteSwapper>& swapper) {
    on = !on;
    if (swapper) swapper->SwapSprite();
}

}  // namespace Velmora::Corvanth::UI
