/*
 * Builds the playable board for the current level, either by restoring a stored snapshot or by
 * dealing the layout with shuffled ids. Both ways spawn a view per record through the same
 * function, add the record to the grid, and finish with one shared setup of coverage, camera,
 * background and tutorial. A snapshot is used only if it parses and can be finished on this
 * layout; otherwise it is cleared and a fresh deal follows. The level asset, tile template and
 * icon set have to be settled first, because spawning, validation and scoring all read them.
 */
#include "Assets/Scripts/Core/LevelBuilder.h"

#include <fmt/format.h>

#include <algorithm>

#include "Assets/Scripts/Core/CameraAutoFitter.h"
#include "Assets/Scripts/Core/IdShuffle.h"
#include "Assets/Scripts/Core/SortingOrders.h"
#include "Assets/Scripts/Core/TrayManager.h"
#include "Assets/Scripts/Managers/LevelProgress.h"
#include "Assets/Scripts/Managers/ScoreManager.h"
#include "Assets/Scripts/Managers/TutorialManager.h"
#include "Assets/Scripts/Managers/UIManager.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/base/resources.h"
#include "platform/core/screen.h"
#include "platform/store/prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect.h"

namespace Velmora::Corvanth::Core {
namespace {

using platform::Log;
using platform::Ref;
namespace math = platform::math;

}  // namespace

void LevelBuilder::BuildLevel() {
    const int n = Managers::LevelProgress::CurrentLevel();
    // The layout number differs from the level number once the player has gone past the available
    // layouts; the level number itself keeps counting.
    const int layout = LevelDataSO::LayoutNumber(n);
    if (layout != n) Log::Info("<color=yellow>Player reached the end! Looping back to Level 1.</color>");
    std::shared_ptr<LevelDataSO> loaded = LevelDataSO::LoadForLevel(n);
    // A missing or unusable layout falls back to the first.
    if (!loaded && layout >= 2) loaded = LevelDataSO::LoadForLevel(1);
    // When nothing loads, a level already held in `currentLevel` is kept and built instead.
    if (loaded) {
        currentLevel = loaded;
        Log::Info(fmt::format("<color=green>Loaded Level {} from Resources!</color>", n));
    }
    if (!currentLevel) {
        Log::Error("CRITICAL: Could not find ANY levels. Was the asset Levels/Level_1 deleted?");
        return;
    }
    // Tested before the save is looked at, so a scene that cannot build a board does not cost the
    // player the stored snapshot.
    if (!CanBuild()) return;

    if (auto state = platform::Object::FindFirstOfType<GameStateManager>(); state && state->HasSaveData()) {
        if (auto data = PlayableSnapshot(*state)) {
            Restore(*state, *data);
            return;
        }
        // Kept, it would stand in the store for the fresh deal until the first move.
        state->ClearSave();
    }

    std::vector<int> ids;
    for (const TileData& tile : currentLevel->tiles)
        ids.push_back(tile.id);
    // Ids are dealt over fixed positions. The same ids remain in the same numbers, so a layout
    // with complete triples keeps them.
    ShuffleBackToFront(ids);

    LayerParents layerParents;
    std::vector<Ref<TileView>> spawned;
    for (std::size_t k = 0; k < currentLevel->tiles.size(); ++k) {
        const platform::Vec3Int p = currentLevel->tiles[k].position;
        // The record is new for each deal, so play changes neither the level asset's ids nor its
        // positions. Its world position is computed from the cell, not taken from the asset.
        auto record = std::make_shared<TileData>(ids[k], p, WorldPositionOf(p));
        auto view = SpawnSingleTile(record, layerParents);
        if (!view) return;
        spawned.push_back(view);
        // Adding does not update coverage; FinalizeBoardSetup does it once for the whole board
        // instead of once per tile.
        gridManager->AddTile(record);
    }
    // Has to come before the drop animations, because the camera is fitted to the positions the
    // views have at this moment.
    FinalizeBoardSetup();
    for (auto& view : spawned)
        view->PlaySpawnDropAnimation(platform::Random::Range(0.0f, 0.3f));
    InitializeLevelScore(static_cast<int>(currentLevel->tiles.size()));
}

std::optional<GameStateManager::SaveData> LevelBuilder::PlayableSnapshot(GameStateManager& state) const {
    auto data = state.LoadGame();
    if (!data) return std::nullopt;
    LayoutBounds layout;
    // The box uses the same position formula as a fresh deal, which matters because its limits are
    // compared exactly, with no tolerance.
    for (const TileData& tile : currentLevel->tiles)
        layout.Add(tile.position, WorldPositionOf(tile.position));
    const std::string fault = data->WhyUnfinishable(static_cast<int>(IconsInPlay().size()), layout);
    if (fault.empty()) return data;
    Log::Warning(fmt::format(
        "<color=yellow><b>[Save System]</b> Stored game state cannot be finished ({}); discarded.</color>",
        fault));
    return std::nullopt;
}

// Rebuilds under held saves, so that no half-restored board overwrites the snapshot, then writes
// the finished state once.
void LevelBuilder::Restore(GameStateManager& state, const GameStateManager::SaveData& data) {
    state.HoldSaves(true);
    const bool rebuilt = RebuildFromSaveData(data);
    // Released before the result is tested; returning first would leave every later save blocked.
    state.HoldSaves(false);
    if (!rebuilt) return;
    FinalizeBoardSetup();
    state.SaveGame();
    // An empty snapshot is a level won but not yet left. No tile remains whose removal could end
    // it, so the win panel is opened here.
    if (!data.remainingBoardTiles.empty() || !data.trayTiles.empty()) return;
    Log::Info("<color=yellow>The stored board is already cleared: the level is won.</color>");
    if (auto ui = Managers::UIManager::Instance()) ui->ShowWinPanel();
}

// The snapshot's records become the live ones: grid and views share them with `data`. Returns
// false at the first tile that cannot be spawned, and tiles spawned before it remain.
bool LevelBuilder::RebuildFromSaveData(const GameStateManager::SaveData& data) {
    if (!CanBuild()) return false;
    LayerParents layerParents;
    for (const auto& record : data.remainingBoardTiles) {
        if (!SpawnSingleTile(record, layerParents)) return false;
        gridManager->AddTile(record);
    }
    for (const auto& record : data.trayTiles) {
        auto view = SpawnSingleTile(record, layerParents);
        if (!view) return false;
        // Tray tiles enter the grid's list first and are then handed over in their saved order,
        // the same way in as TryAddTileToTray offers for any view.
        gridManager->AddTile(record);
        HandTileToTray(view);
    }
    if (currentLevel)
        RestoreLevelScore(static_cast<int>(currentLevel->tiles.size()),
                          static_cast<int>(data.remainingBoardTiles.size() + data.trayTiles.size()));
    return true;
}

// The order matters: coverage sets the flags the views show, and the camera must have its final
// size before the background is scaled to fill its view.
void LevelBuilder::FinalizeBoardSetup() {
    if (gridManager) gridManager->UpdateBoardState();
    for (auto& view : platform::Object::FindAllOfType<TileView>())
        view->UpdateVisualState();
    if (auto fitter = platform::Object::FindFirstOfType<CameraAutoFitter>()) fitter->FocusOnBoard();
    SetupBackground();
    RefreshTutorial();
}

const platform::Template& LevelBuilder::ChosenTemplate() const {
    return currentLevel && currentLevel->customTileTemplate ? currentLevel->customTileTemplate : tileTemplate;
}

// A level's own icons replace the default set entirely. Ids are indices modulo this list's size,
// so spawning, shuffling and snapshot checks must all ask here to agree on an icon.
const std::vector<std::shared_ptr<platform::Sprite>>& LevelBuilder::IconsInPlay() const {
    return currentLevel && !currentLevel->allowedIcons.empty() ? currentLevel->allowedIcons : availableIcons;
}

// Each layer is shifted by a fixed offset: with layerOffsetX at 0.1, cell x 2 on layer 3 lands at
// 2.3. World z stays 0 on every layer.
platform::Vec3 LevelBuilder::WorldPositionOf(platform::Vec3Int cell) const {
    return {cell.x + cell.z * layerOffsetX, cell.y + cell.z * layerOffsetY, 0};
}

// Reports the first missing part only. A non-empty icon set is also what keeps the modulo in
// SpawnSingleTile from dividing by zero.
bool LevelBuilder::CanBuild() const {
    std::string missing;
    if (!gridManager)
        missing = "no GridManager";
    else if (!ChosenTemplate())
        missing = "no tile template";
    else if (IconsInPlay().empty())
        missing = "an empty icon set";
    if (missing.empty()) return true;
    Log::Error(fmt::format("[LevelBuilder] The board cannot be built: {}.", missing));
    return false;
}

// Creates a layer's parent object on its first tile and reuses it through `layerParents`, which
// the caller keeps for one whole build. On failure it returns an empty reference and takes back
// what this call created.
Ref<TileView> LevelBuilder::SpawnSingleTile(const std::shared_ptr<TileData>& runtimeData,
                                            LayerParents& layerParents) {
    const int z = runtimeData->position.z;
    auto layer = layerParents.find(z);
    const bool newLayer = layer == layerParents.end();
    if (newLayer) {
        layer =
            layerParents.emplace(z, platform::Object::Create(fmt::format("Layer {}", z), boardAnchor)).first;
    }
    const platform::Template& chosen = ChosenTemplate();
    const auto tile = chosen.Instantiate(layer->second);
    auto view = tile ? tile->GetComponent<TileView>() : Ref<TileView>();
    if (!view) {
        Log::Error(
            fmt::format("[LevelBuilder] The board cannot be built: tile template \"{}\" has no TileView.",
                        chosen.name()));
        if (tile) platform::Object::DestroyImmediate(tile);
        // A parent that existed before this call may hold other tiles, so only a new one is
        // destroyed, together with its map entry, which would otherwise refer to a dead object.
        if (newLayer) {
            platform::Object::DestroyImmediate(layer->second);
            layerParents.erase(layer);
        }
        return {};
    }
    tile->transform().SetLocalPosition(runtimeData->worldPosition);
    const auto& icons = IconsInPlay();
    // The reduced id is written back to the record, so matching, saving and the icon shown agree:
    // with 6 icons, id 8 becomes 2.
    runtimeData->id = math::NonNegativeMod(runtimeData->id, static_cast<int>(icons.size()));
    view->Setup(runtimeData, icons[runtimeData->id], currentLevel ? currentLevel->name : std::string());
    return view;
}

// Puts the level's image, or else the default one, on a child of the main camera, so it follows
// the camera. The child is found by name and reused on later builds; with no image an existing
// background stays.
void LevelBuilder::SetupBackground() {
    const auto sprite = currentLevel && currentLevel->backgroundImage ? currentLevel->backgroundImage
                                                                      : defaultBackgroundImage;
    if (!sprite) return;
    const auto camera = platform::Camera::Main();
    if (!camera) return;
    auto background = camera->object().FindChild("LevelBG");
    Ref<platform::SpriteRenderer> renderer;
    if (background) {
        renderer = background->GetComponent<platform::SpriteRenderer>();
        if (!renderer) renderer = background->AddComponent<platform::SpriteRenderer>();
    } else {
        background = platform::Object::Create("LevelBG", camera->objectRef());
        renderer = background->AddComponent<platform::SpriteRenderer>();
        renderer->SetSortingOrder(kLevelBackgroundOrder);
    }
    renderer->SetSprite(sprite);
    background->transform().SetLocalScale({1, 1, 1});
    const float aspect = static_cast<float>(platform::Screen::Width()) / platform::Screen::Height();
    const float viewHeight = 2 * camera->orthographicSize();
    const platform::Vec2 size = sprite->worldSize();
    // The larger ratio covers the view and lets the other axis overflow: a 10 by 20 view and a 5
    // by 8 sprite give max(2, 2.5), so the image becomes 12.5 by 20.
    const float s = std::max(aspect * viewHeight / size.x, viewHeight / size.y);
    background->transform().SetLocalScale({s, s, 1});
    background->transform().SetLocalPosition({0, 0, 10});
    Log::Info(fmt::format("<color=green>Background set: {}, scale={:.2f}</color>", sprite->name(), s));
}

// Converts the centre of the tray's rectangle from canvas to screen to world space and returns its
// horizontal distance from the camera, positive to the right. Without the tray rectangle or a main
// camera the offset is 0.
float LevelBuilder::CalculateUIAlignmentOffset() const {
    const auto trayUI = platform::Object::FindActive("TrayUI");
    const auto rect = trayUI ? trayUI->GetComponent<platform::UIRect>() : Ref<platform::UIRect>();
    const auto camera = platform::Camera::Main();
    if (!rect || !camera) return 0;
    const auto corners = rect->GetWorldCorners();
    const platform::Vec3 centre = (corners[0] + corners[2]) * 0.5f;
    const auto canvas = trayUI->GetComponentInAncestors<platform::Canvas>();
    const platform::Vec2 screen =
        platform::UIPoints::WorldToScreenPoint(canvas ? canvas->camera() : Ref<platform::Camera>(), centre);
    return camera->ScreenToWorldPoint({screen.x, screen.y, 0}).x - camera->transform().position().x;
}

void LevelBuilder::GenerateMemoryTestLevel(LevelDataSO& level) {
    std::vector<int> ids;
    for (int triple = 0; triple < 3; ++triple) {
        // Draws from 0 to 3, and two triples may draw the same id; that id then occurs six times,
        // still a multiple of three.
        const int id = platform::Random::Range(0, 4);
        ids.insert(ids.end(), {id, id, id});
    }
    ShuffleFrontToBack(ids);
    // Lays nine ids out row by row, so x 1, y 2 takes ids[7]. The tiles are appended to those the
    // level already has.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            level.tiles.emplace_back(ids[y * 3 + x], platform::Vec3Int{x, y, 0},
                                     platform::Vec3{static_cast<float>(x), static_cast<float>(y), 0});
}

bool LevelBuilder::HandTileToTray(const Ref<TileView>& view) {
    auto tray = platform::Object::FindFirstOfType<TrayManager>();
    return tray && tray->TryAddTileToTray(view);
}

void LevelBuilder::InitializeLevelScore(int totalTiles) {
    if (auto score = Managers::ScoreManager::Instance) score->InitializeLevelScore(totalTiles);
}

void LevelBuilder::RestoreLevelScore(int totalTiles, int remainingTiles) {
    auto score = Managers::ScoreManager::Instance;
    if (!score) return;
    score->InitializeLevelScore(totalTiles);
    // Progress follows from what is gone: 30 tiles in the level and 21 left mean 3 cleared
    // triples. Tray tiles count as remaining, and a snapshot with more tiles than the level gives
    // 0. It is set after initialising the score so that the restored count is the one that stands.
    score->pairsCleared = std::max(0, (totalTiles - remainingTiles) / 3);
    score->UpdateUISmoothly();
}

void LevelBuilder::RefreshTutorial() {
    auto tutorial = Managers::TutorialManager::Instance();
    if (tutorial && tutorial->IsTutorialActive()) tutorial->ForceUpdateStateLogic();
}

}  // namespace Velmora::Corvanth::Core
