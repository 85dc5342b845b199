/*
 * Looks for a PlayPopup instead of a plain Popup and sets its stars only once Open has returned
 * true.
 */
#include "Assets/Scripts/UI/Kit/PlayPopupOpener.h"

#include "Assets/Scripts/UI/Kit/PlayPopup.h"

namespace Velmora::Corvanth::UI {

using namespace platform;

void PlayPopupOpener::OpenPopup() {
    auto popup = CreatePopupObject();
    if (!popup) return;
    auto component = popup->GetComponent<PlayPopup>();
    if (component && component->Open()) component->SetAchievedStars(starsObtained);
}

}  // namespace Velmora::Corvanth::UI
