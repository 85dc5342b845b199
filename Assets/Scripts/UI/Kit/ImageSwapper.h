#pragma once

#include <functional>

#include "platform/core/object.h"
#include "platform/ui/widgets.h"

namespace Velmora::Corvanth::UI {

// Switches the image on its object between an enabled and a disabled look: inside a slider (on the
// object or an ancestor) by the slider's value, enabled from 0.5 up; elsewhere alternating with each
// call. The image's look from the scene counts as enabled, so the first call outside a slider shows
// the disabled one. ColorSwapper and SpriteSwapper are this with a colour and a sprite.
class ImageSwapper : public platform::Component {
  protected:
    void OnCreate() override;

    // Takes the next look and shows `enabled` or `disabled` through the image's setter `show`.
    template <class Show, class Look>
    void Swap(Show show, const Look& enabled, const Look& disabled) {
        m_swapped = NextSwapped();
        if (m_image) std::invoke(show, *m_image, m_swapped ? enabled : disabled);
    }

  private:
    bool NextSwapped() const;

    bool m_swapped = true;
    platform::Ref<platform::Image> m_image;
};

}  // namespace Velmora::Corvanth::UI
