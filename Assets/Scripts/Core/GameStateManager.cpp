/*
 * Turns the live board and tray records into snapshot text in the preference store and reads them
 * back under strict checks. Saving gathers the records from the grid and the tray, stores text and
 * level number together, and starts one background write. Loading compares the level number first
 * and parses only on a match; whether the parsed tiles can be played to the end is a separate
 * question, which the caller asks with the level's icon count and layout.
 */
#include "Assets/Scripts/Core/GameStateManager.h"

#include <fmt/format.h>

#include <map>
#include <utility>

#include "Assets/Scripts/Core/GridManager.h"
#include "Assets/Scripts/Core/SnapshotWriter.h"
#include "Assets/Scripts/Core/TileDataJson.h"
#include "Assets/Scripts/Core/TrayManager.h"
#include "Assets/Scripts/Managers/LevelProgress.h"
#include "platform/base/json.h"
#include "platform/base/log.h"
#include "platform/core/screen.h"
#include "platform/store/prefs.h"

namespace Velmora::Corvanth::Core {
namespace {

using platform::Json;
using TileList = std::vector<std::shared_ptr<TileData>>;

// Fills a local tile first, so `out` is left untouched when a field fails to read.
bool ReadTile(const Json& json, std::shared_ptr<TileData>& out) {
    TileData tile;
    if (!TileDataFromJson(json, tile)) return false;
    out = std::make_shared<TileData>(tile);
    return true;
}

using Managers::LevelProgress;

// Told once the snapshot's write has ended; it names nothing that may be gone by then.
void ReportSave(const platform::PreferenceStore::SaveResult& saved) {
    if (!saved) {
        platform::Log::Error(fmt::format(
            "<color=red><b>[Save System]</b> Game state was not saved: {}.</color>", saved.error));
        return;
    }
    platform::Log::Info("<color=green><b>[Save System]</b> Game State Successfully Saved!</color>");
}

}  // namespace

std::string GameStateManager::SaveData::ToJsonText() const {
    return SnapshotWriter::Write(remainingBoardTiles, trayTiles);
}

std::optional<GameStateManager::SaveData> GameStateManager::SaveData::Parse(std::string_view text) {
    if (text.size() > kMaxSnapshotTextSize) return std::nullopt;
    const std::optional<Json> json = platform::ParseJson(text);
    if (!json || !json->is_object()) return std::nullopt;
    SaveData data;
    // The board list is read first because the tray's limit is what the board left over: 200 board
    // tiles lower the tray's limit by 200. The || guarantees that order, and a failed board list
    // ends the test before the subtraction.
    if (!platform::ReadArray(*json, "remainingBoardTiles", kMaxBoardTiles, data.remainingBoardTiles,
                             ReadTile) ||
        !platform::ReadArray(*json, "trayTiles", kMaxBoardTiles - data.remainingBoardTiles.size(),
                             data.trayTiles, ReadTile))
        return std::nullopt;
    return data;
}

// Checks each tile's place before counting it, board before tray, and returns the first fault
// found. Two empty lists give an empty answer, since a cleared board has nothing left to obstruct
// it.
std::string GameStateManager::SaveData::WhyUnfinishable(int iconCount, const LayoutBounds& layout) const {
    std::map<int, int> perIcon;
    for (const TileList* list : {&remainingBoardTiles, &trayTiles})
        for (const auto& tile : *list) {
            if (!layout.Holds(*tile)) {
                const auto& [x, y, z] = tile->position;
                return fmt::format("a tile on cell ({}, {}) of layer {} outside the level's layout", x, y, z);
            }
            // Ids that map to the same icon are counted together: with 5 icons, ids 2 and 7 both
            // count as icon 2. Without icons the raw id is the key, which also avoids a modulo by
            // zero.
            ++perIcon[iconCount > 0 ? platform::math::NonNegativeMod(tile->id, iconCount) : tile->id];
        }
    // Board and tray are counted as one, so two tiles in the tray and one on the board make a
    // complete triple.
    for (const auto& [icon, count] : perIcon)
        if (count % 3 != 0) return fmt::format("icon {} has {} tiles", icon, count);
    return {};
}

void GameStateManager::OnCreate() {
    platform::Screen::SetAutorotateLandscapeLeft(false);
    platform::Screen::SetAutorotateLandscapeRight(false);
    platform::Screen::SetAutorotatePortraitUpsideDown(false);
    platform::Screen::SetAutorotatePortrait(true);
    platform::Screen::SetOrientation(platform::Orientation::Portrait);
}

void GameStateManager::SaveGame() {
    if (savesHeld_) return;
    // Written from the grid's own list: a copy would cost a reference count per tile.
    static const TileList kNoTiles;
    // Without a grid the snapshot gets an empty board. The static list has to be an lvalue like
    // the grid's own, or the conditional would produce a temporary and copy the records' pointers.
    const auto grid = platform::Object::FindFirstOfType<GridManager>();
    const TileList& board = grid ? grid->GetActiveTiles() : kNoTiles;
    platform::Prefs::SetString(SAVE_KEY, SnapshotWriter::Write(board, TrayTilesInOrder()));
    // The level number goes in before the save starts, so that text and number belong to the same
    // write. LoadGame relies on the pair to tell another level's board from this one's.
    platform::Prefs::SetInt(SAVE_LEVEL_KEY, LevelProgress::CurrentLevel());
    platform::Prefs::SaveInBackground(ReportSave);
}

std::optional<GameStateManager::SaveData> GameStateManager::LoadGame() {
    if (!HasSaveData()) return std::nullopt;
    if (platform::Prefs::HasKey(SAVE_LEVEL_KEY)) {
        const int saved = platform::Prefs::GetInt(SAVE_LEVEL_KEY), current = LevelProgress::CurrentLevel();
        if (saved != current) {
            platform::Log::Warning(fmt::format(
                "<color=yellow><b>[Save System]</b> Stored game state belongs to level {}, not level {}; "
                "discarded.</color>",
                saved, current));
            // Refusing a snapshot does not delete it: both keys stay in the store until ClearSave
            // or the next SaveGame replaces them, and HasSaveData keeps answering true.
            return std::nullopt;
        }
    }
    std::optional<SaveData> data = SaveData::Parse(platform::Prefs::GetString(SAVE_KEY));
    if (!data) {
        platform::Log::Warning(
            "<color=yellow><b>[Save System]</b> Stored game state is not a valid snapshot; "
            "discarded.</color>");
        return std::nullopt;
    }
    platform::Log::Info("<color=cyan><b>[Save System]</b> Game State Loaded.</color>");
    return data;
}

bool GameStateManager::HasSaveData() const {
    return platform::Prefs::HasKey(SAVE_KEY);
}

// Both keys go together; a level number left alone would have no snapshot to describe.
void GameStateManager::ClearSave() {
    platform::Prefs::DeleteKey(SAVE_KEY);
    platform::Prefs::DeleteKey(SAVE_LEVEL_KEY);
}

TileList GameStateManager::TrayTilesInOrder() const {
    auto tray = platform::Object::FindFirstOfType<TrayManager>();
    return tray ? tray->GetTilesInTrayData() : TileList{};
}

}  // namespace Velmora::Corvanth::Core
