#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Assets/Scripts/Core/GameStateManager.h"

namespace Velmora::Corvanth::Bot {

// Invariants of a level in play, checked between frames: every tile is on the board, in the tray,
// in a running match or cleared; the tray stays within its capacity and consistent with itself;
// the stored snapshot parses and matches the live board and tray. A shuffle deals the board's ids
// anew without saving, so until the next save the stored board may differ in which id sits where.
class PlayChecks {
  public:
    explicit PlayChecks(int levelTileCount) : levelTileCount_(levelTileCount) {}

    // Every broken invariant of the current scene, one line each; empty when all hold.
    std::vector<std::string> Check();

  private:
    int levelTileCount_;
    // The stored text last read and what it parsed to.
    std::string lastSnapshot_;
    std::optional<Core::GameStateManager::SaveData> saved_;
    bool dealtSinceSave_ = false;
};

}  // namespace Velmora::Corvanth::Bot
