#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Assets/Scripts/Core/TileData.h"
#include "platform/scene.h"

namespace Velmora::Corvanth::Core {

// Keeps an unfinished level as one JSON snapshot in the preference store, and locks the screen to
// portrait when the gameplay scene is created.
class GameStateManager : public platform::Component {
  public:
    static constexpr const char* SAVE_KEY = "Corvanth_SaveState";
    // The board and the tray; the records are the live ones, shared with the board and the views.
    struct SaveData {
        std::vector<std::shared_ptr<TileData>> remainingBoardTiles;
        std::vector<std::shared_ptr<TileData>> trayTiles;

        // One line, keys in declaration order.
        std::string ToJsonText() const;
        // Nothing unless the text is a complete snapshot: both lists, every field of the right type,
        // finite numbers, at most kMaxBoardTiles tiles in both lists together.
        static std::optional<SaveData> Parse(std::string_view text);
    };

    void SaveGame();
    std::optional<SaveData> LoadGame();
    bool HasSaveData() const;
    // Deletes the snapshot in memory; it reaches storage with the next explicit save.
    void ClearSave();

  protected:
    void OnCreate() override;

  private:
    // The tray's records in tray order; empty until the game has a tray.
    std::vector<std::shared_ptr<TileData>> TrayTilesInOrder() const;
};

}  // namespace Velmora::Corvanth::Core
