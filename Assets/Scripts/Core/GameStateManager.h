#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Assets/Scripts/Core/LayoutBounds.h"
#include "Assets/Scripts/Core/TileData.h"
#include "platform/core/object.h"

namespace Velmora::Corvanth::Core {

// Keeps an unfinished level as one JSON snapshot in the preference store, with the number of the
// level it was saved on beside it, and locks the screen to portrait when the gameplay scene is created.
class GameStateManager : public platform::Component {
  public:
    static constexpr const char* SAVE_KEY = "Corvanth_SaveState";
    static constexpr const char* SAVE_LEVEL_KEY = "Corvanth_SaveLevel";
    // Longest snapshot text read: room for kMaxBoardTiles tiles, so a longer one is refused unparsed.
    static constexpr std::size_t kMaxSnapshotTextSize = kMaxBoardTiles * 512;
    // The board and the tray; the records are the live ones, shared with the board and the views.
    struct SaveData {
        std::vector<std::shared_ptr<TileData>> remainingBoardTiles;
        std::vector<std::shared_ptr<TileData>> trayTiles;

        // One line, keys in declaration order.
        std::string ToJsonText() const;
        // Nothing unless the text is a complete snapshot: both lists, every field of the right type,
        // finite numbers, at most kMaxBoardTiles tiles in both lists together.
        static std::optional<SaveData> Parse(std::string_view text);
        // Why the board and tray could not be played to the end on a level of `iconCount` icons (ids
        // taken modulo that count, as the builder does) laid out in `layout`: a tile outside the layout,
        // or an icon whose tiles are not a multiple of three. Empty when nothing stands in the way.
        std::string WhyUnfinishable(int iconCount, const LayoutBounds& layout) const;
    };

    // Writes the snapshot and the level number, and saves the store in the background, so the frame
    // does not wait for the disk; the outcome is logged once the write has ended, a failure as an error
    // naming its cause. Writes nothing while saves are held.
    void SaveGame();
    // The stored snapshot; nothing, with a warning, when it is damaged or was saved on another level
    // than CurrentLevel. A snapshot stored without its level number is taken as this level's.
    std::optional<SaveData> LoadGame();
    bool HasSaveData() const;
    // Deletes the snapshot in memory; it reaches storage with the next explicit save.
    void ClearSave();
    // A restore holds saves while it hands tiles back one by one, then saves once.
    void HoldSaves(bool held) { savesHeld_ = held; }

  protected:
    void OnCreate() override;

  private:
    // The tray's records in tray order; empty until the game has a tray.
    std::vector<std::shared_ptr<TileData>> TrayTilesInOrder() const;

    bool savesHeld_ = false;
};

}  // namespace Velmora::Corvanth::Core
