#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Assets/Scripts/Core/TileData.h"

namespace Velmora::Corvanth::Core {

// Writes the board snapshot text straight from the records: the same bytes as the snapshot built
// as a JSON tree and written with WriteJson, without the tree.
class SnapshotWriter {
  public:
    using TileList = std::vector<std::shared_ptr<TileData>>;
    static std::string Write(const TileList& remainingBoardTiles, const TileList& trayTiles);

  private:
    static void AppendTiles(std::string& out, const TileList& tiles);
};

}  // namespace Velmora::Corvanth::Core
