/*
 * Draws one level's state on the map and turns a click into a saved level choice and a scene
 * change. Setup picks the face for a locked or unlocked level, FadePadlockRoutine later turns a
 * locked one into an unlocked one, and OnLevelClicked reads the isUnlocked flag that both write.
 * An unlocked click stores the level number first, then DelayedLoad opens the gameplay scene.
 */
#include "Assets/Scripts/UI/LevelButton.h"

#include <fmt/format.h>

#include <string>

#include "Assets/Scripts/Managers/LevelProgress.h"
#include "Assets/Scripts/UI/ClickFeedback.h"
#include "platform/base/log.h"
#include "platform/core/world.h"
#include "platform/store/prefs.h"
#include "platform/ui/canvas.h"

namespace Velmora::Corvanth::UI {

using namespace platform;

namespace {

void SetActiveIf(const Ref<Object>& object, bool active) {
    if (object) object->SetActive(active);
}

Ref<Object> ObjectOf(const Ref<TextLabel>& label) {
    return label ? label->objectRef() : Ref<Object>();
}

}  // namespace

void LevelButton::Setup(int levelNum, bool unlocked, bool isCurrent, std::shared_ptr<Sprite> buttonSprite) {
    myLevelNumber = levelNum;
    isUnlocked = unlocked;
    if (levelText) levelText->SetText(std::to_string(levelNum));
    if (unlockedButton && buttonSprite)
        if (auto image = unlockedButton->GetComponent<Image>()) image->SetSprite(std::move(buttonSprite));
    if (unlocked) {
        SetActiveIf(lockedButton, false);
        SetActiveIf(unlockedButton, true);
        SetActiveIf(ObjectOf(levelText), true);
    } else {
        SetActiveIf(lockedButton, true);
        // An earlier fade may have left the group partly transparent, so a locked padlock goes
        // back to full opacity.
        if (lockedButton)
            if (auto group = lockedButton->GetComponent<UIGroup>()) group->alpha = 1;
        SetActiveIf(unlockedButton, false);
        SetActiveIf(ObjectOf(levelText), false);
    }
    SetActiveIf(radialShine, unlocked && isCurrent);
    // Clicks come in through OnPointerClick, so the button's own listeners are cleared and none is
    // added.
    if (interactableButton) interactableButton->onClick.RemoveAllListeners();
}

Routine LevelButton::FadePadlockRoutine() {
    isUnlocked = true;
    SetActiveIf(unlockedButton, true);
    SetActiveIf(ObjectOf(levelText), true);
    SetActiveIf(radialShine, true);
    if (!lockedButton) co_return;
    auto group = lockedButton->GetComponent<UIGroup>();
    if (!group) group = lockedButton->AddComponent<UIGroup>();
    float elapsed = 0;
    do {
        elapsed += Time::DeltaTime();
        // Halfway, at 0.25 of 0.5 seconds, p is 0.5: alpha is 0.5 and the scale 1.15.
        const float p = math::Clamp01(elapsed / kPadlockFadeTime);
        group->alpha = 1 - p;
        const float s = 1 + kPadlockGrowth * p;
        lockedButton->transform().SetLocalScale({s, s, s});
        co_await NextFrame{};
        // Either object may be gone after the wait, and the next pass would write to both.
        if (!lockedButton || !group) co_return;
    } while (elapsed < kPadlockFadeTime);
    lockedButton->SetActive(false);
    // Once hidden, the padlock gets its normal look back, ready to be shown again.
    group->alpha = 1;
    lockedButton->transform().SetLocalScale({1, 1, 1});
}

void LevelButton::OnLevelClicked() {
    if (unlockedButton) {
        unlockedButton->transform().SetLocalScale({kPressScale, kPressScale, kPressScale});
        StartRoutine(ResetButtonScale());
    }
    if (!isUnlocked) {
        Log::Warning(fmt::format("[LevelButton] Cannot play Level {} because it is LOCKED!", myLevelNumber));
        return;
    }
    ClickFeedback();
    Prefs::SetInt(Managers::LevelProgress::CURRENT_LEVEL_KEY, myLevelNumber);
    Prefs::Save();
    StartRoutine(DelayedLoad());
}

Routine LevelButton::ResetButtonScale() {
    co_await WaitRealSeconds{kPressTime};
    if (unlockedButton) unlockedButton->transform().SetLocalScale({1, 1, 1});
}

Routine LevelButton::DelayedLoad() {
    co_await WaitRealSeconds{kLoadDelay};
    // The next scene must not inherit a paused or altered time scale.
    Time::SetTimeScale(1);
    SceneManager::LoadScene("Gameplay");
}

}  // namespace Velmora::Corvanth::UI
