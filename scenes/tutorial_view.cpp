/*
 * Creates the tutorial's manager object and, separately, the on-screen view with its overlay,
 * character, speech bubble and continue button. AddTutorialView builds the parts from back to
 * front on a nested canvas, prepares their images at the size they are drawn, and then hands the
 * references to a TutorialUI. The speaker parts start inactive, while the overlay starts as the
 * caller asks.
 */
#include "scenes/tutorial_view.h"

#include <string>

#include "Assets/Scripts/Core/SortingOrders.h"
#include "Assets/Scripts/Managers/TutorialManager.h"
#include "Assets/Scripts/UI/TutorialUI.h"
#include "platform/base/resources.h"
#include "platform/ui/canvas.h"
#include "scenes/ui_parts.h"

namespace scenes {

using namespace platform;
using Velmora::Corvanth::Core::kTutorialViewOrder;
using Velmora::Corvanth::Managers::TutorialManager;
using Velmora::Corvanth::UI::TutorialUI;

namespace {

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr float kOverlayAlpha = 0.6f;
constexpr Vec2 kWrennaSize{270, 270};
constexpr float kBubbleWidth = 760;
constexpr Vec2 kContinueSize{380, 127};

}  // namespace

void AddTutorialManager() {
    Object::Create("TutorialManager")->AddComponent<TutorialManager>();
}

void AddTutorialView(Ref<Object> canvas, const SpeakerLayout& layout, bool overlayShown) {
    auto viewObject = Object::Create("Tutorial", canvas);
    EnsureUIRect(*viewObject)->StretchToParent();
    auto viewCanvas = viewObject->AddComponent<Canvas>();
    // Without the override a nested canvas sorts with the canvas it sits in, and the layer and
    // order below would have no effect.
    viewCanvas->overrideSorting = true;
    viewCanvas->sortingLayerName = "UI";
    viewCanvas->sortingOrder = kTutorialViewOrder;
    // The nested canvas gets a raycaster of its own so that the overlay and the button on it can
    // receive presses.
    viewObject->AddComponent<GraphicRaycaster>();

    auto overlay = AddDimmer(viewObject, kOverlayAlpha);
    overlay->object().SetName("Dark Overlay");
    overlay->object().SetActive(overlayShown);

    // Only the speaker parts go into the safe panel. The overlay stays outside it, so it also
    // covers screen edges beyond the safe area.
    auto speaker = AddSafePanel(viewObject, "Speaker");
    // Scales the object and not its size, so children such as the bubble's text shrink with it. At
    // a scale of 0.5 the 760 wide bubble is drawn 380 wide, while its offset from the anchor stays
    // unscaled.
    const auto place = [&](const std::string& name, const Placement& at, Vec2 size) {
        auto rect = AddRect(speaker, name, at.anchor, at.position, size);
        rect->transform().SetLocalScale({layout.scale, layout.scale, 1});
        return rect->objectRef();
    };
    auto wrenna = place("Wrenna", layout.wrenna, kWrennaSize);
    auto picture = AddImage(wrenna, "Picture", "Sprites/Tutorial/wrenna_idle", kCentre, {0, 0}, kWrennaSize);
    // Over a shown overlay Wrenna and her bubble take their own taps, so that only the overlay skips
    // the tutorial; without it they let taps through to the board.
    picture->raycastTarget = overlayShown;

    const Vec2 bubbleSize{kBubbleWidth, layout.bubbleHeight};
    auto bubbleObject = place("Speech Bubble", layout.bubble, bubbleSize);
    auto bubble = bubbleObject->AddComponent<Image>();
    bubble->SetSprite(Resources::Load<Sprite>("Sprites/Tutorial/speech_bubble"));
    bubble->raycastTarget = overlayShown;
    // The text keeps clear of the tail on the left and of the rim.
    auto text = AddLabel(bubbleObject, "Text", "", kBodySize, UIColors::kTitle, kCentre, {35, 10},
                         {630, layout.bubbleHeight - 90});
    // Replaces the centring AddLabel sets. The text box is 90 lower than the bubble: 280 for a
    // bubble of 370, 180 for one of 270.
    text->alignment = TextAnchor::UpperLeft;
    text->wrap = true;

    auto next = place("Continue Button", layout.continueButton, kContinueSize)->AddComponent<Image>();
    next->SetSprite(Resources::Load<Sprite>("Sprites/UI/button_primary"));
    auto label = AddLabel(next->objectRef(), "Label", "Continue", 52, UIColors::kOnButton, kCentre, {0, 6},
                          {360, 110});
    label->shadow = true;

    for (const char* pose : {"Sprites/Tutorial/wrenna_idle", "Sprites/Tutorial/wrenna_talking"})
        PrepareImage(pose, kWrennaSize * layout.scale);
    // PrepareImage knows nothing of the object's scale, so it is multiplied in here: a 760 x 370
    // bubble at 0.5 is prepared as 380 x 185.
    PrepareImage("Sprites/Tutorial/speech_bubble", bubbleSize * layout.scale);
    PrepareImage("Sprites/UI/button_primary", kContinueSize * layout.scale);

    auto view = viewObject->AddComponent<TutorialUI>();
    view->darkOverlay = overlay;
    view->wrennaCharacter = picture;
    view->dialogueText = text;
    view->speechBubble = bubbleObject;
    view->continueButton = next->object().AddComponent<Button>();
    view->wrennaIdle = Resources::Load<Sprite>("Sprites/Tutorial/wrenna_idle");
    view->wrennaTalking = Resources::Load<Sprite>("Sprites/Tutorial/wrenna_talking");
    // The parts are switched off last, after the view has its references to the picture, text,
    // bubble and button.
    wrenna->SetActive(false);
    bubbleObject->SetActive(false);
    next->object().SetActive(false);
}

}  // namespace scenes
