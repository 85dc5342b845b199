/*
 * Types tutorial messages into a bubble and passes taps on to the tutorial manager. The manager is
 * handed this view at the first frame; ShowText then starts TypeText as the one running
 * typewriter. isTyping, the full text and the continue flag are shared with OnContinueClicked,
 * which uses them to tell a tap that finishes the typing from one that advances the tutorial.
 */
#include "Assets/Scripts/UI/TutorialUI.h"

#include "Assets/Scripts/Managers/TutorialManager.h"
#include "platform/core/world.h"

namespace Velmora::Corvanth::UI {

using namespace platform;
using Managers::TutorialManager;

namespace {

// Length of the UTF-8 character starting at `at`: its lead byte and the continuation bytes after it.
std::size_t CharacterLength(const std::string& text, std::size_t at) {
    // Continuation bytes have the top bits 10, so the two bytes C3 A9 give a length of 2.
    std::size_t end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        ++end;
    return end - at;
}

}  // namespace

void TutorialUI::OnFirstFrame() {
    auto self = SelfRef(this);
    if (continueButton) continueButton->onClick.AddListener(self, [this] { OnContinueClicked(); });
    if (darkOverlay) {
        auto button = darkOverlay->GetComponent<Button>();
        // The overlay is an image and needs a button to report taps.
        if (!button) button = darkOverlay->object().AddComponent<Button>();
        button->onClick.AddListener(self, [this] { OnDarkOverlayClicked(); });
    }
    // With no manager to drive it, the view hides itself.
    if (auto tutorial = TutorialManager::Instance())
        tutorial->RegisterUI(self);
    else
        object().SetActive(false);
}

Ref<Object> TutorialUI::WrennaGroup() const {
    // Callers check wrennaCharacter first, since it is dereferenced here directly.
    auto parent = wrennaCharacter->object().parent();
    return parent && parent->name() == "Wrenna" ? parent : Ref<Object>();
}

void TutorialUI::ShowPicture(const std::shared_ptr<Sprite>& sprite) {
    if (wrennaCharacter && sprite) wrennaCharacter->SetSprite(sprite);
}

void TutorialUI::ShowText(const std::string& message, bool showContinue) {
    if (speechBubble) speechBubble->SetActive(true);
    if (wrennaCharacter) {
        if (auto group = WrennaGroup()) group->SetActive(true);
        wrennaCharacter->object().SetActive(true);
    }
    if (continueButton) {
        continueButton->object().SetActive(true);
        continueButton->interactable = true;
    }
    currentFullText = message;
    currentShowContinue = showContinue;
    // Two typewriters would append to the same label, so the old one stops before another starts.
    typingRoutine.Stop();
    // Without a label there is nothing to type into.
    if (!dialogueText) {
        isTyping = false;
        ShowPicture(wrennaIdle);
        return;
    }
    typingRoutine = StartRoutine(TypeText(message));
}

Routine TutorialUI::TypeText(std::string text) {
    isTyping = true;
    dialogueText->SetText("");
    ShowPicture(wrennaTalking);
    for (std::size_t at = 0; at < text.size();) {
        // Whole characters are appended, so valid text is never shown with a UTF-8 sequence cut in
        // half.
        const std::size_t length = CharacterLength(text, at);
        dialogueText->SetText(dialogueText->text() + text.substr(at, length));
        at += length;
        co_await WaitSeconds{typeSpeed};
    }
    ShowPicture(wrennaIdle);
    isTyping = false;
}

void TutorialUI::HideText() {
    if (speechBubble) speechBubble->SetActive(false);
    if (wrennaCharacter) {
        wrennaCharacter->object().SetActive(false);
        if (auto group = WrennaGroup()) group->SetActive(false);
    }
}

void TutorialUI::ShowDarkOverlay() {
    if (darkOverlay) darkOverlay->object().SetActive(true);
}

void TutorialUI::HideDarkOverlay() {
    if (darkOverlay) darkOverlay->object().SetActive(false);
}

void TutorialUI::DisableContinueButton() {
    if (continueButton) continueButton->object().SetActive(false);
}

void TutorialUI::OnContinueClicked() {
    if (isTyping) {
        // The first tap only completes the text. A stopped routine does not reach its own ending,
        // so the picture and the flag are set here.
        typingRoutine.Stop();
        if (dialogueText) dialogueText->SetText(currentFullText);
        ShowPicture(wrennaIdle);
        isTyping = false;
        return;
    }
    if (!currentShowContinue) return;
    if (auto tutorial = TutorialManager::Instance()) tutorial->AdvanceState();
}

void TutorialUI::OnDarkOverlayClicked() {
    HideDarkOverlay();
    HideText();
    if (auto tutorial = TutorialManager::Instance()) tutorial->EndTutorialEarly();
}

void TutorialUI::SkipTutorial() {
    // The manager is told while the view still exists; hiding and destroying it come after.
    if (auto tutorial = TutorialManager::Instance()) tutorial->EndTutorialEarly();
    HideDarkOverlay();
    if (speechBubble) speechBubble->SetActive(false);
    if (wrennaCharacter) wrennaCharacter->object().SetActive(false);
    object().SetActive(false);
    Object::Destroy(objectRef());
}

}  // namespace Velmora::Corvanth::UI
