#include "scenes/tutorial_view.h"

#include "Assets/Scripts/Managers/TutorialManager.h"
#include "Assets/Scripts/UI/TutorialUI.h"
#include "platform/resources.h"
#include "platform/ui_canvas.h"
#include "scenes/ui_parts.h"

namespace scenes {

using namespace platform;
using Velmora::Corvanth::Managers::TutorialManager;
using Velmora::Corvanth::UI::TutorialUI;

namespace {

constexpr Vec2 kCentre{0.5f, 0.5f};
// Above the tray's tiles (2000 and up) and the praise words (3000), below popups forced on top (5000).
constexpr int kViewSortingOrder = 4000;
constexpr float kOverlayAlpha = 0.6f;

}  // namespace

void AddTutorialManager() {
    Object::Create("TutorialManager")->AddComponent<TutorialManager>();
}

void AddTutorialView(Ref<Object> canvas, Vec2 anchor, Vec2 position, float scale, bool overlayShown) {
    auto viewObject = Object::Create("Tutorial", canvas);
    EnsureUIRect(*viewObject)->StretchToParent();
    auto viewCanvas = viewObject->AddComponent<Canvas>();
    viewCanvas->overrideSorting = true;
    viewCanvas->sortingLayerName = "UI";
    viewCanvas->sortingOrder = kViewSortingOrder;
    viewObject->AddComponent<GraphicRaycaster>();

    auto overlay = AddDimmer(viewObject, kOverlayAlpha);
    overlay->object().SetName("Dark Overlay");
    overlay->object().SetActive(overlayShown);

    auto speaker = AddRect(viewObject, "Speaker", anchor, position, {1000, 520})->objectRef();
    speaker->transform().SetLocalScale({scale, scale, 1});
    auto wrenna = AddRect(speaker, "Wrenna", kCentre, {-365, -100}, {270, 270})->objectRef();
    auto picture = AddImage(wrenna, "Picture", "Sprites/Tutorial/wrenna_idle", kCentre, {0, 0}, {270, 270});
    // Over a shown overlay Wrenna and her bubble take their own taps, so that only the overlay skips
    // the tutorial; without it they let taps through to the board.
    picture->raycastTarget = overlayShown;

    auto bubble =
        AddImage(speaker, "Speech Bubble", "Sprites/Tutorial/speech_bubble", kCentre, {120, 75}, {760, 370});
    bubble->raycastTarget = overlayShown;
    auto text =
        AddLabel(bubble->objectRef(), "Text", "", kBodySize, UIColors::kTitle, kCentre, {35, 15}, {630, 280});
    text->alignment = TextAnchor::UpperLeft;
    text->wrap = true;

    auto next =
        AddImage(speaker, "Continue Button", "Sprites/UI/button_primary", kCentre, {290, -178}, {380, 127});
    auto label = AddLabel(next->objectRef(), "Label", "Continue", 52, UIColors::kOnButton, kCentre, {0, 6},
                          {360, 110});
    label->shadow = true;

    for (const char* pose : {"Sprites/Tutorial/wrenna_idle", "Sprites/Tutorial/wrenna_talking"})
        PrepareImage(pose, Vec2{270, 270} * scale);
    PrepareImage("Sprites/Tutorial/speech_bubble", Vec2{760, 370} * scale);
    PrepareImage("Sprites/UI/button_primary", Vec2{380, 127} * scale);

    auto view = viewObject->AddComponent<TutorialUI>();
    view->darkOverlay = overlay;
    view->wrennaCharacter = picture;
    view->dialogueText = text;
    view->speechBubble = bubble->objectRef();
    view->continueButton = next->object().AddComponent<Button>();
    view->wrennaIdle = Resources::Load<Sprite>("Sprites/Tutorial/wrenna_idle");
    view->wrennaTalking = Resources::Load<Sprite>("Sprites/Tutorial/wrenna_talking");
    wrenna->SetActive(false);
    bubble->object().SetActive(false);
    next->object().SetActive(false);
}

}  // namespace scenes
