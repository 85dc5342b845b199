#pragma once

#include "platform/base/math.h"
#include "platform/core/object.h"
#include "platform/store/prefs.h"
#include "platform/ui/widgets.h"

namespace Velmora::Corvanth::UI {

// A kit slider that drives a volume: the slider on its object sets the volume, its value truncated
// toward zero goes to a preference key, and the `Button` found by path flips its look with each change.
// The music and sound managers are this with their key, button path, volume and fields.
template <class Button>
class SliderSwitch : public platform::Component {
  protected:
    // Sets the driven volume; false when there is nothing to set, which leaves the key and the button.
    using SetVolume = bool (*)(float volume);

    // `slider` and `button` are the subclass's fields, filled at the first frame.
    SliderSwitch(const char* key, const char* buttonPath, SetVolume setVolume,
                 platform::Ref<platform::Slider>& slider, platform::Ref<platform::Object>& button)
        : key_(key), buttonPath_(buttonPath), setVolume_(setVolume), slider_(slider), button_(button) {}

    // Takes the slider and sets it to the key (which may run Switch() before the button is found),
    // then finds the button.
    void OnFirstFrame() override {
        slider_ = GetComponent<platform::Slider>();
        if (!slider_) return;
        slider_->SetValue(static_cast<float>(platform::Prefs::GetInt(key_)));
        button_ = platform::Object::FindActive(buttonPath_);
    }

    // Applies the slider's value: the volume, the key and the button's look.
    void Switch() {
        if (!slider_) return;
        const float value = slider_->value();
        if (!setVolume_(value)) return;
        platform::Prefs::SetInt(key_, platform::math::TruncToInt(value));
        if (button_)
            if (auto button = button_->template GetComponent<Button>()) button->ToggleSprite();
    }

  private:
    const char* key_;
    const char* buttonPath_;
    SetVolume setVolume_;
    platform::Ref<platform::Slider>& slider_;
    platform::Ref<platform::Object>& button_;
};

}  // namespace Velmora::Corvanth::UI
