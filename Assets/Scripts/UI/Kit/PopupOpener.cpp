/*
 * Splits opening in two: a shared step creates and places the object, and a virtual step opens the
 * component found on it, so a subclass can look for another type.
 */
#include "Assets/Scripts/UI/Kit/PopupOpener.h"

#include "Assets/Scripts/UI/Kit/Popup.h"

namespace Velmora::Corvanth::UI {

using namespace platform;

void PopupOpener::OnFirstFrame() {
    m_uiRoot = Canvas::Of(object());
}

Ref<Object> PopupOpener::CreatePopupObject() {
    if (!popupTemplate) return {};
    auto popup = popupTemplate.Instantiate();
    if (!popup) return {};
    popup->SetActive(true);
    // The popup's own opening animation scales it up.
    popup->transform().SetLocalScale({0, 0, 0});
    // Without a canvas found at the first frame, the popup stays unparented.
    if (m_uiRoot) popup->SetParent(m_uiRoot->objectRef(), false);
    return popup;
}

void PopupOpener::OpenPopup() {
    auto popup = CreatePopupObject();
    if (!popup) return;
    if (auto component = popup->GetComponent<Popup>()) component->Open();
}

}  // namespace Velmora::Corvanth::UI
