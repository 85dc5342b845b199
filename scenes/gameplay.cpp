#include "scenes/gameplay.h"

#include <fmt/format.h>

#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Assets/Scripts/Core/CameraAutoFitter.h"
#include "Assets/Scripts/Core/GameStateManager.h"
#include "Assets/Scripts/Core/GridManager.h"
#include "Assets/Scripts/Core/LevelBuilder.h"
#include "Assets/Scripts/Core/SortingOrders.h"
#include "Assets/Scripts/Core/TileTemplateCatalog.h"
#include "Assets/Scripts/Core/TileView.h"
#include "Assets/Scripts/Core/TrayManager.h"
#include "Assets/Scripts/Managers/InputHandler.h"
#include "Assets/Scripts/Managers/LevelBackgroundController.h"
#include "Assets/Scripts/Managers/ScoreManager.h"
#include "Assets/Scripts/Managers/UIManager.h"
#include "Assets/Scripts/UI/SafeAreaTopBar.h"
#include "Assets/Scripts/UI/UIResponsiveScaler.h"
#include "platform/base/resources.h"
#include "platform/physics/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/sorting.h"
#include "platform/render/sprite.h"
#include "platform/render/text_style.h"
#include "platform/ui/canvas.h"
#include "platform/ui/events.h"
#include "platform/ui/widgets.h"
#include "scenes/ad_template.h"
#include "scenes/audio_template.h"
#include "scenes/gameplay_popups.h"
#include "scenes/powerup_bar.h"
#include "scenes/tutorial_view.h"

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

std::vector<std::shared_ptr<Sprite>> TileSkins() {
    std::vector<std::shared_ptr<Sprite>> skins;
    for (int skin = 1; skin <= 4; ++skin)
        skins.push_back(Resources::Load<Sprite>(fmt::format("Sprites/Tiles/tile_base_{}", skin)));
    return skins;
}

std::vector<std::shared_ptr<Sprite>> IconSet() {
    std::vector<std::shared_ptr<Sprite>> icons;
    for (const char* name : kIconNames)
        icons.push_back(Resources::Load<Sprite>(fmt::format("Sprites/Icons/{}", name)));
    return icons;
}

// Names a sprite for preparation at these multiples of its own size in the world.
void PrepareInWorld(const std::shared_ptr<Sprite>& sprite, std::initializer_list<float> scales) {
    if (!sprite) return;
    for (float scale : scales)
        platform::DrawPreparation::Add(sprite, sprite->worldSize() * scale,
                                       platform::DrawPreparation::Units::WorldUnits);
}

// A UI object under `parent`: anchors and pivot, size and anchored position in reference pixels.
Ref<platform::UIRect> AddRect(Ref<Object> object, platform::Vec2 anchor, platform::Vec2 pivot,
                              platform::Vec2 size, platform::Vec2 position) {
    auto rect = platform::EnsureUIRect(*object);
    rect->SetAnchors(anchor, anchor);
    rect->SetPivot(pivot);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

// A decorative image: presses go through it to the board.
void AddPicture(Ref<Object> object, const std::string& sprite) {
    auto image = object->AddComponent<platform::Image>();
    image->SetSprite(Resources::Load<Sprite>(sprite));
    image->raycastTarget = false;
}

// The tray: a 1100 x 220 rectangle with its background, and "TrayUI" holding the seven slots
// of the artwork (centres at x = 106 + 148 i, 107 from the top; 140 wide).
void BuildTray(Ref<Object> canvas) {
    auto tray = Object::Create("Tray", canvas);
    AddRect(tray, {0.5f, 0}, {0.5f, 0.5f}, {1100, 220}, {0, 250});
    AddPicture(tray, "Sprites/UI/tray_bg_1");
    auto manager = tray->AddComponent<TrayManager>();
    for (int band = 1; band <= 3; ++band)
        manager->levelTrayBackgrounds.push_back(
            Resources::Load<Sprite>(fmt::format("Sprites/UI/tray_bg_{}", band)));
    manager->matchFlashSprite = Resources::Load<Sprite>("Sprites/UI/match_flash");
    // The flash grows to four times its size over the matched tile, through every raster scale.
    PrepareInWorld(manager->matchFlashSprite, {0.25f, 0.5f, 1, 2, 4});
    const auto& bold = platform::Font::Default()->boldFile;
    manager->celebrationFont =
        std::make_shared<const platform::Font>(platform::Font{"DejaVu Sans Bold", bold, bold});

    auto slots = Object::Create("TrayUI", tray);
    platform::EnsureUIRect(*slots)->StretchToParent();
    for (int i = 0; i < 7; ++i)
        AddRect(Object::Create(fmt::format("Slot {}", i + 1), slots), {0, 0}, {0.5f, 0.5f}, {140, 140},
                {106.0f + 148.0f * static_cast<float>(i), 220 - 107});
}

// The top bar with the progress bar over it, between the pause and the settings buttons; the fill grows
// from the frame's left edge. The progress bar and the pause button are the bar's siblings, so a
// cut-out's band moves each of them once.
Ref<platform::UIRect> BuildTopBar(Ref<Object> canvas) {
    auto bar = Object::Create("TopBar", canvas);
    auto rect = AddRect(bar, {0.5f, 1}, {0.5f, 1}, {1080, 200}, {0, 0});
    rect->SetAnchors({0, 1}, {1, 1});
    rect->SetSizeDelta({0, 200});
    AddPicture(bar, "Sprites/UI/top_bar");
    auto frame = Object::Create("ProgressFrame", canvas);
    AddRect(frame, {0.5f, 1}, {0.5f, 0.5f}, {600, 60}, {0, -130});
    AddPicture(frame, "Sprites/UI/progress_frame");
    // 600 of the 1080 reference units.
    frame->AddComponent<Velmora::Corvanth::UI::UIResponsiveScaler>()->targetScreenWidthPercentage = 0.56f;
    auto fill = Object::Create("ProgressFill", frame);
    auto fillRect = AddRect(fill, {0, 0.5f}, {0, 0.5f}, {600, 60}, {0, 0});
    AddPicture(fill, "Sprites/UI/progress_fill");
    return fillRect;
}

}  // namespace

void BuildTrayAndProgress(Ref<platform::Camera> camera) {
    Object::Create("EventSystem")->AddComponent<platform::EventSystem>();
    auto canvasObject = Object::Create("Canvas");
    auto canvas = canvasObject->AddComponent<platform::Canvas>();
    canvas->renderMode = platform::CanvasRenderMode::ScreenCamera;
    canvas->worldCamera = camera;
    canvas->planeDistance = 10;
    canvas->sortingLayerName = "UI";
    canvasObject->AddComponent<platform::CanvasScaler>();
    canvasObject->AddComponent<platform::GraphicRaycaster>();

    BuildTray(canvasObject);
    // Kept apart from the top bar, which popups may hide, so no bar animation is cut off.
    auto score = Object::Create("ScoreManager")->AddComponent<Velmora::Corvanth::Managers::ScoreManager>();
    score->scoreFillBar = BuildTopBar(canvasObject);
    Object::Create("InputHandler")->AddComponent<Velmora::Corvanth::Managers::InputHandler>();
}

platform::Template MakeTileTemplate() {
    return platform::Template("Tile", [](Ref<Object> parent) {
        auto tile = Object::Create("Tile", parent);
        AddBoardRenderer(tile);
        tile->AddComponent<platform::BoxCollider2D>();
        tile->AddComponent<platform::SortingGroup>()->SetSortingLayerName("Gameplay");
        auto base = AddBoardRenderer(Object::Create("Base", tile));
        auto icon = AddBoardRenderer(Object::Create("Icon", tile));
        icon->transform().SetLocalScale({kIconScale, kIconScale, 1});

        auto view = tile->AddComponent<TileView>();
        view->SetRenderers(base, icon);
        view->visualCenterOffset = {0, -kFaceLift, 0};
        for (const auto& skin : TileSkins())
            view->levelBases.push_back({skin, {0, kFaceLift, 0}, {kArtToTile, kArtToTile}});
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
    fitter->padding = 2.0f;
    // The power-up bar sits between the tray and the board.
    fitter->trayScreenPercentY = 0.11f;
    fitter->gridScreenPercentY = 0.595f;
    // Between the top bar and the power-up bar, also on 3:4 tablets.
    fitter->boardHeightScreenPercent = 0.53f;

    auto grid = Object::Create("GridManager")->AddComponent<GridManager>();
    Object::Create("GameStateManager")->AddComponent<GameStateManager>();

    const platform::Template tileTemplate = MakeTileTemplate();
    TileTemplateCatalog::Register(tileTemplate);
    auto builder = Object::Create("LevelBuilder")->AddComponent<LevelBuilder>();
    builder->gridManager = grid;
    builder->tileTemplate = tileTemplate;
    builder->boardAnchor = Object::Create("Board");
    builder->availableIcons = IconSet();
    // The tiles drop in after the first frame.
    for (const auto& skin : TileSkins())
        PrepareInWorld(skin, {kArtToTile});
    for (const auto& icon : builder->availableIcons)
        PrepareInWorld(icon, {kIconScale});
    builder->defaultBackgroundImage = Resources::Load<Sprite>("Backgrounds/bg_1");

    // The builder sizes "LevelBG" to cover the fitted view and shows its own pick; this controller,
    // created after the builder, then shows the level's picture on the same renderer, so one
    // background is drawn. Every band picture has the default's size, so the cover holds.
    auto levelBackground = Object::Create("LevelBG", cameraObject);
    levelBackground->transform().SetLocalPosition({0, 0, 10});
    levelBackground->AddComponent<platform::SpriteRenderer>()->SetSortingOrder(kLevelBackgroundOrder);
    levelBackground->AddComponent<Velmora::Corvanth::Managers::LevelBackgroundController>()->fallbackSprite =
        builder->defaultBackgroundImage;

    BuildTrayAndProgress(camera);
    BuildGameplayPopups(Object::FindActive("Canvas"), Object::FindActive("Canvas/TopBar"));
    auto topBar = Object::FindActive("Canvas/TopBar")->AddComponent<Velmora::Corvanth::UI::SafeAreaTopBar>();
    topBar->extraElementsToDrop = {
        Object::FindActive("Canvas/ProgressFrame")->GetComponent<platform::UIRect>(),
        Object::FindActive("Canvas/Pause Button")->GetComponent<platform::UIRect>()};
    auto powerupBar = BuildPowerupBar(Object::FindActive("Canvas"));
    Object::FindFirstOfType<TrayManager>()->celebrationFloor = powerupBar;
    Object::FindFirstOfType<Velmora::Corvanth::Managers::UIManager>()->gameplayUIElements.push_back(
        powerupBar);
    AddAudioManager();
    AddAdManager();
    // After the builder: the view registers once the board is built, so a retry during the guided
    // triple guides it again.
    AddTutorialManager();
    // The bubble between the top bar and the board, Wrenna and the continue button beside the board,
    // whose level-one tiles take the middle third of the width.
    constexpr platform::Vec2 kBubbleAnchor{0.5f, 0.796f};
    AddTutorialView(Object::FindActive("Canvas"),
                    {.scale = 0.7f,
                     .bubbleHeight = 270,
                     .wrenna = {kBubbleAnchor, {-336, -93}},
                     .bubble = {kBubbleAnchor, {0, 0}},
                     .continueButton = {{5.0f / 6, kBubbleAnchor.y}, {0, -150}}},
                    false);
}

}  // namespace scenes
