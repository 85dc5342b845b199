/*
 * Finds the image once at creation and picks the next look from an enclosing slider, or by
 * alternation.
 */
#include "Assets/Scripts/UI/Kit/ImageSwapper.h"

namespace Velmora::Corvanth::UI {

void ImageSwapper::OnCreate() {
    m_image = GetComponent<platform::Image>();
}

bool ImageSwapper::NextSwapped() const {
    if (auto slider = object().GetComponentInAncestors<platform::Slider>()) return slider->value() >= 0.5f;
    return !m_swapped;
}

}  // namespace Velmora::Corvanth::UI
