/*
 * Takes each new state from NextSwapState and colours the image by it; without an image only the
 * state changes.
 */
#include "Assets/Scripts/UI/Kit/ColorSwapper.h"

#include "Assets/Scripts/UI/Kit/SwapState.h"

namespace Velmora::Corvanth::UI {

void ColorSwapper::OnCreate() {
    m_image = GetComponent<platform::Image>();
}

void ColorSwapper::SwapColor() {
    m_swapped = NextSwapState(object(), m_swapped);
    if (m_image) m_image->SetColor(m_swapped ? enabledColor : disabledColor);
}

}  // namespace Velmora::Corvanth::UI
