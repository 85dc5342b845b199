#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <string>
#include <vector>

#include "Assets/Scripts/Core/GameStateManager.h"
#include "board_fixture.h"
#include "platform/headless/test_world.h"
#include "platform/prefs.h"
#include "temp_dir.h"

using namespace Velmora::Corvanth::Core;
using SaveData = GameStateManager::SaveData;

namespace {

std::string Repeated(const std::string& element, int times) {
    std::string out = element;
    out.reserve((element.size() + 1) * static_cast<std::size_t>(times));
    for (int i = 1; i < times; ++i)
        out.append(",").append(element);
    return out;
}

}  // namespace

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
        // Refused by its length, before the reader spends time on it.
        {"100000 tiles", R"({"remainingBoardTiles":[)" + Repeated(tile, 100000) + R"(],"trayTiles":[]})"},
        {"padded past the longest snapshot", R"({"remainingBoardTiles":[],"trayTiles":[])" +
                                                 std::string(GameStateManager::kMaxSnapshotTextSize, ' ') +
                                                 "}"},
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

TEST_F(SnapshotTest, TheLevelIsStoredBesideTheSnapshotAndAnotherLevelsIsDiscarded) {
    platform::Prefs::SetInt("CurrentLevel", 12);
    grid->AddTile(Placed(0, 0, 0, 0));
    state->SaveGame();
    EXPECT_EQ(platform::Prefs::GetInt(GameStateManager::SAVE_LEVEL_KEY), 12);
    EXPECT_TRUE(state->LoadGame());

    struct Case {
        const char* what;
        int current;
        bool keyKept, restored;
    };
    const Case cases[] = {
        {"the level it was saved on", 12, true, true},
        {"another level", 1, true, false},
        {"an older store without the level", 1, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        state->SaveGame();
        platform::Prefs::SetInt("CurrentLevel", c.current);
        if (!c.keyKept) platform::Prefs::DeleteKey(GameStateManager::SAVE_LEVEL_KEY);
        tw.ClearLogs();
        EXPECT_EQ(static_cast<bool>(state->LoadGame()), c.restored);
        EXPECT_EQ(Mentions(platform::LogLevel::Warning,
                           "Stored game state belongs to level 12, not level 1; discarded."),
                  !c.restored);
        platform::Prefs::SetInt("CurrentLevel", 12);
    }
    state->ClearSave();
    EXPECT_FALSE(platform::Prefs::HasKey(GameStateManager::SAVE_LEVEL_KEY));
}

TEST(SnapshotStoreTest, AFailedFlushIsReportedWithItsCauseAndTheOldFileStays) {
    TempDir dir;
    platform::headless::TestWorld tw({.prefsFile = dir / "prefs.json"});
    auto state = platform::Object::Create("GameStateManager")->AddComponent<GameStateManager>();
    state->SaveGame();
    const std::string before = ReadAll(dir / "prefs.json");
    ASSERT_FALSE(before.empty());

    // Stands in for a full disk: the temporary file cannot grow past 64 bytes.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limit = previous;
    limit.rlim_cur = 64;
    platform::Prefs::SetInt("CurrentLevel", 7);
    tw.ClearLogs();
    setrlimit(RLIMIT_FSIZE, &limit);
    state->SaveGame();
    setrlimit(RLIMIT_FSIZE, &previous);

    EXPECT_TRUE(tw.logs().Contains(platform::LogLevel::Error,
                                   "<color=red><b>[Save System]</b> Game state was not saved: cannot write: "
                                   "File too large.</color>"));
    EXPECT_FALSE(
        tw.logs().Contains("<color=green><b>[Save System]</b> Game State Successfully Saved!</color>"));
    EXPECT_EQ(ReadAll(dir / "prefs.json"), before);
}
