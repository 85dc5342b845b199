#pragma once

#include <memory>

#include "Assets/Scripts/UI/Kit/ImageSwapper.h"
#include "platform/render/sprite.h"

namespace Velmora::Corvanth::UI {

// Switches its image between an enabled and a disabled sprite.
class SpriteSwapper : public ImageSwapper {
  public:
    std::shared_ptr<platform::Sprite> enabledSprite;
    std::shared_ptr<platform::Sprite> disabledSprite;

    void SwapSprite() { Swap(&platform::Image::SetSprite, enabledSprite, disabledSprite); }
};

}  // namespace Velmora::Corvanth::UI
