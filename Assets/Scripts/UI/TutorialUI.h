#pragma once

#include <memory>
#include <string>

#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/render/sprite.h"
#include "platform/ui/widgets.h"

namespace Velmora::Corvanth::UI {

// The tutorial's speech bubble: Wrenna beside a bubble whose message is typed out while she talks,
// a continue button and a dark overlay. It registers with the running tutorial at its first frame,
// which decides what it shows; it answers only its two taps: continue (finish the typing, or go on)
// and the overlay (skip the tutorial).
class TutorialUI : public platform::Component {
  public:
    platform::Ref<platform::Image> darkOverlay;
    // When its parent is named "Wrenna", that parent shows and hides with it.
    platform::Ref<platform::Image> wrennaCharacter;
    platform::Ref<platform::TextLabel> dialogueText;
    platform::Ref<platform::Object> speechBubble;
    platform::Ref<platform::Button> continueButton;
    std::shared_ptr<platform::Sprite> wrennaIdle;
    std::shared_ptr<platform::Sprite> wrennaTalking;
    // Seconds of scaled time per typed character.
    float typeSpeed = 0.05f;

    // Shows bubble, Wrenna and the continue button and types the message; showContinue decides whether
    // a continue tap on the finished text advances the tutorial.
    void ShowText(const std::string& message, bool showContinue);
    // Hides bubble and Wrenna; a running typewriter goes on into the hidden label.
    void HideText();
    void ShowDarkOverlay();
    void HideDarkOverlay();
    void DisableContinueButton();
    // Ends the tutorial and removes the view.
    void SkipTutorial();

  protected:
    void OnFirstFrame() override;

  private:
    platform::Routine TypeText(std::string text);
    void OnContinueClicked();
    void OnDarkOverlayClicked();
    // The picture and, when it is named "Wrenna", its parent.
    platform::Ref<platform::Object> WrennaGroup() const;
    void ShowPicture(const std::shared_ptr<platform::Sprite>& sprite);

    platform::RoutineHandle typingRoutine;
    bool isTyping = false;
    std::string currentFullText;
    bool currentShowContinue = false;
};

}  // namespace Velmora::Corvanth::UI
