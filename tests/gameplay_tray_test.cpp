/*
 * Plays the gameplay scene headless with simulated presses and checks the board, tray, popups and
 * draw order. Open must run first: it seeds the random generator, stores the level, loads the
 * scene, fills the shared references and waits for the board to drop in. Frame and TapTile then
 * advance the world and add a failure for whatever PlayChecks reports, so tests using them check
 * the invariants as well as their own expectations. TileEntries and TilesDrawnApart read the draw
 * list of the current moment and step nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Assets/Scripts/Core/GameStateManager.h"
#include "Assets/Scripts/Core/GridManager.h"
#include "Assets/Scripts/Core/LevelBuilder.h"
#include "Assets/Scripts/Core/TrayManager.h"
#include "Assets/Scripts/Managers/InputHandler.h"
#include "Assets/Scripts/Managers/ScoreManager.h"
#include "Assets/Scripts/Managers/UIManager.h"
#include "bench/bot/GreedyPlayer.h"
#include "bench/bot/PlayChecks.h"
#include "platform/base/random.h"
#include "platform/headless/test_world.h"
#include "platform/physics/physics2d.h"
#include "platform/store/prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"
#include "scenes/scenes.h"

using namespace platform;
using namespace Velmora::Corvanth;
using Core::TileView;

namespace {

// The gameplay scene, headless, with a level built and dropped in.
class GameplayTest : public ::testing::Test {
  protected:
    // The members are built before this body runs, so the test world already exists when the
    // scenes are registered.
    GameplayTest() { scenes::RegisterAll(); }
    // Seeding comes before the load, so what the scene draws from Random while it is built repeats
    // from run to run. A test may call this twice; the second call replaces the references and the
    // checks with those of the newly loaded scene.
    void Open(int level, int seed = 1) {
        Random::InitState(seed);
        Prefs::SetInt("CurrentLevel", level);
        tw.world().LoadScene("Gameplay");
        tw.Step();
        builder = Object::FindFirstOfType<Core::LevelBuilder>();
        ASSERT_TRUE(builder && builder->currentLevel);
        tray = Object::FindFirstOfType<Core::TrayManager>();
        grid = Object::FindFirstOfType<Core::GridManager>();
        checks = std::make_unique<Bot::PlayChecks>(static_cast<int>(builder->currentLevel->tiles.size()));
        tw.StepSeconds(2.5);
        // Tests count log entries from zero, so the messages of loading and dropping in are
        // discarded here.
        tw.ClearLogs();
    }
    // One frame, then the invariants.
    void Frame() {
        tw.Step();
        if (SceneManager::ActiveScene().name != "Gameplay") return;  // a popup's home button
        // A popup's retry or next-level button deals a new board.
        if (auto current = Object::FindFirstOfType<Core::LevelBuilder>(); current && current != builder) {
            // Checks made for the old board carry its tile count, so a new builder needs new ones.
            // The tray and grid references are not renewed here; a test that may press popup
            // buttons has to look those objects up again.
            builder = current;
            checks = std::make_unique<Bot::PlayChecks>(static_cast<int>(builder->currentLevel->tiles.size()));
        }
        // ADD_FAILURE does not stop the test, so every broken invariant of the frame is reported,
        // with the frame number.
        for (auto& line : checks->Check())
            ADD_FAILURE() << "frame " << Time::FrameCount() << ": " << line;
    }
    // The tile must have a screen point, as the result is dereferenced unchecked. Both frames
    // after the press go through the invariants.
    void TapTile(const TileView& tile) {
        tw.Tap(*Bot::GreedyPlayer::ScreenPointOf(tile));
        Frame();
        Frame();
    }
    // Board tiles that can be taken now, in lookup order.
    std::vector<Ref<TileView>> Takeable() const {
        std::vector<Ref<TileView>> out;
        // Tiles in flight are left out, and the parent's name keeps out those already moved to the
        // tray.
        for (auto& v : Object::FindAllOfType<TileView>())
            if (v->Data() && v->Data()->isClickable && !v->isMoving() &&
                v->object().parent()->name() != "TrayTiles_Active")
                out.push_back(v);
        return out;
    }
    Vec2 ScreenOf(Vec3 world) const {
        Vec3 s = Camera::Main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }

    // Where each tile's entries (its base and icon) fall in this frame's draw list, by tile object.
    static std::map<const Object*, std::vector<size_t>> TileEntries() {
        // The list is scanned from front to back, so the indices stored for a tile are in
        // ascending order.
        std::map<const Object*, std::vector<size_t>> out;
        const DrawList list = DrawList::Collect(Camera::Main().Get());
        for (size_t i = 0; i < list.entries().size(); ++i) {
            const Component* source = list.entries()[i].source;
            // A base or icon may sit on a child object, so the search climbs from the entry's
            // source to the nearest object with a TileView. Entries without a source, or outside a
            // tile, are skipped.
            for (const Object* o = source ? &source->object() : nullptr; o; o = o->parentObject())
                if (o->GetComponent<TileView>()) {
                    out[o].push_back(i);
                    break;
                }
        }
        return out;
    }
    // How many tiles have something drawn between their parts.
    static int TilesDrawnApart() {
        int apart = 0;
        // Indices 4 and 5 span 5 - 4 + 1 = 2 places for 2 entries, so nothing lies between; 4 and
        // 6 span 3 places and count as apart. No list is empty, because a key is made only when an
        // index is pushed.
        for (const auto& [tile, places] : TileEntries())
            if (places.back() - places.front() + 1 != places.size()) ++apart;
        return apart;
    }

    headless::TestWorld tw;
    Ref<Core::LevelBuilder> builder;
    Ref<Core::TrayManager> tray;
    Ref<Core::GridManager> grid;
    std::unique_ptr<Bot::PlayChecks> checks;
};

}  // namespace

TEST_F(GameplayTest, TheInterfaceSitsAtTheScreenEdgesWithSevenSlotsLeftToRight) {
    tw.SetScreenSize(540, 960);
    Open(12);
    ASSERT_EQ(tray->uiSlots.size(), 7u);
    for (size_t i = 1; i < tray->uiSlots.size(); ++i)
        EXPECT_LT(tray->uiSlots[i - 1]->GetWorldCorners()[0].x, tray->uiSlots[i]->GetWorldCorners()[0].x);

    auto cam = Camera::Main();
    // Corner 1 is the upper left and corner 2 the upper right, so on this 540 x 960 screen they
    // belong at y 960 and x 540.
    auto top = Object::FindActive("TopBar")->GetComponent<UIRect>()->GetWorldCorners();
    EXPECT_NEAR(UIPoints::WorldToScreenPoint(cam, top[1]).y, 960, 1) << "the top bar's upper edge";
    EXPECT_NEAR(UIPoints::WorldToScreenPoint(cam, top[2]).x, 540, 1);

    // One slot is one world unit wide; the tray sits at the stored anchor.
    auto slot = tray->uiSlots[0]->GetWorldCorners();
    EXPECT_NEAR((slot[3] - slot[0]).Magnitude(), 1, 1e-3f);
    EXPECT_NEAR(tray->transform().position().y, Prefs::GetFloat("CalculatedTrayWorldY"), 1e-3f);

    auto first = Takeable().front();
    const Vec3 before = first->transform().position();
    tw.Tap(*Bot::GreedyPlayer::ScreenPointOf(*first));
    // A single step shows that the press is handled and the flight begun within the same frame.
    tw.Step();
    EXPECT_GT(first->moveProgress(), 0) << "the flight starts in the frame of the press";
    EXPECT_NE(first->transform().position(), before);
    tw.StepSeconds(0.3);
    // Opposite corners average to the slot's centre. The tray was empty, so the first tile must
    // land in slot 0.
    Vec3 centre = (slot[0] + slot[2]) * 0.5f;
    EXPECT_NEAR(first->transform().position().x, centre.x, 0.05f);
    EXPECT_NEAR(first->transform().position().y, centre.y, 0.05f);
}

TEST_F(GameplayTest, ACoveredTileIsRefusedAndAPressOverTheInterfaceDoesNothing) {
    Open(12);
    // A point on a covered tile that no higher tile's collider reaches.
    std::optional<Vec2> point;
    for (auto& view : Object::FindAllOfType<TileView>()) {
        if (view->Data()->isClickable || point) continue;
        Vec3 c = view->transform().position();
        // Tries four points, 0.45 units from the centre on both axes, where a tile that covers
        // only part of this one may leave it bare.
        for (float dx : {-0.45f, 0.45f})
            for (float dy : {-0.45f, 0.45f}) {
                bool alone = true;
                for (auto& hit : Physics2D::OverlapPointAll({c.x + dx, c.y + dy}))
                    alone = alone && hit->GetComponent<TileView>() == view;
                if (alone && !point) point = ScreenOf({c.x + dx, c.y + dy, 0});
            }
    }
    ASSERT_TRUE(point);
    tw.Tap(*point);
    Frame();
    // One entry tells what was hit and one tells that it was refused; a third would mean the press
    // was handled further.
    ASSERT_EQ(tw.logs().Entries().size(), 2u);
    EXPECT_TRUE(
        tw.logs().Entries()[0].text.starts_with("[InputDebugger] Raycast hit object: Tile at Layer Z: "));
    EXPECT_TRUE(tw.logs().Entries()[1].text.starts_with("[InputDebugger] BLOCKED: You clicked a tile"));
    EXPECT_TRUE(tray->tilesInTray.empty());

    // An image stretched over the whole canvas takes the press before the board does, so not even
    // the hit message is logged for a tile that could otherwise be taken.
    auto cover = Object::Create("Cover", Object::FindActive("Canvas"));
    EnsureUIRect(*cover)->StretchToParent();
    cover->AddComponent<Image>();
    tw.ClearLogs();
    TapTile(*Takeable().front());
    EXPECT_TRUE(tw.logs().Entries().empty());
    EXPECT_TRUE(tray->tilesInTray.empty());
}

TEST_F(GameplayTest, TheBotPlaysALevelToAWin) {
    Open(3);
    // The bot may have no move in a given round; the frames still run, so flights and matches can
    // go on. The limit of 3000 rounds, two frames each, ends a game that never reaches a win.
    for (int n = 0; n < 3000 && !tw.logs().Contains("GAME CLEARED! You Win!"); ++n) {
        if (auto tile = Bot::GreedyPlayer::ChooseMove()) tw.Tap(*Bot::GreedyPlayer::ScreenPointOf(*tile));
        Frame();
        Frame();
    }
    EXPECT_TRUE(tw.logs().Contains("GAME CLEARED! You Win!"));
    EXPECT_TRUE(grid->GetActiveTiles().empty());
    ASSERT_TRUE(Managers::UIManager::Instance()->currentPopup);
    EXPECT_EQ(Managers::UIManager::Instance()->currentPopup->name(), "WinPanel");
    tw.StepSeconds(0.5);
    EXPECT_EQ(Managers::ScoreManager::Instance->pairsCleared,
              Managers::ScoreManager::Instance->totalPairsInLevel);
    auto bar = Managers::ScoreManager::Instance->scoreFillBar;
    EXPECT_FLOAT_EQ(bar->rect().width, Managers::ScoreManager::Instance->maxBarWidth);
}

TEST_F(GameplayTest, AFullTrayWithoutATripleIsLost) {
    Open(12);
    // Counts the tiles taken per icon; an icon not seen yet starts at 0. With at most two of each,
    // no triple can form, and seven slots need at least four icons, as in 2 + 2 + 2 + 1.
    std::map<const Sprite*, int> taken;
    while (tray->tilesInTray.size() < 7u) {
        Ref<TileView> pick;
        for (auto& v : Takeable())
            if (taken[v->GetIconSprite().get()] < 2) pick = v;
        ASSERT_TRUE(pick) << "no tile left that avoids a triple";
        ++taken[pick->GetIconSprite().get()];
        TapTile(*pick);
    }
    EXPECT_TRUE(tw.logs().Contains("GAME OVER! Tray is full and no matches were made."));
    ASSERT_TRUE(Managers::UIManager::Instance()->currentPopup);
    EXPECT_EQ(Managers::UIManager::Instance()->currentPopup->name(), "LosePanel");
    // A direct call skips the input handling, so this shows that the tray itself refuses an eighth
    // tile, and that its seven stay.
    EXPECT_FALSE(tray->TryAddTileToTray(Takeable().front()));
    EXPECT_TRUE(tw.logs().Contains(LogLevel::Warning, "Tray is full! Game Over condition."));
    EXPECT_EQ(tray->tilesInTray.size(), 7u);
}

TEST_F(GameplayTest, ARestoredTrayIsLaidOutInItsSlotsInSavedOrder) {
    Open(12);
    for (int i = 0; i < 4; ++i)
        TapTile(*Bot::GreedyPlayer::ChooseMove());
    tw.StepSeconds(1.5);
    // A match removes three tiles, so the four taken leave at least one to save. The pause before
    // this lets flights and a match finish.
    auto saved = tray->GetTilesInTrayData();
    ASSERT_FALSE(saved.empty());
    // The cells are copied as plain values, to be compared after the scene and its tiles have been
    // replaced.
    std::vector<Vec3Int> cells;
    for (auto& r : saved)
        cells.push_back(r->position);

    Open(12);
    ASSERT_EQ(tray->tilesInTray.size(), cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(tray->tilesInTray[i]->Data()->position, cells[i]);
        auto slot = tray->uiSlots[i]->GetWorldCorners();
        Vec3 centre = (slot[0] + slot[2]) * 0.5f;
        EXPECT_NEAR(tray->tilesInTray[i]->transform().position().x, centre.x, 0.05f) << i;
        EXPECT_NEAR(tray->tilesInTray[i]->transform().position().y, centre.y, 0.05f) << i;
    }
    tray->UndoLastTile();
    EXPECT_EQ(tray->tilesInTray.size(), cells.size() - 1) << "the first undo takes the rightmost";
    // The undone tile goes back to the end of the grid's active list, under the cell it was saved
    // with.
    EXPECT_EQ(grid->GetActiveTiles().back()->position, cells.back());
}

// Presses anywhere (popups included), several in one frame, on covered and flying tiles, during
// matches, with undos in between: the board and tray stay consistent throughout.
TEST_F(GameplayTest, RandomPressesNeverCorruptTheBoardOrTray) {
    for (int level : {2, 12, 30}) {
        // The level number doubles as the seed, so a failing run can be repeated exactly.
        Open(level, level);
        SeededRandom rng(level);
        for (int frame = 0; frame < 900 && SceneManager::ActiveScene().name == "Gameplay"; ++frame) {
            auto input = Object::FindFirstOfType<Managers::InputHandler>();
            auto views = Object::FindAllOfType<TileView>();
            // The upper bound is exclusive: 0 to 3 press a random point, 4 to 7 touch tiles, 8
            // undoes and 9 lets the frame pass idle.
            int roll = rng.Range(0, 10);
            if (roll < 4) {
                tw.Tap({rng.Range(0.0f, 1080.0f), rng.Range(0.0f, 1920.0f)});
            } else if (roll < 8 && !views.empty()) {
                for (int k = rng.Range(1, 5); k > 0; --k) {
                    auto& v = views[static_cast<size_t>(rng.Range(0, static_cast<int>(views.size())))];
                    // Calling the handler directly puts up to four touches into one frame, and the
                    // views include covered, flying and tray tiles.
                    input->HandleTouch(Camera::Main()->WorldToScreenPoint(v->transform().position()));
                }
            } else if (roll == 8) {
                Object::FindFirstOfType<Core::TrayManager>()->UndoLastTile();
            }
            Frame();
            // Stops at the first bad frame, since later ones would mostly repeat its failures.
            if (::testing::Test::HasFailure()) return;
        }
    }
}

// A tile draws as one unit, nothing between its base and its icon, also where tiles share draw orders:
// neighbours on a board layer, the outer tiles of a match as they meet, tiles popping at once.
TEST_F(GameplayTest, EachTileDrawsItsBaseAndIconTogether) {
    Open(12);
    EXPECT_EQ(TilesDrawnApart(), 0) << "on the board";

    int matchFrames = 0, mostApart = 0;
    // Taps on every second frame until a match starts, then only watches until no match routine is
    // left.
    for (int n = 0; n < 600 && (matchFrames == 0 || tray->activeMatchRoutines > 0); ++n) {
        if (n % 2 == 0 && matchFrames == 0)
            if (auto tile = Bot::GreedyPlayer::ChooseMove()) tw.Tap(*Bot::GreedyPlayer::ScreenPointOf(*tile));
        Frame();
        if (tray->activeMatchRoutines > 0) {
            ++matchFrames;
            // Keeps the worst frame, so a tile split for a single frame still fails the test.
            mostApart = std::max(mostApart, TilesDrawnApart());
        }
    }
    EXPECT_GT(matchFrames, 0);
    EXPECT_EQ(mostApart, 0) << "in a match";

    // Two tiles popping at once, the second laid nearer over the first: it covers the first whole.
    auto tiles = Takeable();
    ASSERT_GE(tiles.size(), 2u);
    // Shifted by 0.3 the two overlap, and the lower z brings the second nearer. No step follows,
    // so both pops are examined at their very start.
    tiles[1]->transform().SetPosition(tiles[0]->transform().position() + Vec3{0.3f, 0.3f, -0.5f});
    tiles[0]->PopAndDestroy();
    tiles[1]->PopAndDestroy();
    EXPECT_EQ(TilesDrawnApart(), 0) << "popping";
    auto entries = TileEntries();
    const auto& under = entries[&tiles[0]->object()];
    const auto& over = entries[&tiles[1]->object()];
    ASSERT_EQ(under.size(), 2u);
    ASSERT_EQ(over.size(), 2u);
    // The last part of the lower tile must draw before the first part of the upper one; comparing
    // only the bases would miss interleaved icons.
    EXPECT_LT(under.back(), over.front());
}
