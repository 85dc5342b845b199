#pragma once

#include <memory>

#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/render/sprite.h"
#include "platform/ui/events.h"
#include "platform/ui/widgets.h"

namespace Velmora::Corvanth::UI {

// One node of the level map: shows its level locked, unlocked or current, fades its padlock when
// the level has just been unlocked, and plays its level when clicked while unlocked.
class LevelButton : public platform::Component, public platform::PointerClickHandler {
  public:
    platform::Ref<platform::TextLabel> levelText;
    platform::Ref<platform::Object> unlockedButton;
    platform::Ref<platform::Object> lockedButton;
    platform::Ref<platform::Object> radialShine;
    platform::Ref<platform::Button> interactableButton;
    int myLevelNumber = 0;
    bool isUnlocked = false;

    // Real-time wait between an unlocked click and the scene change, so the click can be heard.
    static constexpr float kLoadDelay = 0.3f;
    // Real-time length of the press scale on the unlocked face.
    static constexpr float kPressTime = 0.1f;
    static constexpr float kPressScale = 0.9f;
    static constexpr float kPadlockFadeTime = 0.5f;
    // The padlock grows by this fraction of its size while it fades.
    static constexpr float kPadlockGrowth = 0.3f;

    void Setup(int levelNum, bool unlocked, bool isCurrent, std::shared_ptr<platform::Sprite> buttonSprite);
    platform::Routine FadePadlockRoutine();
    void OnLevelClicked();
    void OnPointerClick(const platform::PointerEventData&) override { OnLevelClicked(); }

  private:
    platform::Routine ResetButtonScale();
    platform::Routine DelayedLoad();
};

}  // namespace Velmora::Corvanth::UI
