/*
 * Runs the game headless on a preferences file, ends it abruptly, and checks what the file then
 * holds and what the next start makes of it. Fixture tests prepare the file by play or by hand,
 * open it with Launch, reach the board, mostly through the home menu, and read the file back with
 * OnDisk. The kill test forks writer processes, since SIGKILL needs a process of its own, and
 * restores a copy of what they left. Under SAVE_KEY lies the board snapshot: play writes it, a win
 * removes it, and loading the gameplay scene restores it.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Assets/Scripts/Core/GameStateManager.h"
#include "Assets/Scripts/Core/GridManager.h"
#include "Assets/Scripts/Core/LevelBuilder.h"
#include "Assets/Scripts/Core/LevelDataSO.h"
#include "Assets/Scripts/Core/TrayManager.h"
#include "Assets/Scripts/Managers/LevelProgress.h"
#include "Assets/Scripts/Managers/ScoreManager.h"
#include "Assets/Scripts/Managers/UIManager.h"
#include "bench/bot/GreedyPlayer.h"
#include "platform/base/json.h"
#include "platform/headless/test_world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"
#include "scenes/scenes.h"
#include "temp_dir.h"

using namespace platform;
using namespace Velmora::Corvanth;
using SaveData = Core::GameStateManager::SaveData;

namespace {

// Matched letter for letter, markup included, against Info entries of the log, to count how often
// a snapshot was saved.
constexpr const char* kSaved = "<color=green><b>[Save System]</b> Game State Successfully Saved!</color>";

// Matches the level exactly and the text as a substring, so the same words logged at another level
// do not count.
int Count(const Log::Capture& logs, LogLevel level, std::string_view part) {
    return static_cast<int>(std::count_if(logs.Entries().begin(), logs.Entries().end(), [&](const auto& e) {
        return e.level == level && e.text.find(part) != std::string::npos;
    }));
}

// Null both when there is no UIManager and when it has no popup open, so callers can test one
// value in any scene.
Ref<Object> Popup() {
    auto ui = Managers::UIManager::Instance();
    return ui ? ui->currentPopup : Ref<Object>();
}

// Taps the tile the bot picks, if any, and lets the tap land.
void TapBestTile(headless::TestWorld& tw) {
    // Either step may come up empty: no move to choose, or no screen point for the tile. The
    // frames run all the same, so a loop around this call still moves time on and lets flights and
    // matches end.
    auto tile = Bot::GreedyPlayer::ChooseMove();
    auto point = tile ? Bot::GreedyPlayer::ScreenPointOf(*tile) : std::nullopt;
    if (point) tw.Tap(*point);
    tw.Step(2);
}

// The shipped level's tiles as board records, with their authored ids.
SaveData LevelOnTheBoard(int level) {
    SaveData data;
    for (const auto& tile : Core::LevelDataSO::LoadForLevel(level)->tiles) {
        // The world position shifts by half a cell per layer: a tile at (2, 3, 1) lies at (2.5,
        // 3.5, 0).
        const Vec3Int p = tile.position;
        data.remainingBoardTiles.push_back(
            std::make_shared<Core::TileData>(tile.id, p, Vec3{p.x + 0.5f * p.z, p.y + 0.5f * p.z, 0}));
    }
    return data;
}

// Moves one board tile of each of these ids into the tray, in this order.
void MoveToTray(SaveData& data, const std::vector<int>& ids) {
    auto& board = data.remainingBoardTiles;
    for (int id : ids) {
        // A tile already moved has left the board, so a repeated id finds the next tile with that
        // id. The assertion returns from this helper alone; the calling test runs on.
        auto it = std::find_if(board.begin(), board.end(), [&](const auto& t) { return t->id == id; });
        ASSERT_NE(it, board.end()) << "no tile with id " << id;
        // Copied to the tray before the erase, which invalidates the iterator.
        data.trayTiles.push_back(*it);
        board.erase(it);
    }
}

// The first `count` distinct ids of the level, each of which has at least three tiles.
std::vector<int> DistinctIds(const SaveData& data, std::size_t count) {
    // Ids come in order of first appearance. If the level has too few, the expectation fails and
    // the list is padded with zeros to `count`, so that callers can still index it.
    std::vector<int> ids;
    for (const auto& tile : data.remainingBoardTiles)
        if (std::find(ids.begin(), ids.end(), tile->id) == ids.end() && ids.size() < count)
            ids.push_back(tile->id);
    EXPECT_EQ(ids.size(), count);
    ids.resize(count);
    return ids;
}

// The game started afresh on one store file, as a relaunch starts it; the previous run ends without
// saving, as a kill ends it. The player has finished the tutorial.
class GameRelaunchTest : public ::testing::Test {
  protected:
    headless::TestWorld& Launch() {
        // Ends the previous run, if there was one, before the next one opens the same file.
        tw.reset();
        tw.emplace(headless::TestWorld::Options{.prefsFile = File()});
        // Set before the first scene loads, so that its objects already find the tutorial
        // finished. It goes into the live store on every launch, whatever the file held.
        tw->prefs().SetInt("TutorialCompleted", 1);
        scenes::RegisterAll();
        tw->world().LoadScene(0);
        tw->Step();
        return *tw;
    }
    std::filesystem::path File() const { return dir / "prefs.json"; }
    // Writes the store file as a run left it.
    void Leave(const PreferenceStore::Entries& entries) {
        // A store separate from the game's, so the file can be prepared before Launch opens it.
        PreferenceStore store(File());
        for (const auto& [key, value] : entries) {
            // Integers and strings are the two kinds written; an entry holding a float would be
            // passed over.
            if (const int* i = std::get_if<int>(&value)) store.SetInt(key, *i);
            if (const std::string* s = std::get_if<std::string>(&value)) store.SetString(key, *s);
        }
        ASSERT_TRUE(store.Save());
    }
    // Puts any JSON value under `key` among the file's integers, as a hand edit would.
    void StoreByHand(const std::string& key, const Json& value) {
        // Edits the JSON text itself, because the store's typed setters could not put an array or
        // a bool among the integers. The file must already exist and parse, so Leave comes first.
        std::ifstream in(File());
        std::optional<Json> store = ParseJson(std::string(std::istreambuf_iterator<char>(in), {}));
        ASSERT_TRUE(store);
        (*store)["ints"][key] = value;
        // The temporary stream closes at the end of this statement, so the whole text is in the
        // file before the next launch reads it.
        std::ofstream(File(), std::ios::trunc) << WriteJson(*store);
    }
    // The file once the move saved last has reached it.
    std::optional<PreferenceStore::Entries> OnDisk() {
        // Waits for a write already under way but asks for none, so values that were set and not
        // yet saved do not show up. Without a running game it just reads the file.
        if (tw) tw->prefs().FinishBackgroundSave();
        return PreferenceStore::ReadFile(File());
    }

    // The limit counts simulated seconds, not real ones: at a frame time of 0.05, one second is
    // about 20 frames. If the scene is already active, no frame runs.
    bool StepUntilScene(const std::string& name, double seconds = 10) {
        for (double t = 0; t < seconds && SceneManager::ActiveScene().name != name;
             t += tw->backend().frameTime)
            tw->Step();
        return SceneManager::ActiveScene().name == name;
    }
    void TapObject(const std::string& path) {
        auto object = Object::FindActive(path);
        ASSERT_TRUE(object) << path;
        auto rect = object->GetComponent<UIRect>();
        auto corners = rect->GetWorldCorners();
        // Corners 0 and 2 are diagonal, so their mean is the centre wherever the pivot lies. The
        // canvas's own camera then turns it into the screen point that a tap needs.
        Vec3 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2, corners[0].z};
        tw->Tap(UIPoints::WorldToScreenPoint(Canvas::Of(*object)->camera(), centre));
        tw->Step(2);
    }
    // From the home menu through Play into the gameplay scene's first frames.
    void Play() {
        ASSERT_TRUE(StepUntilScene("Home"));
        TapObject("Play Button");
        // One second is far less than the wait for the home menu, so a slow or lost passage fails
        // here.
        ASSERT_TRUE(StepUntilScene("Gameplay", 1));
        tw->Step();
    }
    // The win popup is open and, after its first frame, shows this title.
    void ExpectWinPopup(const std::string& title) {
        ASSERT_TRUE(Popup());
        EXPECT_EQ(Popup()->name(), "WinPanel");
        tw->Step();
        EXPECT_EQ(PopupTitle(), title);
    }
    // An absent title reads as empty text, which makes the comparison fail instead of
    // dereferencing null.
    std::string PopupTitle() {
        auto title = Object::FindActive("Panel/Title");
        return title ? title->GetComponent<TextLabel>()->text() : "";
    }
    // Needs the gameplay scene, where a GridManager exists. The result refers to the manager's own
    // list, so it changes as tiles leave and must not be kept across a scene change.
    const std::vector<std::shared_ptr<Core::TileData>>& Board() {
        return Object::FindFirstOfType<Core::GridManager>()->GetActiveTiles();
    }
    Core::TrayManager& Tray() { return *Object::FindFirstOfType<Core::TrayManager>(); }

    TempDir dir;
    // Declared after the directory and so destroyed before it: the game is gone when its folder is
    // removed.
    std::optional<headless::TestWorld> tw;
};

}  // namespace

// The audio service's hook, the tutorial and the power-ups all write at a scene change: the store is
// written once for them, off the frame, and what they wrote is on disk for a kill after that frame
// and for the next start.
TEST_F(GameRelaunchTest, AScenePassageWritesTheStoreOnceOffTheFrame) {
    struct Passage {
        const char* scene;
        // The Powerup_Undo count expected on disk. Entering Gameplay adds one use and entering
        // Home adds none, which gives 1, 1, 2 here and then 3 and 4 for the two entries after the
        // loop.
        int undoUses;
    };
    auto& game = Launch();
    // A value other than the 0 expected on disk afterwards, so the passage must really have
    // written this key.
    game.prefs().SetInt("BGMMute", 2);
    for (const Passage& passage : {Passage{"Gameplay", 1}, Passage{"Home", 1}, Passage{"Gameplay", 2}}) {
        SCOPED_TRACE(passage.scene);
        game.world().LoadScene(passage.scene);
        for (int frame = 0; frame < 30; ++frame) {
            // Settles any earlier write first, so the count taken next can change only through
            // this frame.
            game.prefs().FinishBackgroundSave();
            const int writes = game.prefs().fileWrites();
            game.Step();
            EXPECT_EQ(game.prefs().fileWrites(), writes) << "frame " << frame << " wrote the store itself";
            // The scene changes in the first frame. Its write must not be counted right after
            // Step, yet must raise the count by exactly one once the background save is finished.
            if (frame == 0) {
                game.prefs().FinishBackgroundSave();
                EXPECT_EQ(game.prefs().fileWrites(), writes + 1) << "the passage's writes, in one";
            }
        }
        const auto onDisk = OnDisk();
        ASSERT_TRUE(onDisk);
        // Equal to the whole store in memory, so no value set during the passage is still waiting
        // to be written.
        EXPECT_EQ(*onDisk, game.prefs().AllEntries());
        EXPECT_EQ(std::get<int>(onDisk->at("Powerup_Undo")), passage.undoUses);
        EXPECT_EQ(std::get<int>(onDisk->at("TutorialCompleted")), 1);
        EXPECT_EQ(std::get<int>(onDisk->at("BGMMute")), 0);
    }

    // A kill right after the passage's frame keeps its writes.
    game.world().LoadScene("Gameplay");
    game.Step();
    // Neither Save nor FinishBackgroundSave is called first: the write begun in that frame has to
    // reach the file although the game ends at once.
    tw.reset();
    auto stored = PreferenceStore::ReadFile(File());
    ASSERT_TRUE(stored);
    EXPECT_EQ(std::get<int>(stored->at("Powerup_Undo")), 3);

    // So does an orderly quit, and the next start reads them.
    auto& again = Launch();
    again.world().LoadScene("Gameplay");
    again.Step();
    ASSERT_TRUE(again.prefs().Save());
    tw.reset();
    const PreferenceStore reopened(File());
    EXPECT_EQ(reopened.GetInt("Powerup_Undo"), 4);
    EXPECT_EQ(reopened.GetInt("Powerup_Shuffle"), 4);
    EXPECT_EQ(reopened.GetInt("TutorialCompleted"), 1);
}

TEST_F(GameRelaunchTest, PauseDuringTheLastMatchThenQuitOpensTheWinOnTheNextStart) {
    Launch();
    Play();
    tw->StepSeconds(2.5);
    // Stops as soon as the last tile leaves the board. Its match in the tray is then still
    // running, and the pause has to fall into that gap, before the win is declared.
    while (!Board().empty())
        TapBestTile(*tw);
    ASSERT_GT(Tray().activeMatchRoutines, 0);
    TapObject("Pause Button");
    tw->StepSeconds(2);
    ASSERT_EQ(Popup()->name(), "PausePanel");
    // Two seconds into the pause the win is still not recorded. The file holds just the snapshot
    // of an empty board and tray, and that is what the next start has to go by.
    ASSERT_FALSE(OnDisk()->contains("MaxUnlockedLevel"));
    EXPECT_EQ(std::get<std::string>(OnDisk()->at(Core::GameStateManager::SAVE_KEY)), SaveData{}.ToJsonText());

    Launch();
    Play();
    ExpectWinPopup("Level 1 Cleared");
    const auto disk = OnDisk();
    // The restored win counts as a first win of level 1, so level 2 is unlocked and the used-up
    // snapshot is removed.
    EXPECT_EQ(std::get<int>(disk->at("MaxUnlockedLevel")), 2);
    EXPECT_FALSE(disk->contains(Core::GameStateManager::SAVE_KEY));
}

TEST_F(GameRelaunchTest, AKillAtAReplayedWinsPopupLeavesNoBoardBehind) {
    Launch();
    ASSERT_TRUE(StepUntilScene("Home"));
    // Level 1 is replayed with level 3 already unlocked, so this win must leave the maximum at 3.
    tw->prefs().SetInt("MaxUnlockedLevel", 3);
    tw->prefs().SetInt("CurrentLevel", 1);
    // Loads the scene directly, since Play would switch to level 3, as the second half of the test
    // shows.
    SceneManager::LoadScene("Gameplay");
    tw->StepSeconds(2.5);
    // The cap turns a game that never reaches a popup into a failure instead of an endless loop.
    for (int n = 0; n < 2000 && !Popup(); ++n)
        TapBestTile(*tw);
    ASSERT_TRUE(Popup());
    ASSERT_EQ(Popup()->name(), "WinPanel");
    tw->Step();
    const auto disk = OnDisk();
    EXPECT_FALSE(disk->contains(Core::GameStateManager::SAVE_KEY));
    EXPECT_EQ(std::get<int>(disk->at("MaxUnlockedLevel")), 3);

    Launch();
    Play();
    EXPECT_FALSE(Popup());
    EXPECT_EQ(tw->prefs().GetInt("CurrentLevel"), 3);
    // A full deal of level 3 shows that nothing of the finished board was restored.
    EXPECT_EQ(Board().size(), Core::LevelDataSO::LoadForLevel(3)->tiles.size());
}

TEST_F(GameRelaunchTest, AnEmptyStoredBoardIsAWonLevel) {
    // The JSON text of a snapshot with no tiles, which is not the same as having no snapshot
    // stored.
    const std::string empty = SaveData{}.ToJsonText();
    struct Case {
        const char* what;
        PreferenceStore::Entries left;
    };
    // The second case has no Corvanth_SaveLevel, so the game must tell the level without it. Both
    // cases name level 4, and both must end with level 5 unlocked.
    const Case cases[] = {
        {"saved with its level",
         {{"CurrentLevel", 4},
          {"MaxUnlockedLevel", 4},
          {"Corvanth_SaveState", empty},
          {"Corvanth_SaveLevel", 4}}},
        {"an older store", {{"CurrentLevel", 4}, {"MaxUnlockedLevel", 4}, {"Corvanth_SaveState", empty}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the previous case's keys, such as its raised maximum. That case's game still
        // exists until Launch, but OnDisk has already waited for its writes, so none lands on the
        // new file.
        std::filesystem::remove(File());
        Leave(c.left);
        Launch();
        Play();
        ExpectWinPopup("Level 4 Cleared");
        EXPECT_EQ(std::get<int>(OnDisk()->at("MaxUnlockedLevel")), 5);
        EXPECT_FALSE(OnDisk()->contains(Core::GameStateManager::SAVE_KEY));
    }
}

TEST_F(GameRelaunchTest, ARestoreWritesTheSnapshotOnceWithEveryTileInPlace) {
    SaveData left = LevelOnTheBoard(5);
    const auto ids = DistinctIds(left, 3);
    // Two of one id and one each of two others make no triple, so no match starts and all four
    // tiles stay in the tray.
    MoveToTray(left, {ids[0], ids[0], ids[1], ids[2]});
    Leave({{"MaxUnlockedLevel", 5}, {"Corvanth_SaveState", left.ToJsonText()}});
    Launch();
    ASSERT_TRUE(StepUntilScene("Home"));
    // Cleared on the home menu, so that the count covers just the passage into the level. A save
    // for every tile put back would show as more than one.
    tw->ClearLogs();
    Play();
    EXPECT_EQ(Count(tw->logs(), LogLevel::Info, kSaved), 1);
    const auto stored =
        SaveData::Parse(std::get<std::string>(OnDisk()->at(Core::GameStateManager::SAVE_KEY)));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->remainingBoardTiles.size(), left.remainingBoardTiles.size());
    EXPECT_EQ(stored->trayTiles.size(), 4u);
}

TEST_F(GameRelaunchTest, TilesTheTrayRefusesStayOnTheBoardAndInTheSnapshot) {
    SaveData left = LevelOnTheBoard(5);
    const auto ids = DistinctIds(left, 4);
    // Seven without a triple fill the tray; the last two are refused.
    MoveToTray(left, {ids[0], ids[0], ids[1], ids[1], ids[2], ids[2], ids[3], ids[3], ids[3]});
    // Taken after nine tiles have left for the tray. Seven fit, as 2 + 2 + 2 + 1, and the
    // remaining two of the last id go back, hence the + 2 below.
    const std::size_t boardBefore = left.remainingBoardTiles.size();
    Leave({{"MaxUnlockedLevel", 5}, {"Corvanth_SaveState", left.ToJsonText()}});
    Launch();
    Play();
    EXPECT_EQ(Tray().tilesInTray.size(), 7u);
    EXPECT_EQ(Board().size(), boardBefore + 2);
    // A full tray without a match is a loss, so the popup opens straight after the restore; the
    // snapshot must still hold every tile.
    ASSERT_TRUE(Popup());
    EXPECT_EQ(Popup()->name(), "LosePanel");
    const auto stored =
        SaveData::Parse(std::get<std::string>(OnDisk()->at(Core::GameStateManager::SAVE_KEY)));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->remainingBoardTiles.size(), boardBefore + 2);
    EXPECT_EQ(stored->trayTiles.size(), 7u);
}

TEST_F(GameRelaunchTest, MoreTilesThanTheLevelHoldsNeverMakeTheClearedCountNegative) {
    SaveData left = LevelOnTheBoard(1);
    // Stacked on the level's own cells, so the board stays within its layout.
    for (int i = 0; i < 6; ++i) {
        // Copies the pointer rather than binding a reference, because push_back may reallocate the
        // vector while the element is in use.
        const auto cell = left.remainingBoardTiles[i];
        left.remainingBoardTiles.push_back(
            std::make_shared<Core::TileData>(0, cell->position, cell->worldPosition));
    }
    Leave({{"Corvanth_SaveState", left.ToJsonText()}});
    Launch();
    Play();
    EXPECT_EQ(Board().size(), left.remainingBoardTiles.size());
    // Cleared triples follow from the tiles that are gone. With six more than the level holds, the
    // plain sum would be -6 / 3 = -2, and the count has to stop at 0.
    EXPECT_EQ(Managers::ScoreManager::Instance->pairsCleared, 0);
}

TEST_F(GameRelaunchTest, HomeThenPlayAfterTheLastLevelKeepsCounting) {
    const int count = Core::LevelDataSO::ShippedLevelCount();
    // The last shipped level is current and the one after it is unlocked. With 10 shipped levels,
    // the menu offers 11, which plays the tiles of Level_1 under its own number, and 12 then plays
    // Level_2.
    Leave({{"CurrentLevel", count}, {"MaxUnlockedLevel", count + 1}});
    Launch();
    ASSERT_TRUE(StepUntilScene("Home"));
    EXPECT_EQ(Object::FindActive("Level Text")->GetComponent<TextLabel>()->text(),
              "Level : " + std::to_string(count + 1));
    Play();
    EXPECT_EQ(tw->prefs().GetInt("CurrentLevel"), count + 1);
    EXPECT_EQ(Object::FindFirstOfType<Core::LevelBuilder>()->currentLevel->name, "Level_1");
    // Opens the popup directly instead of playing the board out; the maximum checked at the end
    // shows that this counts as a win.
    Managers::UIManager::Instance()->ShowWinPanel();
    tw->Step();
    EXPECT_EQ(PopupTitle(), fmt::format("Level {} Cleared", count + 1));
    EXPECT_EQ(Object::FindActive("Panel/Level Score")->GetComponent<TextLabel>()->text(),
              fmt::format("Level {} Score:", count + 1));
    TapObject("Home Button");
    Play();
    EXPECT_EQ(tw->prefs().GetInt("CurrentLevel"), count + 2);
    EXPECT_EQ(Object::FindFirstOfType<Core::LevelBuilder>()->currentLevel->name, "Level_2");
    EXPECT_EQ(std::get<int>(OnDisk()->at("MaxUnlockedLevel")), count + 2);
}

// A hand-edited maximum that the store drops or that reads below 1 never locks the level being played:
// the home menu offers level 6 and Play brings back its board and tray.
TEST_F(GameRelaunchTest, AnUnreadableOrTooLowMaximumKeepsTheBoardOfTheCurrentLevel) {
    SaveData left = LevelOnTheBoard(6);
    const auto ids = DistinctIds(left, 2);
    MoveToTray(left, {ids[0], ids[1]});
    // The first three are no integers at all, while -1 and 0 are integers below the first level.
    // Each has to fall back on CurrentLevel.
    const std::pair<const char*, Json> maxima[] = {
        {"an array", Json::array({6})}, {"a bool", true}, {"a text", "6"}, {"-1", -1}, {"0", 0}};
    for (const auto& [what, max] : maxima) {
        SCOPED_TRACE(what);
        std::filesystem::remove(File());
        Leave({{"CurrentLevel", 6},
               {Core::GameStateManager::SAVE_KEY, left.ToJsonText()},
               {Core::GameStateManager::SAVE_LEVEL_KEY, 6}});
        // Comes after Leave, which writes the file and its integers for this edit to change.
        StoreByHand("MaxUnlockedLevel", max);

        Launch();
        ASSERT_TRUE(StepUntilScene("Home"));
        EXPECT_EQ(Object::FindActive("Level Text")->GetComponent<TextLabel>()->text(), "Level : 6");
        Play();
        EXPECT_EQ(tw->prefs().GetInt("CurrentLevel"), 6);
        EXPECT_EQ(Object::FindFirstOfType<Core::LevelBuilder>()->currentLevel->name, "Level_6");
        EXPECT_EQ(Board().size(), left.remainingBoardTiles.size());
        EXPECT_EQ(Tray().tilesInTray.size(), 2u);
        // The snapshot stored again after the restore still names level 6, so a further relaunch
        // would find the same board.
        EXPECT_EQ(std::get<int>(OnDisk()->at(Core::GameStateManager::SAVE_LEVEL_KEY)), 6);
    }
}

namespace {

// Plays, restores and wins on the store in `file` until killed: every move, restore and win writes it.
// Writes a byte to `ready` once its first board is built.
[[noreturn]] void WriteTheStoreUntilKilled(const std::filesystem::path& file, int seed, int ready) {
    // Each round has its own seed but shares the file, so a writer carries on from what the
    // previous kill left.
    headless::TestWorld tw({.frameTime = 0.05, .seed = seed, .prefsFile = file});
    scenes::RegisterAll();
    for (;;) {
        SceneManager::LoadScene("Gameplay");
        tw.Step();
        if (ready >= 0) {
            const char byte = 1;
            // _exit leaves the forked child without running exit handlers or buffers inherited
            // from the test process.
            if (write(ready, &byte, 1) != 1) _exit(1);
            close(ready);
            ready = -1;
        }
        tw.Step(12);
        // Few taps per round, so the loop often reloads the scene with tiles still in play and
        // restores its own snapshot.
        for (int taps = 0; taps < 8 && !Popup(); ++taps)
            TapBestTile(tw);
        if (!Popup()) continue;
        // One frame for the popup, so that its own writes are made before the level moves on.
        tw.Step();
        // A win goes on to the next level. A loss must clear the snapshot, or the next load would
        // restore the same full tray and the writer would make no more moves.
        if (Popup()->name() == "WinPanel")
            Managers::LevelProgress::AdvanceCurrentLevel();
        else if (auto state = Object::FindFirstOfType<Core::GameStateManager>())
            state->ClearSave();
    }
}

}  // namespace

TEST(StoreKillTest, EveryStoreAKillLeavesRestoresIntoALevelThatCanBeFinished) {
    TempDir dir;
    const auto file = dir / "prefs.json";
    // The fixed seed repeats the delays from run to run; where in a write the kill falls still
    // depends on the machine.
    std::mt19937 random(7);
    std::vector<std::string> left;
    for (int round = 0; round < 4; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            // Does not return, so the child never runs the rest of this test.
            WriteTheStoreUntilKilled(file, round + 1, ready[1]);
        }
        // With the parent's copy of the write end closed, a child that dies early ends the read
        // with 0 bytes instead of leaving it blocked.
        close(ready[1]);
        char byte = 0;
        EXPECT_EQ(read(ready[0], &byte, 1), 1) << "the writer ended before its first board";
        close(ready[0]);
        // Counted from the first board, so start-up time does not use up the delay of 0 to 300 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution(0, 300)(random)));
        kill(child, SIGKILL);
        int status = 0;
        // Reaps the child and makes sure that it is gone before its file is read.
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own";
        // A kill may come before the first write, when there is no file yet.
        if (std::filesystem::exists(file)) left.push_back(ReadAll(file));
    }
    ASSERT_FALSE(left.empty());
    // The next start clears what the last kill left beside the store.
    { PreferenceStore next(file); }
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename(), "prefs.json") << "a damaged store or a temporary file was left";

    for (std::size_t k = 0; k < left.size(); ++k) {
        SCOPED_TRACE(k);
        TempDir copy;
        // Each store gets a folder of its own, so that playing on one cannot change another.
        copy.Write("prefs.json", left[k]);
        ASSERT_TRUE(PreferenceStore::ReadFile(copy / "prefs.json"));
        headless::TestWorld tw({.prefsFile = copy / "prefs.json"});
        scenes::RegisterAll();
        SceneManager::LoadScene("Gameplay");
        tw.Step(2);
        EXPECT_EQ(Count(tw.logs(), LogLevel::Warning, "discarded"), 0);
        const auto builder = Object::FindFirstOfType<Core::LevelBuilder>();
        const auto& tray = Object::FindFirstOfType<Core::TrayManager>()->tilesInTray;
        // Counts tile views in both board and tray. Tiles vanish in threes of one icon, so a level
        // can be finished only if every icon's count is a multiple of 3.
        std::map<const Sprite*, int> perIcon;
        int tiles = 0;
        for (const auto& view : Object::FindAllOfType<Core::TileView>()) {
            ++perIcon[view->GetIconSprite().get()];
            ++tiles;
        }
        for (const auto& [icon, n] : perIcon)
            EXPECT_EQ(n % 3, 0) << icon->name();
        // No tile is lost or doubled: in a level of 18 tiles with 12 left, the restored score must
        // show 2 cleared triples.
        EXPECT_EQ(tiles + 3 * Managers::ScoreManager::Instance->pairsCleared,
                  static_cast<int>(builder->currentLevel->tiles.size()));
        // An empty level must open as won, and one with room in the tray must open without a
        // popup. A full tray is left out, since it may be a loss.
        if (tiles == 0) {
            ASSERT_TRUE(Popup());
            EXPECT_EQ(Popup()->name(), "WinPanel");
        } else if (static_cast<int>(tray.size()) <
                   Object::FindFirstOfType<Core::TrayManager>()->maxCapacity) {
            EXPECT_FALSE(Popup());
        }
    }
}

namespace {

// A level of the shipped game played from a fresh deal with taps among undos, shuffles and hints.
struct PlayedLevel {
    // Half the view's height when the board was dealt.
    float dealtSize = 0;
    // Every snapshot the play stored, in order, each once.
    std::vector<std::string> saved;
    // Power-up uses spent: undo, shuffle, hint.
    int spent[3] = {};
};

// More than the play can use: 30 moves are three rounds of the key cycle, at most 6 undos, 3
// shuffles and 3 hints.
constexpr int kPowerupUses = 50;
// In the order of PlayedLevel::spent, which is filled by the same index.
const char* const kPowerupKeys[] = {"Powerup_Undo", "Powerup_Shuffle", "Powerup_Hint"};

// Opens `level` in the gameplay scene, with the tutorial over and plenty of power-ups.
void OpenLevel(int level) {
    Prefs::SetInt("TutorialCompleted", 1);
    Prefs::SetInt("CurrentLevel", level);
    for (const char* key : kPowerupKeys)
        Prefs::SetInt(key, kPowerupUses);
    // The scene is built in the caller's next Step, so logs cleared in between hold just the load.
    // A snapshot in the store is left alone and will be restored.
    SceneManager::LoadScene("Gameplay");
}

PlayedLevel PlayWithPowerups(headless::TestWorld& tw, int level, int moves) {
    OpenLevel(level);
    tw.Step();
    PlayedLevel played;
    // Read after the first frame, when the fresh deal has set the camera, and before any tile is
    // taken.
    played.dealtSize = Camera::Main()->orthographicSize();
    tw.StepSeconds(2.5);
    // A tap, or the key of a power-up: undo right after a tap and after a match, a shuffle and a
    // hint between taps.
    const std::optional<Key> kTap;
    const std::optional<Key> kCycle[] = {kTap, kTap, Key::Digit1, kTap, Key::Digit2,
                                         kTap, kTap, Key::Digit3, kTap, Key::Digit1};
    for (int move = 0; move < moves && !Popup(); ++move) {
        // The condition asks whether the entry holds a key; the empty kTap entries go to the tap
        // branch.
        if (const auto key = kCycle[move % std::size(kCycle)]) {
            tw.PressKey(*key);
            tw.Step();
        } else {
            TapBestTile(tw);
        }
        // Flights, matches and shuffles end before the next move, which a moving board would refuse.
        tw.StepSeconds(1.2);
        // A cleared snapshot reads as empty text, and a move that changed nothing leaves the text
        // last kept; neither is added.
        const std::string text = Prefs::GetString(Core::GameStateManager::SAVE_KEY);
        if (!text.empty() && (played.saved.empty() || played.saved.back() != text))
            played.saved.push_back(text);
    }
    for (int i = 0; i < 3; ++i)
        played.spent[i] = kPowerupUses + 1 - Prefs::GetInt(kPowerupKeys[i]);
    return played;
}

}  // namespace

TEST(PlayedBoardRestoreTest, EveryBoardPlaySavesRestoresAndOneWithAFarTileIsDealtAfresh) {
    for (const int level : {1, 4, 9, 17, 29}) {
        SCOPED_TRACE(fmt::format("level {}", level));
        headless::TestWorld::Options options;
        options.frameTime = 0.05;
        options.seed = level;
        headless::TestWorld tw(options);
        scenes::RegisterAll();
        const PlayedLevel played = PlayWithPowerups(tw, level, 30);
        // Makes sure that the snapshots really come from play with all three power-ups.
        for (int i = 0; i < 3; ++i)
            EXPECT_GT(played.spent[i], 0) << kPowerupKeys[i] << " was never used";
        ASSERT_GE(played.saved.size(), 10u);

        for (std::size_t k = 0; k < played.saved.size(); ++k) {
            SCOPED_TRACE(fmt::format("snapshot {}", k));
            const auto stored = SaveData::Parse(played.saved[k]);
            ASSERT_TRUE(stored);
            // Stored before the scene loads, because loading is what restores it. The same game
            // serves for every snapshot.
            Prefs::SetString(Core::GameStateManager::SAVE_KEY, played.saved[k]);
            OpenLevel(level);
            tw.ClearLogs();
            tw.Step();
            EXPECT_EQ(Count(tw.logs(), LogLevel::Warning, "discarded"), 0);
            EXPECT_EQ(Object::FindFirstOfType<Core::GridManager>()->GetActiveTiles().size() +
                          Object::FindFirstOfType<Core::TrayManager>()->tilesInTray.size(),
                      stored->remainingBoardTiles.size() + stored->trayTiles.size());
            // A restored board has no tile outside the dealt layout, so it never needs a wider
            // view than the deal did.
            EXPECT_LE(Camera::Main()->orthographicSize(), played.dealtSize);
        }

        // The last board with one tile far to the right would frame every tile a speck.
        SaveData far = *SaveData::Parse(played.saved.back());
        auto& tile = *far.remainingBoardTiles.front();
        tile.position.x = 9999;
        // Keeps the world position in step with the cell: on layer 2 it becomes 9999 + 1 = 10000.
        tile.worldPosition.x = 9999 + 0.5f * tile.position.z;
        Prefs::SetString(Core::GameStateManager::SAVE_KEY, far.ToJsonText());
        OpenLevel(level);
        tw.ClearLogs();
        tw.Step();
        EXPECT_EQ(Count(tw.logs(), LogLevel::Warning, "outside the level's layout"), 1);
        // A full deal at the original view size shows that the whole snapshot was dropped, not
        // just the far tile.
        EXPECT_EQ(Object::FindFirstOfType<Core::GridManager>()->GetActiveTiles().size(),
                  Core::LevelDataSO::LoadForLevel(level)->tiles.size());
        EXPECT_EQ(Camera::Main()->orthographicSize(), played.dealtSize);
    }
}
