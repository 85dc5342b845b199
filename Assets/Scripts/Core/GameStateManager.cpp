#include "Assets/Scripts/Core/GameStateManager.h"

#include <utility>

#include "Assets/Scripts/Core/GridManager.h"
#include "Assets/Scripts/Core/SnapshotWriter.h"
#include "Assets/Scripts/Core/TrayManager.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/screen.h"

namespace Velmora::Corvanth::Core {
namespace {

using platform::Json;
using TileList = std::vector<std::shared_ptr<TileData>>;

bool ReadTile(const Json& json, std::shared_ptr<TileData>& out) {
    TileData tile;
    if (!TileDataFromJson(json, tile)) return false;
    out = std::make_shared<TileData>(tile);
    return true;
}

}  // namespace

std::string GameStateManager::SaveData::ToJsonText() const {
    return SnapshotWriter::Write(remainingBoardTiles, trayTiles);
}

std::optional<GameStateManager::SaveData> GameStateManager::SaveData::Parse(std::string_view text) {
    const std::optional<Json> json = platform::ParseJson(text);
    if (!json || !json->is_object()) return std::nullopt;
    SaveData data;
    if (!platform::ReadArray(*json, "remainingBoardTiles", kMaxBoardTiles, data.remainingBoardTiles,
                             ReadTile) ||
        !platform::ReadArray(*json, "trayTiles", kMaxBoardTiles - data.remainingBoardTiles.size(),
                             data.trayTiles, ReadTile))
        return std::nullopt;
    return data;
}

void GameStateManager::OnCreate() {
    platform::Screen::SetAutorotateLandscapeLeft(false);
    platform::Screen::SetAutorotateLandscapeRight(false);
    platform::Screen::SetAutorotatePortraitUpsideDown(false);
    platform::Screen::SetAutorotatePortrait(true);
    platform::Screen::SetOrientation(platform::Orientation::Portrait);
}

void GameStateManager::SaveGame() {
    SaveData data;
    if (auto grid = platform::Object::FindFirstOfType<GridManager>())
        data.remainingBoardTiles = grid->GetActiveTiles();
    data.trayTiles = TrayTilesInOrder();
    platform::Prefs::SetString(SAVE_KEY, data.ToJsonText());
    platform::Prefs::Save();
    platform::Log::Info("<color=green><b>[Save System]</b> Game State Successfully Saved!</color>");
}

std::optional<GameStateManager::SaveData> GameStateManager::LoadGame() {
    if (!HasSaveData()) return std::nullopt;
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

void GameStateManager::ClearSave() {
    platform::Prefs::DeleteKey(SAVE_KEY);
}

TileList GameStateManager::TrayTilesInOrder() const {
    auto tray = platform::Object::FindFirstOfType<TrayManager>();
    return tray ? tray->GetTilesInTrayData() : TileList{};
}

}  // namespace Velmora::Corvanth::Core
