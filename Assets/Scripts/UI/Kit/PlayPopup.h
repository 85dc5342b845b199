#pragma once

#include "Assets/Scripts/UI/Kit/Popup.h"
#include "platform/ui/widgets.h"

namespace Velmora::Corvanth::UI {

// A kit popup that also shows zero to three achieved stars.
class PlayPopup : public Popup {
  public:
    platform::Color enabledColor{0, 0, 0, 0};
    platform::Color disabledColor{0, 0, 0, 0};
    platform::Ref<platform::Image> leftStarImage;
    platform::Ref<platform::Image> middleStarImage;
    platform::Ref<platform::Image> rightStarImage;

    // 0 to 3 stars shown in the enabled colour from the left; any other count changes nothing.
    void SetAchievedStars(int starsObtained);
};

}  // namespace Velmora::Corvanth::UI
