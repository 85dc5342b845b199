/*
 * Colours the stars by comparing each position with the count.
 */
#include "Assets/Scripts/UI/Kit/PlayPopup.h"

#include <array>

namespace Velmora::Corvanth::UI {

using namespace platform;

void PlayPopup::SetAchievedStars(int starsObtained) {
    if (starsObtained < 0 || starsObtained > 3) return;
    const std::array<Ref<Image>, 3> stars = {leftStarImage, middleStarImage, rightStarImage};
    // For 2 stars, positions 0 and 1 are enabled and 2 is disabled.
    for (int i = 0; i < 3; ++i)
        if (stars[i]) stars[i]->SetColor(i < starsObtained ? enabledColor : disabledColor);
}

}  // namespace Velmora::Corvanth::UI
