/*
 * Pins down the plain data under the board: tile records and their JSON form, the band taken from
 * a level's asset name, the two id shuffles and the loading of level assets. The shuffles draw
 * from the global random state, so their tests seed it before they compare results. The level
 * asset tests write files into a temporary resource root and load them back by path without
 * extension. There a damaged asset gives nothing and an error, while an absent one gives nothing
 * and no log entry.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Assets/Scripts/Core/IdShuffle.h"
#include "Assets/Scripts/Core/LevelDataSO.h"
#include "Assets/Scripts/Core/TileData.h"
#include "Assets/Scripts/Core/TileDataJson.h"
#include "Assets/Scripts/Core/TileTemplateCatalog.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/base/resources.h"
#include "temp_dir.h"

using namespace Velmora::Corvanth::Core;
using platform::Json;

// The tint follows isClickable and not the count: a new record has no covering tiles and is dark
// all the same until the flag is set.
TEST(TileDataTest, NewRecordIsCoveredUntilCoverageRuns) {
    TileData tile(4, {1, 2, 3}, {2.5f, 3.5f, 0});
    EXPECT_FALSE(tile.isClickable);
    EXPECT_EQ(tile.coveringTileCount, 0);
    EXPECT_EQ(tile.GetDarknessTint(), 0.5f);
    tile.isClickable = true;
    EXPECT_EQ(tile.GetDarknessTint(), 1.0f);
}

TEST(TileDataTest, BandsFromAssetNames) {
    // The band is (level - 1) / 5 cut toward zero: 5 gives 4 / 5 = 0, 6 gives 5 / 5 = 1, and -9
    // gives -10 / 5 = -2. "Level_12_b" counts as 12, and blanks around the number are allowed, but
    // letters stuck to it or a value outside int give band 0. For the lowest int, one less does
    // not fit 32 bits, yet the band must stay negative.
    const std::vector<std::pair<std::string, int>> cases = {
        {"Level_1", 0},
        {"Level_5", 0},
        {"Level_6", 1},
        {"Level_10", 1},
        {"Level_11", 2},
        {"Level_12_b", 2},
        {"Level_16", 3},
        {"Level_0", 0},
        {"Level", 0},
        {"", 0},
        {"Level_x", 0},
        {"Level_ 7 ", 1},
        {"Level_+7", 1},
        {"Level_-9", -2},
        {"Level_+-9", 0},
        {"Level_7x", 0},
        {"Level_", 0},
        {"Level_99999999999", 0},
        {"Level_-2147483648", -429496729},
    };
    for (const auto& [name, band] : cases)
        EXPECT_EQ(LevelBand(name), band) << name;
}

TEST(TileDataTest, JsonKeepsFieldOrderAndRoundTrips) {
    TileData tile(7, {-1, 2, 3}, {0.5f, 3.25f, 0});
    tile.isClickable = true;
    tile.coveringTileCount = 2;
    const Json json = TileDataToJson(tile);
    // The whole text is compared, so a change of key order or of number format, such as 0.0 for a
    // whole float, fails here.
    EXPECT_EQ(platform::WriteJson(json),
              R"({"id":7,"position":{"x":-1,"y":2,"z":3},"worldPosition":{"x":0.5,"y":3.25,"z":0.0},)"
              R"("isClickable":true,"coveringTileCount":2})");
    TileData back;
    ASSERT_TRUE(TileDataFromJson(json, back));
    EXPECT_EQ(back.id, 7);
    EXPECT_EQ(back.position, tile.position);
    EXPECT_EQ(back.worldPosition, tile.worldPosition);
    EXPECT_TRUE(back.isClickable);
    EXPECT_EQ(back.coveringTileCount, 2);
}

TEST(IdShuffleTest, BothOrdersKeepTheMultisetAndRepeatWithTheSeed) {
    std::vector<int> ids(30);
    // Thirty ids over seven values: 0 and 1 occur five times, the others four, so the shuffles are
    // tried on duplicates as well.
    for (int i = 0; i < 30; ++i)
        ids[i] = i % 7;
    for (auto shuffle : {&ShuffleBackToFront, &ShuffleFrontToBack}) {
        platform::Random::InitState(5);
        std::vector<int> a = ids;
        shuffle(a);
        // Starting again from the same seed is what makes the second run equal; without it the
        // generator would go on from where the first run left it.
        platform::Random::InitState(5);
        std::vector<int> b = ids;
        shuffle(b);
        EXPECT_EQ(a, b);
        EXPECT_NE(a, ids);
        std::sort(a.begin(), a.end());
        std::vector<int> sorted = ids;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(a, sorted);
    }
    std::vector<int> one{3};
    ShuffleBackToFront(one);
    EXPECT_EQ(one, std::vector<int>{3});
}

TEST(IdShuffleTest, BothOrdersSendEveryIdToEveryPlaceEquallyOften) {
    // Each id should land in each place, its own included, 2000 times in 8000 seeded shuffles; the
    // standard deviation is about 39, so 10 % is over five of them. Draws that never leave an id in
    // place, or draw j from the whole list, miss it by far more.
    constexpr int kIds = 4, kSeeds = 8000, kExpected = kSeeds / kIds, kSlack = kExpected / 10;
    for (auto shuffle : {&ShuffleBackToFront, &ShuffleFrontToBack}) {
        SCOPED_TRACE(shuffle == &ShuffleBackToFront ? "back to front" : "front to back");
        // Rows are ids and columns are places; the ids are 0 to 3, so an id serves directly as its
        // row.
        int landed[kIds][kIds] = {};
        for (int seed = 1; seed <= kSeeds; ++seed) {
            platform::Random::InitState(seed);
            std::vector<int> ids{0, 1, 2, 3};
            shuffle(ids);
            for (int place = 0; place < kIds; ++place)
                ++landed[ids[place]][place];
        }
        for (int id = 0; id < kIds; ++id)
            for (int place = 0; place < kIds; ++place)
                EXPECT_NEAR(landed[id][place], kExpected, kSlack) << "id " << id << " in place " << place;
    }
}

// The folder and the log capture are members, so both are in place before the root is switched,
// and the root is put back before either is destroyed.
class LevelAssetTest : public ::testing::Test {
  protected:
    LevelAssetTest() { platform::Resources::SetRoot(dir.Path()); }
    ~LevelAssetTest() override { platform::Resources::SetRoot(CORVANTH_RESOURCES_DIR); }
    TempDir dir;
    platform::Log::Capture logs;
};

TEST_F(LevelAssetTest, LoadsFieldsAndTakesItsNameFromThePath) {
    dir.Write("Levels/Level_3.json",
              R"({"levelName":"Level 3","tiles":[{"id":2,"position":{"x":1,"y":0,"z":1},)"
              R"("worldPosition":{"x":9.0,"y":9.0,"z":0.0},"isClickable":true,"coveringTileCount":4}],)"
              R"("backgroundImage":null,"allowedIcons":[],"maxIconDiversity":5,"customTileTemplate":null})");
    const auto level = platform::Resources::Load<LevelDataSO>("Levels/Level_3");
    ASSERT_TRUE(level);
    EXPECT_EQ(level->name, "Level_3");
    EXPECT_EQ(level->levelName, "Level 3");
    EXPECT_EQ(level->maxIconDiversity, 5);
    ASSERT_EQ(level->tiles.size(), 1u);
    EXPECT_EQ(level->tiles[0].id, 2);
    EXPECT_EQ(level->tiles[0].position, (platform::Vec3Int{1, 0, 1}));
    EXPECT_TRUE(level->allowedIcons.empty());
    EXPECT_FALSE(level->backgroundImage);
    EXPECT_FALSE(level->customTileTemplate);
    EXPECT_TRUE(logs.Entries().empty());
    EXPECT_FALSE(platform::Resources::Load<LevelDataSO>("Levels/Level_4"));
    EXPECT_TRUE(logs.Entries().empty());
}

TEST_F(LevelAssetTest, NamedSpritesAndTemplateAreResolved) {
    dir.Write(
        "Backgrounds/bg_2.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8"/></svg>)");
    dir.Write(
        "Sprites/Icons/a.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4"/></svg>)");
    // The JSON refers to a template by name, so it must be in the catalog before the load; an
    // unknown name makes the whole asset refused, as a case further down shows.
    TileTemplateCatalog::Register(platform::Template(
        "BigTile", [](auto parent) { return platform::Object::Create("BigTile", parent); }));
    dir.Write(
        "Levels/Level_2.json",
        R"({"tiles":[],"backgroundImage":"Backgrounds/bg_2","allowedIcons":["Sprites/Icons/a","Sprites/Icons/a"],)"
        R"("customTileTemplate":"BigTile"})");
    const auto level = platform::Resources::Load<LevelDataSO>("Levels/Level_2");
    ASSERT_TRUE(level);
    // The JSON has no levelName, so the field keeps its default, which is this text even for
    // Level_2.
    EXPECT_EQ(level->levelName, "Level 1");
    EXPECT_EQ(level->backgroundImage, platform::Resources::Load<platform::Sprite>("Backgrounds/bg_2"));
    // A repeated icon is kept as a second entry, not merged.
    ASSERT_EQ(level->allowedIcons.size(), 2u);
    EXPECT_EQ(level->allowedIcons[0], level->allowedIcons[1]);
    EXPECT_EQ(level->customTileTemplate.name(), "BigTile");
}

TEST_F(LevelAssetTest, DamagedAssetsAreRefusedWithAnErrorNamingThem) {
    // Negative ids are refused in a level asset, while a saved snapshot may hold them: the
    // snapshot tests read back a tray tile with id -2.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"syntax", R"({"tiles":[)"},
        {"not an object", R"([1,2])"},
        {"no tiles", R"({"levelName":"x"})"},
        {"tiles not a list", R"({"tiles":{}})"},
        {"negative layer", R"({"tiles":[{"id":0,"position":{"x":0,"y":0,"z":-1}}]})"},
        {"negative id", R"({"tiles":[{"id":-3,"position":{"x":0,"y":0,"z":0}}]})"},
        {"fractional position", R"({"tiles":[{"id":0,"position":{"x":0.5,"y":0,"z":0}}]})"},
        {"missing position", R"({"tiles":[{"id":0}]})"},
        {"position axis missing", R"({"tiles":[{"id":0,"position":{"x":0,"y":0}}]})"},
        {"id as text", R"({"tiles":[{"id":"1","position":{"x":0,"y":0,"z":0}}]})"},
        {"name not a text", R"({"levelName":3,"tiles":[]})"},
        {"unknown icon", R"({"tiles":[],"allowedIcons":["Sprites/Icons/none"]})"},
        {"icons not a list", R"({"tiles":[],"allowedIcons":"Sprites/Icons/a"})"},
        {"unknown background", R"({"tiles":[],"backgroundImage":"Backgrounds/none"})"},
        {"unknown template", R"({"tiles":[],"customTileTemplate":"NoSuchTile"})"},
    };
    int n = 100;
    for (const auto& [what, text] : cases) {
        // A path of its own for each case, Level_101 to Level_115, keeps one load from answering
        // for another and ties the error text to its case.
        const std::string path = "Levels/Level_" + std::to_string(++n);
        dir.Write(path + ".json", text);
        logs.Clear();
        EXPECT_FALSE(platform::Resources::Load<LevelDataSO>(path)) << what;
        // The closing quote after the path is part of the search, so a message about an asset
        // whose name merely starts the same does not match.
        EXPECT_TRUE(std::any_of(logs.Entries().begin(), logs.Entries().end(), [&](const auto& e) {
            return e.level == platform::LogLevel::Error &&
                   e.text.find("Level asset \"" + path + "\"") != std::string::npos;
        })) << what;
    }
}
