#pragma once

#include <memory>
#include <vector>

#include "Assets/Scripts/Core/TileData.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace Velmora::Corvanth::Core {

// The records of the tiles still on the board, the coverage rule over them, and the two power-ups
// that act on the board: the shuffle and the hint.
class GridManager : public platform::Component {
  public:
    static constexpr float kShufflePhaseSeconds = 0.35f;

    // Appends without updating coverage; the same record may be added twice.
    void AddTile(std::shared_ptr<TileData> tile);
    // Removes the first entry that is this very record, then updates coverage and tints.
    void RemoveTile(const std::shared_ptr<TileData>& tile);
    // The board list itself.
    std::vector<std::shared_ptr<TileData>>& GetActiveTiles() { return activeTiles; }
    // Coverage of every board record, then the tint of every active tile view.
    void UpdateBoardState();

    // Deals the board's ids anew behind a gather-and-spread animation; nothing with fewer than two
    // tiles, and nothing while a shuffle is still animating.
    void ShuffleBoard();
    bool IsShuffling() const { return shuffleRoutine.IsRunning(); }
    // Pulses the board tiles that complete a triple, or warns and shuffles when none can.
    void ShowHint();
    // Pulses the first three clickable board tiles whose record id is `id`, in board-list order: the
    // guided triple of the tutorial, which accepts taps by id.
    void ShowHintForId(int id);

  private:
    platform::Routine ShuffleAnimationRoutine();
    // Loose calls: skipped while the game has no tap input, and without an audio service.
    void SetTapInputEnabled(bool on);
    void PlayPowerupSound();
    void PlayMatchSound();

    std::vector<std::shared_ptr<TileData>> activeTiles;
    platform::RoutineHandle shuffleRoutine;
};

}  // namespace Velmora::Corvanth::Core
