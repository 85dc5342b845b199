#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "Assets/Scripts/Core/GameStateManager.h"
#include "Assets/Scripts/Core/GridManager.h"
#include "Assets/Scripts/Core/LevelDataSO.h"
#include "Assets/Scripts/Core/TileView.h"
#include "platform/core/object.h"
#include "platform/core/template.h"
#include "platform/render/sprite.h"

namespace Velmora::Corvanth::Core {

// Builds the board once, on the gameplay scene's first frame: loads the layout that CurrentLevel plays,
// restores the stored snapshot when it can be played to the end or else deletes it and deals the
// level's ids at random, then runs coverage, dimming, camera fit and background. A restored board and
// tray that are both empty are a won level: the win popup opens.
class LevelBuilder : public platform::Component {
  public:
    using LayerParents = std::map<int, platform::Ref<platform::Object>>;

    platform::Ref<GridManager> gridManager;
    platform::Template tileTemplate;
    platform::Ref<platform::Object> boardAnchor;
    std::vector<std::shared_ptr<platform::Sprite>> availableIcons;
    std::shared_ptr<platform::Sprite> defaultBackgroundImage;
    // The level in play; the scene's value is the fallback when no asset loads.
    std::shared_ptr<LevelDataSO> currentLevel;
    float layerOffsetX = 0.5f;
    float layerOffsetY = 0.5f;

    void BuildLevel();
    // False, with an error, when the board cannot be built (see CanBuild and SpawnSingleTile).
    bool RebuildFromSaveData(const GameStateManager::SaveData& data);
    void FinalizeBoardSetup();
    // None, with an error, when the chosen template carries no TileView.
    platform::Ref<TileView> SpawnSingleTile(const std::shared_ptr<TileData>& runtimeData,
                                            LayerParents& layerParents);
    void SetupBackground();
    // World x of the centre of "TrayUI"'s rectangle, taken to the screen through its canvas's camera and
    // back through the main camera, minus the main camera's x; 0 when "TrayUI", its rectangle or the
    // main camera is missing.
    float CalculateUIAlignmentOffset() const;
    // Appends nine layer-0 tiles on grid (0..2, 0..2): three triples of ids drawn from 0 to 3.
    static void GenerateMemoryTestLevel(LevelDataSO& level);

    // The level's allowedIcons when it has any, else availableIcons.
    const std::vector<std::shared_ptr<platform::Sprite>>& IconsInPlay() const;

  protected:
    void OnFirstFrame() override { BuildLevel(); }

  private:
    // Where a tile of this cell sits in the world: shifted by the layer offsets per layer.
    platform::Vec3 WorldPositionOf(platform::Vec3Int cell) const;
    // The stored snapshot when it parses, belongs to this level and can be played to the end on it;
    // nothing, with a warning, otherwise.
    std::optional<GameStateManager::SaveData> PlayableSnapshot(GameStateManager& state) const;
    // Rebuilds the board from the snapshot with saves held, finishes the setup and saves once.
    void Restore(GameStateManager& state, const GameStateManager::SaveData& data);
    // Whether the references, the template and the icon set allow a build; logs what is missing.
    bool CanBuild() const;
    const platform::Template& ChosenTemplate() const;
    // Loose hooks, skipped while the game has no tray, progress bar or tutorial.
    bool HandTileToTray(const platform::Ref<TileView>& view);
    void InitializeLevelScore(int totalTiles);
    void RestoreLevelScore(int totalTiles, int remainingTiles);
    void RefreshTutorial();
};

}  // namespace Velmora::Corvanth::Core
