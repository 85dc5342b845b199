/*
 * Loads the switch's flag from its key and flips flag and sprite together afterwards.
 */
#include "Assets/Scripts/UI/Kit/KitSwitchButton.h"

#include "platform/store/prefs.h"

namespace Velmora::Corvanth::UI {

void KitSwitchButton::OnFirstFrame() {
    m_spriteSwapper = GetComponent<SpriteSwapper>();
    m_on = platform::Prefs::GetInt(key_) == 1;
    // Outside a slider the swapper starts as enabled, so one swap reaches the disabled sprite.
    if (!m_on && m_spriteSwapper) m_spriteSwapper->SwapSprite();
}

void KitSwitchButton::ToggleSprite() {
    m_on = !m_on;
    if (m_spriteSwapper) m_spriteSwapper->SwapSprite();
}

}  // namespace Velmora::Corvanth::UI
