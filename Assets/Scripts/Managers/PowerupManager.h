#pragma once

#include <functional>
#include <string>

#include "Assets/Scripts/Core/GridManager.h"
#include "Assets/Scripts/Core/TrayManager.h"
#include "Assets/Scripts/Managers/TutorialManager.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/ui/widgets.h"

namespace Velmora::Corvanth::Managers {

// The three power-ups of the gameplay scene: undo, shuffle and hint. Keeps a stored count of each,
// shows it beside its button, answers the buttons and the keys 1, 2 and 3, spends a stored use or,
// with none left, offers a rewarded ad that applies the power-up once.
class PowerupManager : public platform::Component {
  public:
    platform::Ref<platform::Button> undoButton;
    platform::Ref<platform::Button> shuffleButton;
    platform::Ref<platform::Button> hintButton;
    platform::Ref<platform::TextLabel> undoCountText;
    platform::Ref<platform::TextLabel> shuffleCountText;
    platform::Ref<platform::TextLabel> hintCountText;

    void OnUndoClicked();
    void OnShuffleClicked();
    void OnHintClicked();
    // Add `amount` (of either sign) to a count, saturating at the int range; saved and shown at once.
    void GrantUndo(int amount);
    void GrantShuffle(int amount);
    void GrantHint(int amount);

    // The label text of a count: "0" for none or less, "Free" for one, else the number.
    static std::string CountText(int count);

  protected:
    void OnFirstFrame() override;
    void OnFrame() override;

  private:
    static constexpr const char* UNDO_KEY = "Powerup_Undo";
    static constexpr const char* SHUFFLE_KEY = "Powerup_Shuffle";
    static constexpr const char* HINT_KEY = "Powerup_Hint";

    // What tells the three requests apart.
    struct Powerup {
        const char* name;
        int& count;
        void (PowerupManager::*use)();
        // The tutorial's permission for it.
        bool (TutorialManager::*allowed)() const;
    };
    Powerup Undo() { return {"Undo", undoCount, &PowerupManager::UseUndo, &TutorialManager::AllowUndo}; }
    Powerup Shuffle() {
        return {"Shuffle", shuffleCount, &PowerupManager::UseShuffle, &TutorialManager::AllowShuffle};
    }
    Powerup Hint() { return {"Hint", hintCount, &PowerupManager::UseHint, &TutorialManager::AllowHint}; }

    void Request(const Powerup& powerup);
    void Grant(int& count, int amount);
    // While the board still moves (a shuffle, the drop-in, an undone tile flying back) a power-up
    // would leave tiles away from their places or icons that no longer match their ids.
    bool BoardIsMoving() const;
    // A request now would replace the showing ad and drop its reward.
    static bool RewardedAdShowing();
    void UseUndo();
    void UseShuffle();
    void UseHint();
    void PlayPowerupSound();
    void WatchAdForPowerup(const std::string& powerupName, std::function<void()> onSuccess);
    // Writes the counts and saves the store at once.
    void SaveInventory();
    void WriteInventory();
    void RefreshUI();

    platform::Ref<Core::TrayManager> trayManager;
    platform::Ref<Core::GridManager> gridManager;
    int undoCount = 0;
    int shuffleCount = 0;
    int hintCount = 0;
};

}  // namespace Velmora::Corvanth::Managers
