/*
 * Settles a finished level on the popup's first frame, then serves the buttons that choose the
 * next scene. The title comes first; the result and coins need the score service, and without it
 * nothing further happens. A loss ends after its texts, while a win also clears the saved board,
 * moves progress on and starts the star routine. Going on to the next level passes through the ad
 * service, so that scene load may come later than the press.
 */
#include "Assets/Scripts/Managers/EndGamePopup.h"

#include <fmt/format.h>

#include <algorithm>

#include "Assets/Scripts/Core/GameStateManager.h"
#include "Assets/Scripts/Core/LevelBuilder.h"
#include "Assets/Scripts/Managers/AdManager.h"
#include "Assets/Scripts/Managers/LevelProgress.h"
#include "Assets/Scripts/Managers/ScoreManager.h"
#include "platform/base/locale.h"
#include "platform/core/world.h"

namespace Velmora::Corvanth::Managers {

using namespace platform;

namespace {

// Does nothing when no GameStateManager is found.
void ClearSnapshot() {
    if (auto state = Object::FindFirstOfType<Core::GameStateManager>()) state->ClearSave();
}

void ShowStar(const StarSlot& slot, bool earned) {
    if (slot.grayStar) slot.grayStar->SetActive(!earned);
    if (slot.yellowStar) slot.yellowStar->SetActive(earned);
}

}  // namespace

void EndGamePopup::OnFirstFrame() {
    auto builder = Object::FindFirstOfType<Core::LevelBuilder>();
    // Named by the level played: past the last layout the levels come round under their own numbers.
    if (builder && builder->currentLevel && levelTitleText)
        levelTitleText->SetText(fmt::format("Level {} Score:", LevelProgress::CurrentLevel()));
    auto score = ScoreManager::Instance;
    if (!score) return;
    const int pairs = score->pairsCleared;
    if (scoreText) scoreText->SetText(isWinPanel ? "Level Cleared!" : "Level Failed!");
    if (!isWinPanel) {
        if (coinsText) coinsText->SetText("0");
        return;
    }
    ClearSnapshot();
    LevelProgress::ApplyWinProgression();
    // Widened before multiplying, so the product cannot overflow an int; 12 triples give 120
    // coins.
    if (coinsText)
        coinsText->SetText(Locale::GroupThousands(static_cast<long long>(pairs) * kCoinsPerTriple));
    // A level without pairs counts as fully cleared, which also avoids dividing by zero. Two of
    // three pairs give about 0.667, enough for the 0.66 star.
    const float ratio = score->totalPairsInLevel < 1
                            ? 1.0f
                            : static_cast<float>(pairs) / static_cast<float>(score->totalPairsInLevel);
    StartRoutine(PopWinStarsSequentially(ratio));
}

Routine EndGamePopup::PopWinStarsSequentially(float percentage) {
    for (const auto& slot : starSlots)
        ShowStar(slot, false);
    co_await WaitSeconds{kFirstStarDelay};
    // The smaller count bounds the loop, so neither the slots nor the thresholds are read past
    // their end.
    const std::size_t stars = std::min(starSlots.size(), std::size(kStarThresholds));
    // Thresholds rise, so the first one missed ends the reveal. A ratio of 0.7 lights stars at
    // about 0.5 and 0.8 seconds and stops before the third.
    for (std::size_t i = 0; i < stars && percentage >= kStarThresholds[i]; ++i) {
        ShowStar(starSlots[i], true);
        if (i + 1 < std::size(kStarThresholds)) co_await WaitSeconds{kStarInterval};
    }
}

// Through an interstitial when one is due; the continuation loads the level exactly once.
void EndGamePopup::NextLevel() {
    // Has to come before the ad call, whose continuation may load the scene at once.
    LevelProgress::AdvanceCurrentLevel();
    AdManager::ShowInterstitialIfDueOrContinue([] { SceneManager::LoadScene("Gameplay"); });
}

void EndGamePopup::RetryLevel() {
    // After a loss the snapshot is still there, since the first frame deletes it only on a win.
    ClearSnapshot();
    Time::SetTimeScale(1.0f);
    SceneManager::LoadScene("Gameplay");
}

// A lost board is not kept: the next Play would otherwise restore it, lost.
void EndGamePopup::GoToHome() {
    if (!isWinPanel) ClearSnapshot();
    Time::SetTimeScale(1.0f);
    SceneManager::LoadScene("Home");
}

}  // namespace Velmora::Corvanth::Managers
