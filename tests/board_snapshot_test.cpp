#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Assets/Scripts/Core/GameStateManager.h"
#include "board_fixture.h"
#include "platform/prefs.h"

using namespace Velmora::Corvanth::Core;
using SaveData = GameStateManager::SaveData;

class SnapshotTest : public BoardFixture {
  protected:
    SnapshotTest() { state = platform::Object::Create("GameStateManager")->AddComponent<GameStateManager>(); }
    std::string Stored() { return platform::Prefs::GetString(GameStateManager::SAVE_KEY); }
    platform::Ref<GameStateManager> state;
};

TEST_F(SnapshotTest, CreationLocksThePortraitOrientation) {
    const auto& screen = tw.world().screen();
    EXPECT_FALSE(screen.autorotateLandscapeLeft);
    EXPECT_FALSE(screen.autorotateLandscapeRight);
    EXPECT_FALSE(screen.autorotatePortraitUpsideDown);
    EXPECT_TRUE(screen.autorotatePortrait);
    EXPECT_EQ(screen.orientation, platform::Orientation::Portrait);
}

TEST_F(SnapshotTest, SavesTheBoardListOnOneLineInKeyOrder) {
    auto a = Placed(3, 0, 0, 0);
    a->isClickable = true;
    grid->AddTile(a);
    grid->AddTile(Placed(1, 2, -1, 1));
    state->SaveGame();
    EXPECT_EQ(
        Stored(),
        R"({"remainingBoardTiles":[)"
        R"({"id":3,"position":{"x":0,"y":0,"z":0},"worldPosition":{"x":0.0,"y":0.0,"z":0.0},"isClickable":true,"coveringTileCount":0},)"
        R"({"id":1,"position":{"x":2,"y":-1,"z":1},"worldPosition":{"x":2.5,"y":-0.5,"z":0.0},"isClickable":false,"coveringTileCount":0}],)"
        R"("trayTiles":[]})");
    EXPECT_TRUE(
        tw.logs().Contains(platform::LogLevel::Info,
                           "<color=green><b>[Save System]</b> Game State Successfully Saved!</color>"));
    const std::string first = Stored();
    state->SaveGame();
    EXPECT_EQ(Stored(), first);
}

TEST_F(SnapshotTest, SavedBoardAndTrayReadBackAsFreshRecords) {
    SaveData data;
    for (int i = 0; i < 3; ++i)
        data.remainingBoardTiles.push_back(Placed(i, i, 0, 0));
    data.trayTiles = {Placed(7, 4, 4, 2), Placed(-2, 1, 1, 1)};
    data.trayTiles[0]->coveringTileCount = 3;
    platform::Prefs::SetString(GameStateManager::SAVE_KEY, data.ToJsonText());

    const auto loaded = state->LoadGame();
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(tw.logs().Contains("<color=cyan><b>[Save System]</b> Game State Loaded.</color>"));
    ASSERT_EQ(loaded->remainingBoardTiles.size(), 3u);
    ASSERT_EQ(loaded->trayTiles.size(), 2u);
    EXPECT_EQ(loaded->trayTiles[0]->id, 7);
    EXPECT_EQ(loaded->trayTiles[0]->worldPosition, (platform::Vec3{5, 5, 0}));
    EXPECT_EQ(loaded->trayTiles[0]->coveringTileCount, 3);
    EXPECT_EQ(loaded->trayTiles[1]->id, -2);
    EXPECT_NE(loaded->trayTiles[0], data.trayTiles[0]);
    EXPECT_EQ(loaded->ToJsonText(), data.ToJsonText());
    EXPECT_TRUE(state->HasSaveData());
}

TEST_F(SnapshotTest, AnyStoredTextCountsUntilCleared) {
    EXPECT_FALSE(state->HasSaveData());
    EXPECT_FALSE(state->LoadGame());
    platform::Prefs::SetString(GameStateManager::SAVE_KEY, "");
    EXPECT_TRUE(state->HasSaveData());
    state->ClearSave();
    EXPECT_FALSE(state->HasSaveData());
}

TEST_F(SnapshotTest, DamagedSnapshotsAreDiscardedWithAWarning) {
    const std::string tile = R"({"id":1,"position":{"x":0,"y":0,"z":0},"worldPosition":{"x":0,"y":0,"z":0},)"
                             R"("isClickable":false,"coveringTileCount":0})";
    // Lists are measured before their elements are read, so plain numbers make the long lists cheap.
    std::string zeros = "0";
    for (int i = 1; i < 10000; ++i)
        zeros += ",0";
    const std::string tooMany = R"({"remainingBoardTiles":[0,)" + zeros + R"(],"trayTiles":[]})";
    const std::string splitTooMany =
        R"({"remainingBoardTiles":[)" + tile + R"(],"trayTiles":[)" + zeros + "]}";
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty text", ""},
        {"syntax", R"({"remainingBoardTiles":[)"},
        {"not an object", "[]"},
        {"tray list missing", R"({"remainingBoardTiles":[]})"},
        {"board list missing", R"({"trayTiles":[]})"},
        {"list not an array", R"({"remainingBoardTiles":{},"trayTiles":[]})"},
        {"tile not an object", R"({"remainingBoardTiles":[3],"trayTiles":[]})"},
        {"id as text",
         R"({"remainingBoardTiles":[{"id":"1","position":{"x":0,"y":0,"z":0},"worldPosition":{"x":0,"y":0,"z":0},"isClickable":false,"coveringTileCount":0}],"trayTiles":[]})"},
        {"fractional layer",
         R"({"remainingBoardTiles":[{"id":1,"position":{"x":0,"y":0,"z":0.5},"worldPosition":{"x":0,"y":0,"z":0},"isClickable":false,"coveringTileCount":0}],"trayTiles":[]})"},
        {"position missing",
         R"({"remainingBoardTiles":[{"id":1,"worldPosition":{"x":0,"y":0,"z":0},"isClickable":false,"coveringTileCount":0}],"trayTiles":[]})"},
        {"world position null",
         R"({"remainingBoardTiles":[{"id":1,"position":{"x":0,"y":0,"z":0},"worldPosition":{"x":null,"y":0,"z":0},"isClickable":false,"coveringTileCount":0}],"trayTiles":[]})"},
        {"world position beyond float",
         R"({"remainingBoardTiles":[{"id":1,"position":{"x":0,"y":0,"z":0},"worldPosition":{"x":1e300,"y":0,"z":0},"isClickable":false,"coveringTileCount":0}],"trayTiles":[]})"},
        {"flag as number",
         R"({"remainingBoardTiles":[{"id":1,"position":{"x":0,"y":0,"z":0},"worldPosition":{"x":0,"y":0,"z":0},"isClickable":1,"coveringTileCount":0}],"trayTiles":[]})"},
        {"count missing",
         R"({"remainingBoardTiles":[],"trayTiles":[{"id":1,"position":{"x":0,"y":0,"z":0},"worldPosition":{"x":0,"y":0,"z":0},"isClickable":false}]})"},
        {"id beyond int",
         R"({"remainingBoardTiles":[{"id":4294967296,"position":{"x":0,"y":0,"z":0},"worldPosition":{"x":0,"y":0,"z":0},"isClickable":false,"coveringTileCount":0}],"trayTiles":[]})"},
        {"more than 10000 tiles on the board", tooMany},
        {"more than 10000 tiles in both lists", splitTooMany},
    };
    for (const auto& [what, text] : cases) {
        platform::Prefs::SetString(GameStateManager::SAVE_KEY, text);
        tw.ClearLogs();
        EXPECT_FALSE(state->LoadGame()) << what;
        EXPECT_TRUE(tw.logs().Contains(platform::LogLevel::Warning,
                                       "<color=yellow><b>[Save System]</b> Stored game state is not a valid "
                                       "snapshot; discarded.</color>"))
            << what;
        EXPECT_FALSE(Mentions(platform::LogLevel::Info, "Game State Loaded")) << what;
    }
}
