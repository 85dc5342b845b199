/*
 * Listens to the slider and blends the handle's colour from its value.
 */
#include "Assets/Scripts/UI/SliderColorToggle.h"

namespace Velmora::Corvanth::UI {

using namespace platform;

void SliderColorToggle::OnCreate() {
    if (!slider) slider = GetComponent<Slider>();
    if (slider) slider->onValueChanged.AddListener(SelfRef(this), [this](float v) { UpdateColor(v); });
    // The listener hears only later changes, so the starting colour is set here; without a slider
    // it is the off colour.
    UpdateColor(slider ? slider->value() : 0);
}

void SliderColorToggle::UpdateColor(float value) {
    if (!handleImage) return;
    handleImage->SetColor(math::Lerp(offColor, onColor, value));
}

}  // namespace Velmora::Corvanth::UI
