/*
 * Gets the next look from NextSwapState, remembers it even without an image, then shows the
 * matching sprite.
 */
#include "Assets/Scripts/UI/Kit/SpriteSwapper.h"

#include "Assets/Scripts/UI/Kit/SwapState.h"

namespace Velmora::Corvanth::UI {

void SpriteSwapper::OnCreate() {
    m_image = GetComponent<platform::Image>();
}

void SpriteSwapper::SwapSprite() {
    m_swapped = NextSwapState(object(), m_swapped);
    if (m_image) m_image->SetSprite(m_swapped ? enabledSprite : disabledSprite);
}

}  // namespace Velmora::Corvanth::UI
