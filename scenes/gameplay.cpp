#include "scenes/gameplay.h"

#include <fmt/format.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Assets/Scripts/Core/CameraAutoFitter.h"
#include "Assets/Scripts/Core/GameStateManager.h"
#include "Assets/Scripts/Core/GridManager.h"
#include "Assets/Scripts/Core/LevelBuilder.h"
#include "Assets/Scripts/Core/TileTemplateCatalog.h"
#include "Assets/Scripts/Core/TileView.h"
#include "platform/physics2d.h"
#include "platform/render2d.h"
#include "platform/resources.h"

namespace scenes {
namespace {

using namespace Velmora::Corvanth::Core;
using platform::Object;
using platform::Ref;
using platform::Resources;
using platform::Sprite;

// The tile art is 256 px at 100 px per unit; this scale makes it one world unit.
constexpr float kArtToTile = 100.0f / 256.0f;
// Icons are drawn at about 0.9 of the tile.
constexpr float kIconScale = 0.9f * kArtToTile;
// The tile face's centre sits 11/256 of the tile above the art's centre: the base moves down by that
// so the face is centred on the tile, and the icon goes back up onto the face's centre.
constexpr float kFaceLift = 11.0f / 256.0f;

constexpr std::array<const char*, 18> kIconNames = {
    "00_apple", "01_leaf",  "02_star",  "03_heart",    "04_moon",   "05_drop",
    "06_bell",  "07_key",   "08_crown", "09_gem",      "10_clover", "11_flower",
    "12_sun",   "13_cloud", "14_bolt",  "15_mushroom", "16_fish",   "17_shell"};

Ref<platform::SpriteRenderer> AddBoardRenderer(Ref<Object> owner) {
    auto renderer = owner->AddComponent<platform::SpriteRenderer>();
    renderer->SetSortingLayerName("Gameplay");
    return renderer;
}

std::vector<std::shared_ptr<Sprite>> IconSet() {
    std::vector<std::shared_ptr<Sprite>> icons;
    for (const char* name : kIconNames)
        icons.push_back(Resources::Load<Sprite>(fmt::format("Sprites/Icons/{}", name)));
    return icons;
}

}  // namespace

platform::Template MakeTileTemplate() {
    return platform::Template("Tile", [](Ref<Object> parent) {
        auto tile = Object::Create("Tile", parent);
        AddBoardRenderer(tile);
        tile->AddComponent<platform::BoxCollider2D>();
        auto base = AddBoardRenderer(Object::Create("Base", tile));
        auto icon = AddBoardRenderer(Object::Create("Icon", tile));
        icon->transform().SetLocalScale({kIconScale, kIconScale, 1});

        auto view = tile->AddComponent<TileView>();
        view->SetRenderers(base, icon);
        view->visualCenterOffset = {0, -kFaceLift, 0};
        for (int skin = 1; skin <= 4; ++skin)
            view->levelBases.push_back(
                {Resources::Load<Sprite>(fmt::format("Sprites/Tiles/tile_base_{}", skin)),
                 {0, kFaceLift, 0},
                 {kArtToTile, kArtToTile}});
        return tile;
    });
}

void BuildGameplay() {
    auto cameraObject = Object::Create("Main Camera");
    cameraObject->transform().SetPosition({0, 0, -10});
    auto camera = cameraObject->AddComponent<platform::Camera>();
    camera->SetMain(true);
    camera->SetOrthographic(true);
    camera->SetClearMode(platform::CameraClearMode::SolidColor);
    camera->SetBackgroundColor({0.99f, 0.95f, 0.88f, 1});
    auto fitter = cameraObject->AddComponent<CameraAutoFitter>();
    fitter->padding = 3.0f;
    fitter->trayScreenPercentY = 0.13f;
    fitter->gridScreenPercentY = 0.55f;

    auto grid = Object::Create("GridManager")->AddComponent<GridManager>();
    Object::Create("GameStateManager")->AddComponent<GameStateManager>();

    const platform::Template tileTemplate = MakeTileTemplate();
    TileTemplateCatalog::Register(tileTemplate);
    auto builder = Object::Create("LevelBuilder")->AddComponent<LevelBuilder>();
    builder->gridManager = grid;
    builder->tileTemplate = tileTemplate;
    builder->boardAnchor = Object::Create("Board");
    builder->availableIcons = IconSet();
    builder->defaultBackgroundImage = Resources::Load<Sprite>("Backgrounds/bg_1");
}

}  // namespace scenes
