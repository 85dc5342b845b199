/*
 * Checks how a game in progress is stored and read back, first through the preference keys and
 * then through the file behind them. SaveGame writes the board and tray as one line of JSON and
 * the level number beside it; LoadGame hands back new records, or nothing when the text or the
 * level does not fit. The disk tests put a move number in two places of the same store, so
 * MoveOnDisk can tell a whole file from a mixed one. Writing to disk runs in the background, so
 * success is told once the write has ended.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "Assets/Scripts/Core/GameStateManager.h"
#include "Assets/Scripts/Core/GridManager.h"
#include "board_fixture.h"
#include "file_size_limit.h"
#include "platform/headless/test_world.h"
#include "platform/store/prefs.h"
#include "temp_dir.h"

using namespace Velmora::Corvanth::Core;
using SaveData = GameStateManager::SaveData;

namespace {

// Joins `times` copies with commas, as the inside of a JSON list. `times` must be at least 1,
// since the first copy is put in before the loop.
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
    // The text is compared character by character: no blanks, a fixed key order, and floats with a
    // decimal point even when whole. Layer 1 moves the second tile half a unit, from (2, -1) to
    // (2.5, -0.5).
    EXPECT_EQ(
        Stored(),
        R"({"remainingBoardTiles":[)"
        R"({"id":3,"position":{"x":0,"y":0,"z":0},"worldPosition":{"x":0.0,"y":0.0,"z":0.0},"isClickable":true,"coveringTileCount":0},)"
        R"({"id":1,"position":{"x":2,"y":-1,"z":1},"worldPosition":{"x":2.5,"y":-0.5,"z":0.0},"isClickable":false,"coveringTileCount":0}],)"
        R"("trayTiles":[]})");
    // This world is made without naming a preference file, and success is told by the time
    // SaveGame returns; with a file it has to wait for the write, as the disk tests show.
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
    // Stored directly rather than through SaveGame, so there is no level number beside it;
    // LoadGame accepts that.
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
    // The loaded records are new objects; that they hold the same values is shown by comparing the
    // two texts.
    EXPECT_NE(loaded->trayTiles[0], data.trayTiles[0]);
    EXPECT_EQ(loaded->ToJsonText(), data.ToJsonText());
    EXPECT_TRUE(state->HasSaveData());
}

TEST_F(SnapshotTest, AnyStoredTextCountsUntilCleared) {
    EXPECT_FALSE(state->HasSaveData());
    EXPECT_FALSE(state->LoadGame());
    platform::Prefs::SetString(GameStateManager::SAVE_KEY, "");
    // HasSaveData asks whether something is stored, not whether LoadGame could read it.
    EXPECT_TRUE(state->HasSaveData());
    state->ClearSave();
    EXPECT_FALSE(state->HasSaveData());
}

TEST_F(SnapshotTest, DamagedSnapshotsAreDiscardedWithAWarning) {
    const std::string tile = R"({"id":1,"position":{"x":0,"y":0,"z":0},"worldPosition":{"x":0,"y":0,"z":0},)"
                             R"("isClickable":false,"coveringTileCount":0})";
    // Lists are measured before their elements are read, so plain numbers make the long lists cheap.
    std::string zeros = "0";
    // Makes 10000 zeros in all. One more in front gives 10001 on the board, and one tile on the
    // board with 10000 in the tray also gives 10001, so the limit of 10000 is on the two lists
    // together.
    for (int i = 1; i < 10000; ++i)
        zeros += ",0";
    const std::string tooMany = R"({"remainingBoardTiles":[0,)" + zeros + R"(],"trayTiles":[]})";
    const std::string splitTooMany =
        R"({"remainingBoardTiles":[)" + tile + R"(],"trayTiles":[)" + zeros + "]}";
    // Some texts would slip past a looser reader: 4294967296 is 2 to the power of 32 and would
    // become 0 if cut to 32 bits, 1e300 is a valid double but beyond float, and blanks before the
    // closing brace are legal JSON, so in that case length alone is the reason for refusal.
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
        // Saved afresh while CurrentLevel is still 12, so that a refusal in the case before has no
        // effect here. The level may be changed only after this, or the new number would be stored
        // with the snapshot.
        state->SaveGame();
        platform::Prefs::SetInt("CurrentLevel", c.current);
        // Without the key there is no level to compare, so the snapshot is accepted on level 1
        // too.
        if (!c.keyKept) platform::Prefs::DeleteKey(GameStateManager::SAVE_LEVEL_KEY);
        tw.ClearLogs();
        EXPECT_EQ(static_cast<bool>(state->LoadGame()), c.restored);
        EXPECT_EQ(Mentions(platform::LogLevel::Warning,
                           "Stored game state belongs to level 12, not level 1; discarded."),
                  !c.restored);
        platform::Prefs::SetInt("CurrentLevel", 12);
    }
    // The level number has to go with the snapshot; left behind, it would describe a save that is
    // gone.
    state->ClearSave();
    EXPECT_FALSE(platform::Prefs::HasKey(GameStateManager::SAVE_LEVEL_KEY));
}

namespace {

constexpr const char* kSaved = "<color=green><b>[Save System]</b> Game State Successfully Saved!</color>";

// A store on disk with a board of `tiles` tiles and the component that saves it.
struct DiskBoard {
    explicit DiskBoard(const std::filesystem::path& file, int tiles = 3) : tw({.prefsFile = file}) {
        grid = platform::Object::Create("GridManager")->AddComponent<GridManager>();
        state = platform::Object::Create("GameStateManager")->AddComponent<GameStateManager>();
        // Tiles fill rows of 40: tile 41 goes to (1, 1) and gets id 41 % 8 = 1.
        for (int i = 0; i < tiles; ++i)
            grid->AddTile(std::make_shared<TileData>(i % 8, platform::Vec3Int{i % 40, i / 40, 0},
                                                     platform::Vec3{1.0f * (i % 40), 1.0f * (i / 40), 0}));
    }
    // A move: the first tile's id and the key "Move" both take the move's number, then the save.
    void Save(int move) {
        // Needs at least one tile on the list. Both marks are set before SaveGame so that they
        // belong to the same save, and a file that mixes two saves shows in their disagreement.
        grid->GetActiveTiles().front()->id = move;
        platform::Prefs::SetInt("Move", move);
        state->SaveGame();
    }

    // Declared first, so the world exists before the refs into it and is destroyed after them; its
    // destruction is the orderly quit that one test below relies on.
    platform::headless::TestWorld tw;
    platform::Ref<GridManager> grid;
    platform::Ref<GameStateManager> state;
};

// The move a store file holds: its key "Move", checked against the snapshot written with it. Nothing
// when the file does not parse or the two disagree.
std::optional<int> MoveOnDisk(const std::filesystem::path& file) {
    // Reads the file itself, not the preferences of a running world. Both keys are checked before
    // at() is used, and the numbers must agree: Move 7 beside a snapshot whose first id is 6 gives
    // nothing.
    const auto entries = platform::PreferenceStore::ReadFile(file);
    if (!entries || !entries->contains("Move") || !entries->contains(GameStateManager::SAVE_KEY))
        return std::nullopt;
    const auto snapshot = SaveData::Parse(std::get<std::string>(entries->at(GameStateManager::SAVE_KEY)));
    const int move = std::get<int>(entries->at("Move"));
    if (!snapshot || snapshot->remainingBoardTiles.empty() || snapshot->remainingBoardTiles[0]->id != move)
        return std::nullopt;
    return move;
}

}  // namespace

TEST(SnapshotStoreTest, AFailedWriteIsReportedWithItsCauseOnceItEndsAndTheOldFileStays) {
    struct Case {
        const char* name;
        // breakIt runs after a good first save, and repair once the failed second one has ended;
        // both get the folder that holds the store.
        std::function<void(const std::filesystem::path&folder)> breakIt, repair;
        const char* cause;
        // False where the failure takes the old file away together with its folder.
        bool oldFileStays;
    };
    // Declared before the cases, because their lambdas hold it by reference.
    FileSizeLimit sizeLimit;
    const Case cases[] = {
        {"full disk", [&](const std::filesystem::path&) { sizeLimit.Set(64); },
         [&](const std::filesystem::path&) { sizeLimit.Lift(); }, "cannot write: File too large", true},
        {"folder removed", [](const std::filesystem::path& folder) { std::filesystem::remove_all(folder); },
         [](const std::filesystem::path& folder) { std::filesystem::create_directories(folder); },
         "cannot create a temporary file: No such file or directory", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto folder = dir / "store";
        std::filesystem::create_directories(folder);
        DiskBoard board(folder / "prefs.json");
        board.Save(1);
        board.tw.prefs().FinishBackgroundSave();
        const std::string before = ReadAll(folder / "prefs.json");
        ASSERT_FALSE(before.empty());
        ASSERT_TRUE(board.tw.logs().Contains(platform::LogLevel::Info, kSaved));

        board.tw.ClearLogs();
        c.breakIt(folder);
        board.Save(2);
        EXPECT_FALSE(board.tw.logs().Contains(kSaved)) << "success told before the write ended";
        // Waits for the write to end, so that its failure is known and logged. Repairing before
        // this point could let the write succeed.
        board.tw.prefs().FinishBackgroundSave();
        c.repair(folder);

        EXPECT_TRUE(board.tw.logs().Contains(
            platform::LogLevel::Error,
            fmt::format("<color=red><b>[Save System]</b> Game state was not saved: {}.</color>", c.cause)));
        EXPECT_FALSE(board.tw.logs().Contains(kSaved));
        if (c.oldFileStays) {
            EXPECT_EQ(ReadAll(folder / "prefs.json"), before);
        }
    }
}

TEST(SnapshotStoreTest, AnOrderlyQuitWritesTheLastMove) {
    TempDir dir;
    const auto file = dir / "prefs.json";
    std::string last;
    {
        DiskBoard board(file, 600);
        for (int move = 1; move <= 20; ++move) {
            board.Save(move);
            if (move % 3 == 0) board.tw.Step();
        }
        // Taken while the world is alive. The closing brace below destroys it, and the file must
        // then hold move 20, whose success has not been told yet.
        last = platform::Prefs::GetString(GameStateManager::SAVE_KEY);
        int told = 0;
        for (const auto& entry : board.tw.logs().Entries())
            told += entry.text == kSaved;
        // Moves 3, 6, 9, 12, 15 and 18 are followed by a frame and the others up to 19 by the next
        // save. Move 20 has neither behind it, so 19 successes are told.
        EXPECT_EQ(told, 19) << "each save is told by the next at the latest";
    }
    EXPECT_EQ(MoveOnDisk(file), 20);
    EXPECT_EQ(
        std::get<std::string>(platform::PreferenceStore::ReadFile(file)->at(GameStateManager::SAVE_KEY)),
        last);
}

namespace {

// Saves moves 1, 2, 3, ... of a board on the store in `file` until killed, writing each move's number
// to `reports` once its save has returned, with a frame between moves as in play. Move 1 is on disk
// before it is reported.
[[noreturn]] void SaveMovesUntilKilled(const std::filesystem::path& file, int reports) {
    DiskBoard board(file, 400);
    for (int move = 1;; ++move) {
        board.Save(move);
        // From here on the file holds a readable move, so the parent, which waits for the first
        // report, has something to find whenever the kill comes.
        if (move == 1) board.tw.prefs().FinishBackgroundSave();
        board.tw.Step();
        if (write(reports, &move, sizeof move) != sizeof move) _exit(1);
    }
}

}  // namespace

TEST(SnapshotStoreKillTest, AKillAtAnyMomentLeavesTheMoveBeforeOrTheMoveItself) {
    std::mt19937 random(19);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        TempDir dir;
        const auto file = dir / "prefs.json";
        int reports[2];
        ASSERT_EQ(pipe(reports), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child never comes back from the call below, so it does not go on as a second test
        // runner.
        if (child == 0) {
            close(reports[0]);
            SaveMovesUntilKilled(file, reports[1]);
        }
        // The parent gives up its own write end too; otherwise the loop that empties the pipe
        // would never see the end and would wait for ever.
        close(reports[1]);
        int reported = 0;
        // Blocks until move 1 is reported, which is on disk by then; the random wait of up to 40
        // ms starts after that.
        ASSERT_EQ(read(reports[0], &reported, sizeof reported), static_cast<ssize_t>(sizeof reported))
            << "the writer ended before its first move";
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution(0, 40000)(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own";
        // Reports written before the kill are still in the pipe, and reading to its end leaves the
        // latest one in `reported`.
        for (int move = 0; read(reports[0], &move, sizeof move) == static_cast<ssize_t>(sizeof move);)
            reported = move;
        close(reports[0]);

        // With 7 as the last report the file may hold 6, 7 or 8. The write of 7 may have been cut
        // off in the background, but that of 6 had ended before the save of 7 returned.
        const std::optional<int> onDisk = MoveOnDisk(file);
        ASSERT_TRUE(onDisk) << "the store left does not parse or its snapshot is not its move's";
        // The move after the last one told may be on disk too: its save had returned, its report not.
        EXPECT_GE(*onDisk, reported - 1);
        EXPECT_LE(*onDisk, reported + 1);
    }
}
