/*
 * Covers the screen with a one-colour image, loads the scene behind it and uncovers it again.
 * LoadLevel makes the object that runs the routine, OnCreate gives it an overlay canvas that
 * survives the load, and RunFade raises the image's alpha, loads, and lowers it before destroying
 * that canvas.
 */
#include "Assets/Scripts/UI/Kit/Transition.h"

#include "Assets/Scripts/Core/SortingOrders.h"
#include "platform/core/world.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"

namespace Velmora::Corvanth::UI {

using namespace platform;

void Transition::LoadLevel(const std::string& level, float duration, Color color) {
    auto owner = Object::Create("Transition");
    auto transition = owner->AddComponent<Transition>();
    transition->StartRoutine(transition->RunFade(level, duration, color));
    if (transition->m_overlayRoot) {
        // Under the kept canvas the routine's owner survives the scene load too; otherwise the
        // second half would end with the old scene.
        owner->SetParent(transition->m_overlayRoot, false);
        owner->SetAsLastSibling();
    }
}

void Transition::OnCreate() {
    m_overlayRoot = Object::Create("TransitionCanvas");
    auto canvas = m_overlayRoot->AddComponent<Canvas>();
    canvas->renderMode = CanvasRenderMode::ScreenOverlay;
    // Over the canvases of the scene that loads, which are made after this one.
    canvas->sortingOrder = Core::kTransitionOverlayOrder;
    m_overlayRoot->KeepAcrossLoads();
}

// The level name is taken by value because the routine can outlive the caller's string; a
// reference could dangle after the first wait.
Routine Transition::RunFade(std::string level, float duration, Color fadeColor) {
    auto texture = Texture::Create(1, 1, fadeColor);
    texture->Apply();
    m_overlay = Object::Create("");
    auto image = m_overlay->AddComponent<Image>();
    image->SetSprite(Sprite::Create(texture, {0, 0, 1, 1}, {0.5f, 0.5f}, 1));
    image->material().mainTexture = texture;
    image->SetRenderedAlpha(0);
    auto rect = EnsureUIRect(*m_overlay);
    m_overlay->transform().SetLocalScale({1, 1, 1});
    if (m_overlayRoot) {
        if (auto rootRect = m_overlayRoot->GetComponent<UIRect>()) rect->SetSizeDelta(rootRect->sizeDelta());
        m_overlay->SetParent(m_overlayRoot, false);
        m_overlay->SetAsFirstSibling();
    }

    const float halfDuration = duration * 0.5f;
    float time = 0;
    while (time < halfDuration) {
        time += Time::DeltaTime();
        image->SetRenderedAlpha(math::Clamp01(time / halfDuration));
        co_await EndOfFrame{};
    }
    image->SetRenderedAlpha(1);
    // One frame at full cover passes before the load, which hides the change of scene.
    co_await EndOfFrame{};

    SceneManager::LoadScene(level);

    time = 0;
    while (time < halfDuration) {
        time += Time::DeltaTime();
        if (image) image->SetRenderedAlpha(math::Clamp01(1 - time / halfDuration));
        co_await EndOfFrame{};
    }
    if (image) image->SetRenderedAlpha(0);
    co_await EndOfFrame{};
    // Takes the overlay and this routine's owner with it, as both are its children.
    Object::Destroy(m_overlayRoot);
}

}  // namespace Velmora::Corvanth::UI
