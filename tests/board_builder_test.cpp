/*
 * Runs the level builder on JSON levels, preferences and stored snapshots, and checks the tiles,
 * views, camera effects and log lines that result. A typical test writes a level, may add a
 * GameStateManager with a snapshot, and then steps the world, which runs the first build, or calls
 * BuildLevel itself. A snapshot that passes the checks replaces the fresh deal; a refused one
 * leads back to it. The builder appends to the grid's shared tile list, so a test that expects
 * tiles from several builds clears or trims that list in between.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <tuple>

#include "Assets/Scripts/Core/CameraAutoFitter.h"
#include "Assets/Scripts/Core/GameStateManager.h"
#include "Assets/Scripts/Core/SortingOrders.h"
#include "Assets/Scripts/Core/TileTemplateCatalog.h"
#include "board_fixture.h"
#include "platform/base/random.h"
#include "platform/store/prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect.h"

using namespace Velmora::Corvanth::Core;
using platform::LogLevel;
using platform::Object;
using platform::Vec3;
using SaveData = GameStateManager::SaveData;

class LevelBuilderTest : public BoardFixture {
  protected:
    LevelBuilderTest() { tw.SetFrameTime(0.01); }

    void AddSnapshotKeeper() { state = Object::Create("GameStateManager")->AddComponent<GameStateManager>(); }
    // Writes the snapshot text straight to the preferences and leaves SAVE_LEVEL_KEY alone. A
    // snapshot without a level number is still restored, and the restore tests below depend on
    // that.
    void Store(const SaveData& data) {
        platform::Prefs::SetString(GameStateManager::SAVE_KEY, data.ToJsonText());
    }

    using Placement = std::tuple<int, int, int>;
    // Pairs each place with its id. The multiset ignores list order, so two deals are equal
    // exactly when the same ids lie on the same places.
    std::multiset<std::pair<Placement, int>> Board() {
        std::multiset<std::pair<Placement, int>> out;
        for (const auto& t : grid->GetActiveTiles())
            out.insert({{t->position.x, t->position.y, t->position.z}, t->id});
        return out;
    }
    std::multiset<int> Ids() {
        std::multiset<int> ids;
        for (const auto& t : grid->GetActiveTiles())
            ids.insert(t->id);
        return ids;
    }
    std::multiset<Placement> Places() {
        std::multiset<Placement> places;
        for (const auto& t : grid->GetActiveTiles())
            places.insert({t->position.x, t->position.y, t->position.z});
        return places;
    }

    platform::Ref<GameStateManager> state;
};

TEST_F(LevelBuilderTest, FreshDealKeepsPositionsAndIdCountsAndBuildsLayers) {
    std::vector<std::array<int, 4>> tiles;
    // Tile i gets id i % 4, so four ids occur six times each. The places fill six columns and two
    // rows on layers 0 and 1; tile 12, for example, lands at x = 0, y = 0 on layer 1.
    for (int i = 0; i < 24; ++i)
        tiles.push_back({i % 4, i % 6, i / 6 % 2, i / 12});
    WriteLevel(1, tiles);
    builder->boardAnchor = Object::Create("Board");
    tw.Step();
    EXPECT_TRUE(tw.logs().Contains(LogLevel::Info, "<color=green>Loaded Level 1 from Resources!</color>"));
    ASSERT_EQ(grid->GetActiveTiles().size(), 24u);
    const auto firstDeal = Board();
    const auto ids = Ids();
    const auto places = Places();
    EXPECT_EQ(ids.count(0), 6u);
    EXPECT_EQ(ids.count(3), 6u);

    const auto layer1 = builder->boardAnchor->FindChild("Layer 1");
    ASSERT_TRUE(layer1);
    EXPECT_EQ(layer1->childCount(), 12);
    // Index 12 is the first tile of layer 1, half a unit up and right of its grid cell, and so it
    // covers tile 0. This is a reference into the live list: it must not be used after the next
    // BuildLevel, which makes the list grow.
    const auto& first = grid->GetActiveTiles()[12];
    EXPECT_EQ(first->worldPosition, (Vec3{0.5f, 0.5f, 0}));
    EXPECT_EQ(layer1->child(0)->GetComponent<TileView>()->Data(), first);
    EXPECT_EQ(layer1->child(0)->GetComponent<TileView>()->GetIconSprite(), icons[first->id]);
    EXPECT_FALSE(grid->GetActiveTiles()[0]->isClickable);
    EXPECT_TRUE(first->isClickable);

    builder->BuildLevel();
    ASSERT_EQ(grid->GetActiveTiles().size(), 48u);
    // The second build put its 24 tiles behind the first 24. With the old ones dropped, the new
    // deal must show the same ids and places but pair them differently.
    grid->GetActiveTiles().erase(grid->GetActiveTiles().begin(), grid->GetActiveTiles().begin() + 24);
    EXPECT_EQ(Ids(), ids);
    EXPECT_EQ(Places(), places);
    EXPECT_NE(Board(), firstDeal);
}

// With eight icons, id 9 becomes 9 % 8 = 1. The empty allowedIcons list leaves the builder's own
// icons in force. A lone tile is dealt although it cannot form a triple: that rule is applied to
// snapshots, not to level assets.
TEST_F(LevelBuilderTest, IdsAreReducedIntoTheIconSetAndOneTileDealsUnchanged) {
    WriteLevel(1, {{9, 0, 0, 0}}, R"(,"allowedIcons":[])");
    tw.Step();
    ASSERT_EQ(grid->GetActiveTiles().size(), 1u);
    EXPECT_EQ(grid->GetActiveTiles()[0]->id, 1);
    EXPECT_EQ(Views()[0]->GetIconSprite(), icons[1]);
}

TEST_F(LevelBuilderTest, DropInDelaysLieWithinAThirdOfASecond) {
    std::vector<std::array<int, 4>> tiles;
    for (int i = 0; i < 30; ++i)
        tiles.push_back({0, i, 0, 0});
    WriteLevel(1, tiles);
    tw.Step();
    const auto hidden = [&] {
        const auto views = Views();
        return std::count_if(views.begin(), views.end(),
                             [](const auto& v) { return v->transform().localScale() == Vec3{}; });
    };
    EXPECT_GT(hidden(), 0);
    // Frames last 0.01 s, so this is about thirty of them; the extra step gives a tile whose delay
    // ends right at 0.3 s a frame in which to appear. Another 0.6 s must then be enough for the
    // drop to end at the exact world position.
    tw.StepSeconds(0.3);
    tw.Step();
    EXPECT_EQ(hidden(), 0);
    tw.StepSeconds(0.6);
    for (const auto& view : Views())
        EXPECT_EQ(view->transform().position(), view->Data()->worldPosition);
}

TEST_F(LevelBuilderTest, LevelsPastTheLastPlayTheLayoutsAgainUnderTheirOwnNumbers) {
    // Three layouts told apart by their tile counts.
    WriteLevel(1, {{0, 0, 0, 0}});
    WriteLevel(2, {{0, 0, 0, 0}, {0, 1, 0, 0}});
    WriteLevel(3, {{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 2, 0, 0}});
    const std::string end = "<color=yellow>Player reached the end! Looping back to Level 1.</color>";
    struct Case {
        int stored, plays, layout;
    };
    // A stored number n above 3 plays layout (n - 1) % 3 + 1: 5 gives 4 % 3 + 1 = 2, and INT_MAX
    // gives 2147483646 % 3 + 1 = 1. Zero and negative numbers play as level 1. In no case may the
    // build write the stored number back.
    const Case cases[] = {
        {3, 3, 3}, {4, 4, 1},  {5, 5, 2},       {31, 31, 1}, {INT_MAX, INT_MAX, (INT_MAX - 1) % 3 + 1},
        {0, 1, 1}, {-1, 1, 1}, {INT_MIN, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        platform::Prefs::SetInt("CurrentLevel", c.stored);
        grid->GetActiveTiles().clear();
        tw.ClearLogs();
        builder->BuildLevel();
        EXPECT_EQ(platform::Prefs::GetInt("CurrentLevel"), c.stored);
        EXPECT_EQ(builder->currentLevel->name, fmt::format("Level_{}", c.layout));
        EXPECT_EQ(grid->GetActiveTiles().size(), static_cast<std::size_t>(c.layout));
        const auto& entries = tw.logs().Entries();
        const auto loaded = std::find_if(entries.begin(), entries.end(), [&](const auto& e) {
            return e.text == fmt::format("<color=green>Loaded Level {} from Resources!</color>", c.plays);
        });
        ASSERT_NE(loaded, entries.end());
        // The loop message has to stand directly before the load message, and only for levels past
        // the third. The begin() test comes first so that no entry before the start of the log is
        // read.
        EXPECT_EQ(loaded != entries.begin() && (loaded - 1)->text == end, c.plays > 3);
    }
}

TEST_F(LevelBuilderTest, ADamagedAssetFallsBackToTheFirstLayout) {
    WriteLevel(1, {{0, 0, 0, 0}});
    // The negative layer, z = -2, makes the whole asset unusable. The fallback changes what is
    // played but leaves the stored level number at 2.
    resources.Write("Levels/Level_2.json", R"({"tiles":[{"id":0,"position":{"x":0,"y":0,"z":-2}}]})");
    platform::Prefs::SetInt("CurrentLevel", 2);
    tw.Step();
    EXPECT_TRUE(Mentions(LogLevel::Error, "Level asset \"Levels/Level_2\" cannot be used"));
    EXPECT_EQ(builder->currentLevel->name, "Level_1");
    EXPECT_EQ(grid->GetActiveTiles().size(), 1u);
    EXPECT_EQ(platform::Prefs::GetInt("CurrentLevel"), 2);
}

// With no assets, the builder turns to the level already assigned to currentLevel. While that is
// unset it logs the error and creates nothing, not even a layer object.
TEST_F(LevelBuilderTest, WithoutAnyAssetTheScenesLevelServesOrNothingIsBuilt) {
    tw.Step();
    EXPECT_TRUE(Mentions(LogLevel::Error, "CRITICAL: Could not find ANY levels."));
    EXPECT_TRUE(grid->GetActiveTiles().empty());
    EXPECT_FALSE(Object::FindActive("Layer 0"));

    auto fallback = std::make_shared<LevelDataSO>();
    fallback->name = "Level_7";
    fallback->tiles.emplace_back(2, platform::Vec3Int{0, 0, 0}, Vec3{});
    builder->currentLevel = fallback;
    tw.ClearLogs();
    builder->BuildLevel();
    EXPECT_FALSE(Mentions(LogLevel::Error, "CRITICAL"));
    ASSERT_EQ(grid->GetActiveTiles().size(), 1u);
    EXPECT_EQ(Views()[0]->object().FindChild("Base")->GetComponent<platform::SpriteRenderer>()->sprite(),
              skins[1]);
}

TEST_F(LevelBuilderTest, MissingPiecesStopTheBuildBeforeAnythingIsMade) {
    WriteLevel(1, {{0, 0, 0, 0}, {1, 1, 0, 0}});
    struct Case {
        const char* what;
        std::function<void()> damage;
        const char* message;
    };
    // The loop puts grid, template and icons back before it runs a damage, so the cases do not add
    // up and their order does not matter.
    const std::vector<Case> cases = {
        {"no grid", [&] { builder->gridManager = {}; }, "no GridManager"},
        {"no template", [&] { builder->tileTemplate = {}; }, "no tile template"},
        {"no icons", [&] { builder->availableIcons.clear(); }, "an empty icon set"},
        {"template without a view",
         [&] {
             builder->tileTemplate =
                 platform::Template("Plain", [](auto parent) { return Object::Create("Plain", parent); });
         },
         "tile template \"Plain\" has no TileView"},
    };
    // The same on a restore: nothing spawned, and no camera fit or background either.
    AddSnapshotKeeper();
    // Camera, fitter and background picture have to be present: without them the checks for
    // LevelBG and the tray key would pass even if the build had gone on.
    auto cameraObject = Object::Create("Main Camera");
    cameraObject->AddComponent<platform::Camera>()->SetMain(true);
    cameraObject->AddComponent<CameraAutoFitter>();
    builder->defaultBackgroundImage = MakeSprite(8, 8, "bg");
    for (bool restore : {false, true}) {
        for (const auto& c : cases) {
            builder->gridManager = grid;
            builder->tileTemplate = TileTemplate("Tile");
            builder->availableIcons = icons;
            c.damage();
            if (restore) {
                SaveData saved;
                saved.remainingBoardTiles = {Placed(0, 0, 0, 0)};
                Store(saved);
            } else {
                state->ClearSave();
            }
            tw.ClearLogs();
            builder->BuildLevel();
            EXPECT_TRUE(Mentions(LogLevel::Error, c.message)) << c.what;
            EXPECT_TRUE(grid->GetActiveTiles().empty()) << c.what;
            EXPECT_FALSE(Object::FindActive("Layer 0")) << c.what;
            EXPECT_FALSE(Object::FindActive("Plain")) << c.what;
            EXPECT_FALSE(cameraObject->FindChild("LevelBG")) << c.what;
            EXPECT_FALSE(platform::Prefs::HasKey(CameraAutoFitter::TRAY_X_KEY)) << c.what;
        }
    }
}

TEST_F(LevelBuilderTest, RestoreRebuildsTheSavedBoardWithoutDropIn) {
    WriteLevel(1, {{0, 0, 0, 0}, {0, 0, 0, 1}, {0, 5, 5, 0}});
    AddSnapshotKeeper();
    SaveData saved;
    // With eight icons, 11, -5 and 19 all reduce to 3 (11 - 8, -5 + 8, 19 - 16). Board and tray
    // together therefore hold one full triple on places the level has, and the snapshot is
    // accepted.
    saved.remainingBoardTiles = {Placed(11, 0, 0, 0), Placed(-5, 0, 0, 1)};
    saved.trayTiles = {Placed(19, 5, 5, 0)};
    Store(saved);
    tw.Step();
    EXPECT_TRUE(tw.logs().Contains("<color=cyan><b>[Save System]</b> Game State Loaded.</color>"));
    const auto& board = grid->GetActiveTiles();
    ASSERT_EQ(board.size(), 3u);
    // Ids reduced into this level's icon set; a tray tile without a tray stays on the board.
    EXPECT_EQ(board[0]->id, 3);
    EXPECT_EQ(board[1]->id, 3);
    EXPECT_EQ(board[2]->id, 3);
    EXPECT_EQ(board[2]->position, (platform::Vec3Int{5, 5, 0}));
    EXPECT_FALSE(board[0]->isClickable);
    EXPECT_TRUE(board[1]->isClickable);
    // Full scale and final height a single frame after the build show that restored tiles are
    // placed at once, where a fresh deal would still have hidden ones.
    for (const auto& view : Views()) {
        EXPECT_EQ(view->transform().localScale(), (Vec3{1, 1, 1}));
        EXPECT_EQ(view->transform().position().y, view->Data()->worldPosition.y);
    }
}

TEST_F(LevelBuilderTest, EmptySnapshotRestoresAnEmptyBoardAndLeavesTheCamera) {
    WriteLevel(1, {{0, 0, 0, 0}});
    AddSnapshotKeeper();
    auto cameraObject = Object::Create("Main Camera");
    cameraObject->transform().SetPosition({4, 4, -10});
    cameraObject->AddComponent<platform::Camera>()->SetMain(true);
    cameraObject->AddComponent<CameraAutoFitter>();
    // A snapshot with no tiles is valid, as it holds no incomplete triple. The level has one tile,
    // so an empty grid proves that the snapshot was used and no fresh deal was made. With nothing
    // to frame, the camera stays put and the tray key is not written.
    Store({});
    tw.Step();
    EXPECT_TRUE(grid->GetActiveTiles().empty());
    EXPECT_TRUE(Views().empty());
    EXPECT_EQ(cameraObject->transform().position(), (Vec3{4, 4, -10}));
    EXPECT_FALSE(platform::Prefs::HasKey(CameraAutoFitter::TRAY_Y_KEY));
}

TEST_F(LevelBuilderTest, DamagedSnapshotFallsBackToAFreshDeal) {
    WriteLevel(1, {{0, 0, 0, 0}, {1, 1, 0, 0}});
    AddSnapshotKeeper();
    // The tile has an id but no position, which is enough to refuse the entire snapshot instead of
    // restoring part of it.
    platform::Prefs::SetString(GameStateManager::SAVE_KEY,
                               R"({"remainingBoardTiles":[{"id":1}],"trayTiles":[]})");
    tw.Step();
    EXPECT_TRUE(Mentions(LogLevel::Warning, "snapshot; discarded"));
    EXPECT_EQ(Ids(), (std::multiset<int>{0, 1}));
}

TEST_F(LevelBuilderTest, ASnapshotThatCannotBeFinishedIsDiscardedForAFreshDeal) {
    // This layout spans x = 0 to 5 at y = 0 on layer 0, and saved places are held to those limits.
    // Its six tiles outnumber those of any snapshot below, so the tile count alone tells a fresh
    // deal from a restore.
    WriteLevel(1, {{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 2, 0, 0}, {1, 3, 0, 0}, {1, 4, 0, 0}, {1, 5, 0, 0}});
    AddSnapshotKeeper();
    const auto triple = [](int id, int z) {
        return std::vector{Placed(id, 0, 0, z), Placed(id, 1, 0, z), Placed(id, 2, 0, z)};
    };
    struct Case {
        const char* what;
        std::vector<std::shared_ptr<TileData>> board, tray;
        bool restored;
    };
    // One record is moved in world space and the other on the grid. The remaining position still
    // looks valid, so both fields have to be checked.
    auto far = Placed(2, 0, 0, 0);
    far->worldPosition = {1e30f, 0, 0};
    auto farGrid = Placed(2, 0, 0, 0);
    farGrid->position.x = 1000000;
    // A snapshot is accepted when the count of each reduced id over board and tray is a multiple
    // of three and the places lie within the layout. Ids 1, 9 and -7 all become 1 and pass; four
    // tiles of id 1 fail because 4 % 3 = 1. A place may have x = 5 but not x = 6, and board and
    // tray may name the same place, as the last case does.
    const Case cases[] = {
        {"triples over board and tray", {Placed(1, 0, 0, 0)}, {Placed(1, 1, 0, 0), Placed(1, 2, 0, 0)}, true},
        {"ids that differ by the icon count",
         {Placed(1, 0, 0, 0), Placed(9, 1, 0, 0), Placed(-7, 2, 0, 0)},
         {},
         true},
        {"an id changed", {Placed(1, 0, 0, 0), Placed(1, 1, 0, 0), Placed(2, 2, 0, 0)}, {}, false},
        {"a tile duplicated",
         {Placed(1, 0, 0, 0), Placed(1, 1, 0, 0), Placed(1, 2, 0, 0), Placed(1, 2, 0, 0)},
         {},
         false},
        {"one tile alone", {Placed(4, 0, 0, 0)}, {}, false},
        {"only two tiles", {Placed(4, 0, 0, 0)}, {Placed(4, 1, 0, 0)}, false},
        {"a tile on a negative layer", triple(3, -1), {}, false},
        {"a world position far out", {far, Placed(2, 1, 0, 0), Placed(2, 2, 0, 0)}, {}, false},
        {"a grid position far out", {farGrid, Placed(2, 1, 0, 0), Placed(2, 2, 0, 0)}, {}, false},
        {"a tile at x = 9999", {Placed(2, 9999, 0, 0), Placed(2, 1, 0, 0), Placed(2, 2, 0, 0)}, {}, false},
        {"a tray tile one cell past the layout",
         {Placed(2, 0, 0, 0), Placed(2, 1, 0, 0)},
         {Placed(2, 6, 0, 0)},
         false},
        {"a layer above the layout", triple(3, 1), {}, false},
        {"the layout's corners", {Placed(2, 0, 0, 0), Placed(2, 5, 0, 0)}, {Placed(2, 5, 0, 0)}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SaveData saved;
        saved.remainingBoardTiles = c.board;
        saved.trayTiles = c.tray;
        Store(saved);
        grid->GetActiveTiles().clear();
        tw.ClearLogs();
        builder->BuildLevel();
        EXPECT_EQ(Mentions(LogLevel::Warning, "Stored game state cannot be finished"), !c.restored);
        EXPECT_EQ(grid->GetActiveTiles().size(), c.restored ? c.board.size() + c.tray.size() : 6u);
        if (!c.restored) {
            EXPECT_EQ(Ids(), (std::multiset<int>{0, 0, 0, 1, 1, 1}));
        }
    }
}

TEST_F(LevelBuilderTest, ARefusedSnapshotIsDeletedFromTheStore) {
    WriteLevel(1, {{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 2, 0, 0}});
    AddSnapshotKeeper();
    // Three tiles on the cells x = 0, 1 and the last one's.
    const auto board = [](std::array<int, 3> ids, int lastX = 2) {
        SaveData data;
        data.remainingBoardTiles = {Placed(ids[0], 0, 0, 0), Placed(ids[1], 1, 0, 0),
                                    Placed(ids[2], lastX, 0, 0)};
        return data.ToJsonText();
    };
    struct Case {
        const char* what;
        std::string text;
        int savedOnLevel;
        bool restored;
    };
    // CurrentLevel is not set, so level 1 is played. The third case has a complete board and is
    // refused for its level number alone.
    const Case cases[] = {
        {"this level's board", board({0, 0, 0}), 1, true},
        {"a damaged text", R"({"remainingBoardTiles":[)", 1, false},
        {"another level's board", board({0, 0, 0}), 2, false},
        {"a board that cannot be finished", board({0, 0, 1}), 1, false},
        {"a tile outside the layout", board({0, 0, 0}, 9999), 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::Prefs::SetString(GameStateManager::SAVE_KEY, c.text);
        platform::Prefs::SetInt(GameStateManager::SAVE_LEVEL_KEY, c.savedOnLevel);
        grid->GetActiveTiles().clear();
        tw.ClearLogs();
        builder->BuildLevel();
        EXPECT_EQ(Mentions(LogLevel::Warning, "discarded"), !c.restored);
        // A refusal has to remove both the text and the level number, while a successful restore
        // leaves both in the store.
        EXPECT_EQ(state->HasSaveData(), c.restored);
        EXPECT_EQ(platform::Prefs::HasKey(GameStateManager::SAVE_LEVEL_KEY), c.restored);
    }
}

TEST_F(LevelBuilderTest, CustomTemplateAndIconsOfTheLevelAreUsed) {
    // The level names its template by string, so the template must be registered before the build
    // looks it up. The level also allows a single icon, which is why ids 0 and 1 both end up as 0.
    TileTemplateCatalog::Register(TileTemplate("GoldTile"));
    resources.Write(
        "Sprites/a.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4"/></svg>)");
    WriteLevel(1, {{0, 0, 0, 0}, {1, 1, 0, 0}},
               R"(,"allowedIcons":["Sprites/a"],"customTileTemplate":"GoldTile")");
    tw.Step();
    ASSERT_EQ(Views().size(), 2u);
    for (const auto& view : Views()) {
        EXPECT_EQ(view->object().name(), "GoldTile");
        EXPECT_EQ(view->Data()->id, 0);
        EXPECT_EQ(view->GetIconSprite(), platform::Resources::Load<platform::Sprite>("Sprites/a"));
    }
}

TEST_F(LevelBuilderTest, BackgroundCoversTheViewBehindTheCamera) {
    WriteLevel(1, {{0, 0, 0, 0}});
    auto cameraObject = Object::Create("Main Camera");
    auto camera = cameraObject->AddComponent<platform::Camera>();
    camera->SetMain(true);
    camera->SetOrthographicSize(8);
    builder->defaultBackgroundImage = MakeSprite(1080, 1920, "bg_test");
    builder->BuildLevel();
    auto background = cameraObject->FindChild("LevelBG");
    ASSERT_TRUE(background);
    auto renderer = background->GetComponent<platform::SpriteRenderer>();
    EXPECT_EQ(renderer->sortingOrder(), kLevelBackgroundOrder);
    EXPECT_EQ(renderer->sprite(), builder->defaultBackgroundImage);
    // View 16 high and 9 wide; the picture is 10.8 by 19.2 units.
    const float s = 16 / 19.2f;
    // Width needs 9 / 10.8 and height needs 16 / 19.2. Both are 0.8333, so this picture covers the
    // view exactly, with no overhang.
    EXPECT_NEAR(background->transform().localScale().x, s, 1e-5f);
    EXPECT_EQ(background->transform().localPosition(), (Vec3{0, 0, 10}));
    EXPECT_TRUE(tw.logs().Contains("<color=green>Background set: bg_test, scale=0.83</color>"));

    // The order 3 serves as a marker: a second SetupBackground must find the existing child and
    // leave its order alone instead of adding another or resetting it.
    renderer->SetSortingOrder(3);
    builder->SetupBackground();
    EXPECT_EQ(cameraObject->childCount(), 1);
    EXPECT_EQ(renderer->sortingOrder(), 3);
}

TEST(LevelBuilderToolTest, MemoryTestLevelHoldsThreeTriplesOnAThreeByThreeGrid) {
    platform::Random::InitState(3);
    LevelDataSO level;
    // The generator appends and does not clear, so this tile stays at index 0 and the nine new
    // ones start at index 1. Index 6, for example, belongs at x = 5 % 3 = 2 and y = 5 / 3 = 1.
    level.tiles.emplace_back(5, platform::Vec3Int{9, 9, 1}, Vec3{});
    LevelBuilder::GenerateMemoryTestLevel(level);
    ASSERT_EQ(level.tiles.size(), 10u);
    std::map<int, int> counts;
    for (std::size_t i = 1; i < level.tiles.size(); ++i) {
        const auto& t = level.tiles[i];
        const int x = static_cast<int>(i - 1) % 3, y = static_cast<int>(i - 1) / 3;
        EXPECT_EQ(t.position, (platform::Vec3Int{x, y, 0}));
        EXPECT_EQ(t.worldPosition, (Vec3{static_cast<float>(x), static_cast<float>(y), 0}));
        EXPECT_GE(t.id, 0);
        EXPECT_LE(t.id, 3);
        ++counts[t.id];
    }
    // Two triples may draw the same id, so a count of 6 or 9 is as good as 3.
    for (const auto& [id, count] : counts)
        EXPECT_EQ(count % 3, 0) << id;
}

// The offset stays 0 as long as the camera, the canvas with its tray, or the tray's rect is
// missing; the test adds them in that order.
TEST_F(LevelBuilderTest, TrayAlignmentOffsetGoesThroughTheScreen) {
    EXPECT_EQ(builder->CalculateUIAlignmentOffset(), 0);
    auto cameraObject = Object::Create("Main Camera");
    cameraObject->transform().SetPosition({2, 0, -10});
    cameraObject->AddComponent<platform::Camera>()->SetMain(true);
    EXPECT_EQ(builder->CalculateUIAlignmentOffset(), 0);

    auto canvasObject = Object::Create("Canvas");
    canvasObject->AddComponent<platform::UIRect>();
    canvasObject->AddComponent<platform::Canvas>();
    auto tray = Object::Create("TrayUI", canvasObject);
    EXPECT_EQ(builder->CalculateUIAlignmentOffset(), 0);
    auto rect = tray->AddComponent<platform::UIRect>();
    tw.Step();
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetSizeDelta({200, 100});
    // The camera stands at x = 2, yet about 0.52 is expected and not 2.52: the offset counts from
    // the camera's centre, not from the world origin. The 10 is the view height at orthographic
    // size 5.
    rect->SetAnchoredPosition({100, -300});
    // An overlay canvas: world units are pixels; 100 px right of the centre is 100 * 10 / 1920 units.
    EXPECT_NEAR(builder->CalculateUIAlignmentOffset(), 100 * 10.0f / 1920, 1e-4f);
}
