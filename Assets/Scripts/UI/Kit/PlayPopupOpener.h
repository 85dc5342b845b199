#pragma once

#include "Assets/Scripts/UI/Kit/PopupOpener.h"

namespace Velmora::Corvanth::UI {

// Opens a PlayPopup and shows the stars obtained on it.
class PlayPopupOpener : public PopupOpener {
  public:
    int starsObtained = 0;

    void OpenPopup() override;
};

}  // namespace Velmora::Corvanth::UI
