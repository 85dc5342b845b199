#pragma once

#include <memory>

#include "platform/core/scene.h"
#include "platform/render/sprite.h"
#include "platform/ui/widgets.h"

namespace Velmora::Corvanth::UI {

// Switches its image between an enabled and a disabled sprite: inside a slider by the slider's value
// (enabled from 0.5 up), elsewhere alternating with each call. The scene's sprite counts as enabled.
class SpriteSwapper : public platform::Component {
  public:
    std::shared_ptr<platform::Sprite> enabledSprite;
    std::shared_ptr<platform::Sprite> disabledSprite;

    void SwapSprite();

  protected:
    void OnCreate() override;

  private:
    bool m_swapped = true;
    platform::Ref<platform::Image> m_image;
};

}  // namespace Velmora::Corvanth::UI
