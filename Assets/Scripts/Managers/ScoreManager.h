#pragma once

#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/ui/rect.h"

namespace Velmora::Corvanth::Managers {

// Counts the triples cleared in the level and shows the ratio as a bar whose width grows.
// A "pair" here is one cleared triple.
class ScoreManager : public platform::Component {
  public:
    static inline platform::Ref<ScoreManager> Instance;

    platform::Ref<platform::UIRect> scoreFillBar;
    int pairsCleared = 0;
    int totalPairsInLevel = 10;
    platform::RoutineHandle fillRoutine;
    float maxBarWidth = 0;

    void InitializeLevelScore(int totalTilesInLevel);
    void AddMatchProgress();
    void UpdateUISmoothly();
    // pairsCleared / totalPairsInLevel, or 0 without any triple in the level.
    float ProgressPercentage() const;

  protected:
    void OnCreate() override;
    void OnFirstFrame() override;

  private:
    platform::Routine FirstFrameRoutine();
    platform::Routine SmoothFillBar(float targetPercentage);
    void MeasureBar();
    // Width drawn for a target: full width × percentage, kept within 0 … full width.
    float BarWidthFor(float percentage) const;

    bool measured_ = false;
};

}  // namespace Velmora::Corvanth::Managers
