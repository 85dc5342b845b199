/*
 * Tracks cleared triples against the level's total and animates a bar toward that ratio. Every
 * change of the numbers ends in the same update, which replaces the running fill with a new one.
 * The full width has to be measured before the first fill alters the bar, because later targets
 * are fractions of it.
 */
#include "Assets/Scripts/Managers/ScoreManager.h"

#include <algorithm>

#include "platform/core/world.h"

namespace Velmora::Corvanth::Managers {

using namespace platform;

void ScoreManager::OnCreate() {
    // An instance already marked for destruction does not count, so a new scene's copy can take
    // over before the old one is gone.
    if (Instance && Instance.Get() != this && !Instance->IsDestroyRequested()) {
        Object::Destroy(objectRef());
        return;
    }
    Instance = SelfRef(this);
    MeasureBar();
}

void ScoreManager::OnFirstFrame() {
    StartRoutine(FirstFrameRoutine());
}

Routine ScoreManager::FirstFrameRoutine() {
    co_await NextFrame{};
    co_await NextFrame{};
    if (scoreFillBar) {
        // The full width must be known before the next line sets the bar to zero.
        MeasureBar();
        scoreFillBar->SetSizeWithCurrentAnchors(Axis::Horizontal, 0);
        scoreFillBar->object().SetActive(false);
    }
    UpdateUISmoothly();
}

void ScoreManager::MeasureBar() {
    // Measured once only: a later reading would take the partly filled width for the full one.
    if (measured_ || !scoreFillBar) return;
    maxBarWidth = scoreFillBar->rect().width;
    measured_ = true;
}

void ScoreManager::InitializeLevelScore(int totalTilesInLevel) {
    pairsCleared = 0;
    // Three tiles make one triple and a remainder is dropped, so 10 tiles give 3.
    totalPairsInLevel = totalTilesInLevel / 3;
    UpdateUISmoothly();
}

void ScoreManager::AddMatchProgress() {
    pairsCleared = std::min(pairsCleared + 1, totalPairsInLevel);
    UpdateUISmoothly();
}

float ScoreManager::ProgressPercentage() const {
    if (totalPairsInLevel < 1) return 0;
    return static_cast<float>(pairsCleared) / static_cast<float>(totalPairsInLevel);
}

void ScoreManager::UpdateUISmoothly() {
    float percentage = ProgressPercentage();
    if (!scoreFillBar) return;
    MeasureBar();
    // Two fills running together would both set the width on each frame.
    fillRoutine.Stop();
    fillRoutine = StartRoutine(SmoothFillBar(percentage));
}

float ScoreManager::BarWidthFor(float percentage) const {
    // A full width of 300 at 0.25 gives 75. The inner max keeps the upper bound from falling below
    // the lower one if the measured width is negative.
    return math::Clamp(maxBarWidth * percentage, 0.0f, std::max(maxBarWidth, 0.0f));
}

Routine ScoreManager::SmoothFillBar(float targetPercentage) {
    if (!scoreFillBar) co_return;
    if (targetPercentage > 0.001f) scoreFillBar->object().SetActive(true);
    // Starting from the width now shown lets a new match continue an interrupted fill without a
    // jump.
    const float start = scoreFillBar->rect().width;
    const float target = BarWidthFor(targetPercentage);
    constexpr float kDuration = 0.4f;
    float elapsed = 0;
    do {
        elapsed += Time::DeltaTime();
        if (!scoreFillBar) co_return;
        scoreFillBar->SetSizeWithCurrentAnchors(Axis::Horizontal,
                                                math::Lerp(start, target, elapsed / kDuration));
        co_await NextFrame{};
    } while (elapsed < kDuration);
    if (!scoreFillBar) co_return;
    scoreFillBar->SetSizeWithCurrentAnchors(Axis::Horizontal, target);
    // An empty bar is hidden only after it has shrunk to its target.
    if (targetPercentage <= 0.001f) scoreFillBar->object().SetActive(false);
}

}  // namespace Velmora::Corvanth::Managers
