#pragma once

#include "Assets/Scripts/UI/Kit/SpriteSwapper.h"

namespace Velmora::Corvanth::UI {

// The first-frame look of a kit switch button: on when `key` reads 1; an off switch swaps its sprite
// once, so a button drawn with its "on" sprite shows "off".
bool ReadSwitchAndShow(const char* key, const platform::Ref<SpriteSwapper>& swapper);

// Flips `on` and the swapper's sprite.
void FlipSwitchSprite(bool& on, const platform::Ref<SpriteSwapper>& swapper);

}  // namespace Velmora::Corvanth::UI
