/*
 * Builds a canvas-sized dimmer from a one-pixel sprite, puts it just behind the popup and makes it
 * a button that closes the popup. Closing runs three things side by side: the state machine's
 * closing state, the dimmer's fade and a delayed routine that destroys both objects.
 */
#include "Assets/Scripts/UI/Kit/Popup.h"

#include "platform/render/animation.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/ui/rect.h"
#include "platform/ui/widgets.h"

namespace Velmora::Corvanth::UI {

using namespace platform;

namespace {
constexpr float kFadeInTime = 0.4f;
constexpr float kFadeOutTime = 0.2f;
constexpr float kDestroyDelay = 0.5f;
}  // namespace

bool Popup::Open() {
    return AddBackground();
}

bool Popup::AddBackground() {
    // A second opening would otherwise leave the first dimmer catching every tap for good.
    if (m_background) Object::Destroy(m_background);

    auto texture = Texture::Create(1, 1, backgroundColor);
    texture->Apply();
    m_background = Object::Create("PopupBackground");
    auto image = m_background->AddComponent<Image>();
    image->SetSprite(Sprite::Create(texture, {0, 0, 1, 1}, {0.5f, 0.5f}, 1));
    image->material().mainTexture = texture;
    image->SetRenderedAlpha(0);
    image->CrossFadeAlpha(1, kFadeInTime);
    auto button = m_background->AddComponent<Button>();
    button->transition = SelectionTransition::None;
    button->onClick.AddListener(SelfRef(this), [this] { Close(); });

    auto canvas = Object::FindActive("Canvas");
    if (!canvas) return false;
    auto canvasRect = canvas->GetComponent<UIRect>();
    if (!canvasRect) return false;
    auto rect = EnsureUIRect(*m_background);
    m_background->transform().SetLocalScale({1, 1, 1});
    rect->SetSizeDelta(canvasRect->sizeDelta());
    m_background->SetParent(canvas, false);
    // The index counts among siblings, so the parent is set first. With the popup at index 3 under
    // the same canvas, the dimmer takes 3 and the popup moves to 4, drawn over it.
    m_background->SetSiblingIndex(object().siblingIndex());
    return true;
}

void Popup::Close() {
    if (auto animator = GetComponent<AnimationStateMachine>();
        animator && animator->CurrentStateName() == "Open")
        animator->Play("Close");
    RemoveBackground();
    StartRoutine(RunPopupDestroy());
}

void Popup::RemoveBackground() {
    if (!m_background) return;
    auto image = m_background->GetComponent<Image>();
    if (!image) return;
    // From here the fading dimmer no longer takes taps, so it cannot call Close() again.
    image->raycastTarget = false;
    image->CrossFadeAlpha(0, kFadeOutTime);
}

Routine Popup::RunPopupDestroy() {
    // The 0.5 s wait outlasts the dimmer's 0.2 s fade.
    co_await WaitSeconds{kDestroyDelay};
    Object::Destroy(m_background);
    Object::Destroy(objectRef());
}

}  // namespace Velmora::Corvanth::UI
