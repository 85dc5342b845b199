/*
 * Turns a button click or number key into one use of a power-up. All three kinds pass through a
 * single request path, which is told apart only by a small descriptor holding the name, the count,
 * the action and the tutorial's permission. That path first refuses while the board moves or an ad
 * shows, then lets a running tutorial decide, and otherwise spends a stored use or asks for an ad.
 * Counts live in members and are written to the store after each change, while the effects
 * themselves are carried out by the tray and grid managers.
 */
#include "Assets/Scripts/Managers/PowerupManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_set>

#include "Assets/Scripts/Core/TileView.h"
#include "Assets/Scripts/Managers/AdManager.h"
#include "Assets/Scripts/Managers/AudioManager.h"
#include "platform/base/log.h"
#include "platform/base/math.h"
#include "platform/core/world.h"
#include "platform/store/prefs.h"

namespace Velmora::Corvanth::Managers {

using namespace platform;

namespace {

// A count below 0, as a hand-edited store may hold, reads as 0.
int StoredCount(const char* key) {
    return std::max(0, Prefs::GetInt(key, 0));
}

}  // namespace

void PowerupManager::OnFirstFrame() {
    Log::Info("<color=yellow>[PowerupManager]</color> STARTING INITIALIZATION...");
    trayManager = Object::FindFirstOfType<Core::TrayManager>();
    gridManager = Object::FindFirstOfType<Core::GridManager>();
    if (!trayManager || !gridManager) {
        // Leaves before the counts are read or written, so a scene without a tray or grid does not
        // alter the stored inventory and connects no buttons.
        SetEnabled(false);
        return;
    }
    // Each start of the scene adds one use of every kind and stores it, so unused ones add up:
    // stored 0 starts at 1, stored 2 at 3.
    undoCount = math::SaturatingAdd(StoredCount(UNDO_KEY), 1);
    shuffleCount = math::SaturatingAdd(StoredCount(SHUFFLE_KEY), 1);
    hintCount = math::SaturatingAdd(StoredCount(HINT_KEY), 1);
    // Saved off the frame, in one write with the scene change's other writes.
    WriteInventory();
    Prefs::SaveInBackgroundAtEndOfFrame();
    const auto self = SelfRef(this);
    if (undoButton) undoButton->onClick.AddListener(self, [this] { OnUndoClicked(); });
    if (shuffleButton) shuffleButton->onClick.AddListener(self, [this] { OnShuffleClicked(); });
    if (hintButton) hintButton->onClick.AddListener(self, [this] { OnHintClicked(); });
    RefreshUI();
    Log::Info(fmt::format("<color=yellow>[PowerupManager]</color> Initialized! Undo:{} Shuffle:{} Hint:{}",
                          undoCount, shuffleCount, hintCount));
}

void PowerupManager::OnFrame() {
    if (Input::KeyPressedThisFrame(Key::Digit1)) OnUndoClicked();
    if (Input::KeyPressedThisFrame(Key::Digit2)) OnShuffleClicked();
    if (Input::KeyPressedThisFrame(Key::Digit3)) OnHintClicked();
}

void PowerupManager::OnUndoClicked() {
    Request(Undo());
}

void PowerupManager::OnShuffleClicked() {
    Request(Shuffle());
}

void PowerupManager::OnHintClicked() {
    Request(Hint());
}

void PowerupManager::Request(const Powerup& powerup) {
    if (BoardIsMoving() || RewardedAdShowing()) return;
    // The member pointer is copied because the descriptor is a temporary that is gone once the
    // request returns, while an ad may call this much later.
    const auto use = [this, fn = powerup.use] { (this->*fn)(); };
    // While the tutorial runs a power-up works only when it allows it, and then costs nothing.
    if (auto tutorial = TutorialManager::Instance(); tutorial && tutorial->IsTutorialActive()) {
        if (!((*tutorial).*powerup.allowed)()) return;
        // The tutorial is told before the effect runs, and the early return leaves count, store
        // and labels untouched.
        tutorial->NotifyPowerupUsed(powerup.name);
        use();
        return;
    }
    if (powerup.count <= 0) {
        // The reward runs the effect directly and does not pass through the count, which therefore
        // stays as it is.
        WatchAdForPowerup(powerup.name, use);
    } else {
        // The count is a reference to the manager's member, so the decrement reaches it although
        // the descriptor is const. It is saved before the effect starts, so the use is already
        // spent in the store by then.
        --powerup.count;
        SaveInventory();
        use();
    }
    RefreshUI();
}

bool PowerupManager::BoardIsMoving() const {
    if (!gridManager) return false;
    if (gridManager->IsShuffling()) return true;
    // Only tiles still on the board matter: a moving view whose data is not among the active tiles
    // does not block a power-up. The raw pointers serve for identity only and are not
    // dereferenced.
    std::unordered_set<const Core::TileData*> onBoard;
    for (const auto& tile : gridManager->GetActiveTiles())
        onBoard.insert(tile.get());
    for (const auto& view : Object::FindAllOfType<Core::TileView>())
        if ((view->isMoving() || view->isDroppingIn()) && onBoard.count(view->Data().get())) return true;
    return false;
}

bool PowerupManager::RewardedAdShowing() {
    const auto ads = AdManager::Instance();
    return ads && ads->IsRewardedShowing();
}

void PowerupManager::GrantUndo(int amount) {
    Grant(undoCount, amount);
}

void PowerupManager::GrantShuffle(int amount) {
    Grant(shuffleCount, amount);
}

void PowerupManager::GrantHint(int amount) {
    Grant(hintCount, amount);
}

void PowerupManager::Grant(int& count, int amount) {
    // A negative amount may take the count below 0, as 1 and -3 give -2. Such a count is shown as
    // "0", sends the next request to an ad and reads as 0 at the next start.
    count = math::SaturatingAdd(count, amount);
    SaveInventory();
    RefreshUI();
}

void PowerupManager::UseUndo() {
    Log::Info("<color=green>Powerup Activated: UNDO</color>");
    PlayPowerupSound();
    if (trayManager) trayManager->UndoLastTile();
}

void PowerupManager::UseShuffle() {
    Log::Info("<color=green>Powerup Activated: SHUFFLE</color>");
    PlayPowerupSound();
    if (gridManager) gridManager->ShuffleBoard();
}

void PowerupManager::UseHint() {
    Log::Info("<color=green>Powerup Activated: HINT</color>");
    PlayPowerupSound();
    if (gridManager) gridManager->ShowHint();
}

void PowerupManager::PlayPowerupSound() {
    if (auto audio = AudioManager::Instance()) audio->PlayPowerup();
}

void PowerupManager::WatchAdForPowerup(const std::string& powerupName, std::function<void()> onSuccess) {
    if (auto ads = AdManager::Instance()) {
        // The reward applies nothing once the scene that asked for it is gone.
        ads->ShowRewarded(
            [self = SelfRef(this), powerupName, onSuccess = std::move(onSuccess)] {
                if (!self) return;
                Log::Info("<color=green>[PowerupManager]</color> Ad watched! Granting 1x " + powerupName +
                          ".");
                onSuccess();
            },
            [powerupName] {
                Log::Warning(
                    "<color=orange>[PowerupManager]</color> Ad was closed early or failed to load. No " +
                    powerupName + " granted.");
            });
        return;
    }
    Log::Info(
        fmt::format("<color=green>[PowerupManager]</color> AdManager missing, granting 1x {} automatically "
                    "(CPI Test Mode).",
                    powerupName));
    // Without an ad service the power-up is applied at once, so an empty count does not block it.
    onSuccess();
}

void PowerupManager::SaveInventory() {
    WriteInventory();
    Prefs::Save();
}

// Changes the stored values without flushing them, which lets the first frame choose a background
// save and later changes an immediate one.
void PowerupManager::WriteInventory() {
    Prefs::SetInt(UNDO_KEY, undoCount);
    Prefs::SetInt(SHUFFLE_KEY, shuffleCount);
    Prefs::SetInt(HINT_KEY, hintCount);
}

std::string PowerupManager::CountText(int count) {
    if (count <= 0) return "0";
    if (count == 1) return "Free";
    return fmt::format("{}", count);
}

void PowerupManager::RefreshUI() {
    // Labels are optional, and an unset one is skipped.
    for (auto [label, count] :
         {std::pair{undoCountText, undoCount}, std::pair{shuffleCountText, shuffleCount},
          std::pair{hintCountText, hintCount}})
        if (label) label->SetText(CountText(count));
}

}  // namespace Velmora::Corvanth::Managers
