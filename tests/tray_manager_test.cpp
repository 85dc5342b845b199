/*
 * Drives a TrayManager with lettered tiles and checks how it groups them, removes triples, undoes
 * moves, lays tiles out and reports a win or a loss. Adding a tile updates the lists at once:
 * tilesInTray holds the visual order and chronologicalTiles follows the arrivals, while a found
 * triple leaves the tray immediately and lives on only in its animation, counted by
 * activeMatchRoutines. Whatever depends on movement or on the end of a match therefore needs the
 * world stepped first. Log entries serve as the evidence for wins, losses and refusals.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Assets/Scripts/Core/SortingOrders.h"
#include "Assets/Scripts/Managers/AudioManager.h"
#include "Assets/Scripts/Managers/ScoreManager.h"
#include "platform/audio/audio.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"
#include "tray_fixture.h"

using namespace platform;
using Velmora::Corvanth::Core::kCelebrationTextOrder;
using Velmora::Corvanth::Core::kMatchFlashOrder;
using Velmora::Corvanth::Core::kTrayTileOrder;
using Velmora::Corvanth::Core::TrayManager;

namespace {

class TrayTest : public TrayFixture {
  protected:
    // Steps until every match animation has ended (about 0.9 s each).
    void FinishMatches() {
        // The fixture's frame is 0.05 s, so 100 frames give 5 s; the bound keeps a match that
        // never ends from hanging the test.
        for (int i = 0; i < 100 && tray->activeMatchRoutines > 0; ++i)
            tw.Step();
    }
    // Counts entries whose whole text is equal, so a message that merely contains the text does
    // not count.
    int Count(std::string_view text) const {
        int n = 0;
        for (auto& e : tw.logs().Entries())
            n += e.text == text;
        return n;
    }
};

// These must equal the logged messages character for character, or Count() returns 0 and the
// checks for "not lost" and "not won" pass without proving anything.
constexpr std::string_view kLost = "GAME OVER! Tray is full and no matches were made.";
constexpr std::string_view kWon = "GAME CLEARED! You Win!";

}  // namespace

TEST_F(TrayTest, InsertionGoesAfterTheLastTileWithTheSameIcon) {
    struct Case {
        std::string before, added, after;
    };
    // For "abcab" + "c" the tray grows a, ab, abc, aabc, aabbc, aabbcc: each letter goes behind
    // its own kind, and the tiles to its right move up one place.
    const Case cases[] = {
        {"aab", "a", "b"},     // a, a, a, b: the triple leaves at once
        {"aab", "c", "aabc"},  //
        {"abb", "a", "aabb"},  //
        {"aabb", "a", "bb"},   // the two b close up to the left
        {"abcab", "c", "aabbcc"},
    };
    for (const auto& c : cases) {
        auto fresh = Object::Create("Tray")->AddComponent<TrayManager>();
        // Add() and Tray() work on the fixture's tray member, so it has to point at this case's
        // tray.
        tray = fresh;
        Add(c.before + c.added);
        EXPECT_EQ(Tray(), c.after) << c.before << " + " << c.added;
        // A triple must leave the arrival list too: after "aab" + "a" one entry is left, not four.
        EXPECT_EQ(tray->chronologicalTiles.size(), c.after.size());
        Object::DestroyImmediate(fresh->objectRef());
    }
}

// The three e tiles have already left the list, so they take none of the seven places: two a, two
// b, two c and one d fill the tray with no triple, and the loss is reported once.
TEST_F(TrayTest, FullTrayRefusesAndAFullTrayWithoutATripleIsLost) {
    Add("eee");  // still animating while the tray fills
    Add("aabbccd");
    EXPECT_EQ(tray->tilesInTray.size(), 7u);
    EXPECT_EQ(Count(kLost), 1);
    EXPECT_EQ(tray->activeMatchRoutines, 1);

    auto extra = BoardTile('e', 5, 5);
    // Cleared so that the warning found below can only come from the refused call.
    tw.ClearLogs();
    EXPECT_FALSE(tray->TryAddTileToTray(extra));
    EXPECT_TRUE(tw.logs().Contains(LogLevel::Warning, "Tray is full! Game Over condition."));
    EXPECT_EQ(grid->GetActiveTiles().back(), extra->Data()) << "the refused tile stays on the board";
    EXPECT_TRUE(extra->GetComponent<BoxCollider2D>()->enabled());
    EXPECT_EQ(tray->tilesInTray.size(), 7u);
}

// The seventh tile fills the tray, but its triple is taken out before the tray could count as
// lost, leaving four tiles.
TEST_F(TrayTest, ASeventhTileThatCompletesATripleIsMatched) {
    Add("aabbcc");
    Add("c");
    EXPECT_EQ(Tray(), "aabb");
    EXPECT_EQ(Count(kLost), 0);
    EXPECT_EQ(tray->activeMatchRoutines, 1);
}

TEST_F(TrayTest, TakenTilesLeaveTheBoardAndHangUnderTheTrayContainer) {
    auto tile = BoardTile('a');
    ASSERT_TRUE(tray->TryAddTileToTray(tile));
    EXPECT_TRUE(grid->GetActiveTiles().empty());
    EXPECT_FALSE(tile->GetComponent<BoxCollider2D>()->enabled());
    EXPECT_EQ(tile->object().parent()->name(), "TrayTiles_Active");
    EXPECT_EQ(BaseRenderer(*tile)->sortingLayerName(), "UI");
}

TEST_F(TrayTest, ATileCannotBeTakenTwiceNorOnceDestroyed) {
    auto tile = BoardTile('a');
    ASSERT_TRUE(tray->TryAddTileToTray(tile));
    EXPECT_FALSE(tray->TryAddTileToTray(tile));
    EXPECT_EQ(tray->tilesInTray.size(), 1u);
    EXPECT_EQ(tray->chronologicalTiles.size(), 1u);

    auto gone = BoardTile('b');
    Object::DestroyImmediate(gone->objectRef());
    EXPECT_FALSE(tray->TryAddTileToTray(gone));
    // An empty reference is refused in the same way as a destroyed tile.
    EXPECT_FALSE(tray->TryAddTileToTray({}));
    EXPECT_EQ(Tray(), "a");
}

// The latest arrival is the second a, which stands in the middle of "aab". Undo must therefore go
// by arrival and not take the rightmost tile, which is the b.
TEST_F(TrayTest, UndoReturnsTheLatestArrivalToItsLayerAndPlace) {
    // Undo puts the tile back under the object with its layer's name, so that object has to exist
    // here.
    auto layer = Object::Create("Layer 2");
    auto first = BoardTile('a', 1, 1, 2);
    auto middle = BoardTile('b', 3, 0, 2);
    auto latest = BoardTile('a', 4, 2, 2);
    for (auto& t : {first, middle, latest})
        tray->TryAddTileToTray(t);
    ASSERT_EQ(Tray(), "aab");

    tray->UndoLastTile();
    EXPECT_EQ(Tray(), "ab");
    EXPECT_EQ(grid->GetActiveTiles().back(), latest->Data());
    EXPECT_EQ(latest->object().parent(), layer);
    EXPECT_TRUE(latest->GetComponent<BoxCollider2D>()->enabled());
    EXPECT_EQ(BaseRenderer(*latest)->sortingLayerName(), "Gameplay");
    // Its board order (layer 2 at (5, 3)): above the lower layers' tiles, as before it left.
    EXPECT_EQ(BaseRenderer(*latest)->sortingOrder(), 3840);
    // List, parent, collider and sorting are restored at once, but the tile travels back over
    // several frames. Grid (4, 2) on layer 2 lies at (4 + 0.5 * 2, 2 + 0.5 * 2) = (5, 3).
    tw.StepSeconds(0.2);
    EXPECT_EQ(latest->transform().position(), (Vec3{5, 3, 0})) << "back at its place, at depth 0";

    tray->UndoLastTile();
    tray->UndoLastTile();
    EXPECT_EQ(Tray(), "");
    tw.ClearLogs();
    tray->UndoLastTile();
    EXPECT_TRUE(tw.logs().Contains(LogLevel::Warning, "Undo Failed: Tray is empty!"));
}

TEST_F(TrayTest, UndoWithoutALayerObjectLeavesTheTileAtTheSceneRoot) {
    auto tile = BoardTile('a', 2, 3, 0);
    tray->TryAddTileToTray(tile);
    tray->UndoLastTile();
    EXPECT_FALSE(tile->object().parent());
    tw.StepSeconds(0.2);
    EXPECT_EQ(tile->transform().position(), (Vec3{2, 3, 0}));
}

// The tray goes a, ab, aab, and the last a completes the triple. The a tiles arrived after b, yet
// undo passes them over, because a found triple is no longer in the tray.
TEST_F(TrayTest, UndoNeverReturnsTilesOfAFoundTriple) {
    Add("abaa");
    EXPECT_EQ(Tray(), "b");
    tray->UndoLastTile();
    EXPECT_EQ(Tray(), "");
    ASSERT_EQ(grid->GetActiveTiles().size(), 1u);
    EXPECT_EQ(grid->GetActiveTiles()[0]->id, 1) << "b went back; the a's still animate";
    EXPECT_EQ(tray->activeMatchRoutines, 1);
}

// Places are 1.2 apart and centred on the tray. The sorting order falls by 10 for each unit to the
// right, so x = -1.2 gives +12 and x = 1.2 gives -12.
TEST_F(TrayTest, RowLayoutCentresOnTheTrayAndLeftTilesDrawOnTop) {
    Add("abc");
    // Tiles move to their places over time; four frames are enough for them to arrive.
    tw.StepSeconds(0.2);
    const float xs[] = {-1.2f, 0, 1.2f};
    const int orders[] = {kTrayTileOrder + 12, kTrayTileOrder, kTrayTileOrder - 12};
    for (int i = 0; i < 3; ++i) {
        auto& tile = tray->tilesInTray[i];
        EXPECT_NEAR(tile->transform().position().x, xs[i], 1e-5f);
        EXPECT_EQ(tile->transform().localScale(), (Vec3{1, 1, 1}));
        EXPECT_EQ(BaseRenderer(*tile)->sortingOrder(), orders[i]);
    }
}

TEST_F(TrayTest, SortOffsetRoundsHalvesToEven) {
    struct Case {
        float x;
        int offset;
    };
    // The offset is x times -10, rounded: 0.25 gives -2.5 and so -2, while -0.75 gives 7.5 and so
    // 8. For 1e30 the product does not fit an int, and INT_MIN is expected.
    const Case cases[] = {{0.25f, -2}, {-0.75f, 8}, {-1.5f, 15}, {1.2f, -12}, {0, 0}, {1e30f, INT_MIN}};
    for (auto c : cases)
        EXPECT_EQ(TrayManager::TraySortOffset(c.x), c.offset) << c.x;
}

TEST_F(TrayTest, SlotsLayTilesOutAndTilesPastTheLastSlotTakeTheirRowPlaces) {
    auto camera = Object::Create("Main Camera");
    camera->transform().SetPosition({0, 0, -10});
    auto cam = camera->AddComponent<Camera>();
    cam->SetMain(true);
    auto canvas = Object::Create("Canvas");
    auto c = canvas->AddComponent<Canvas>();
    c->renderMode = CanvasRenderMode::World;
    c->worldCamera = cam;
    canvas->transform().SetPosition({0, 0, 0});  // created as an overlay canvas at the screen centre
    tray->object().SetParent(canvas, false);
    EnsureUIRect(tray->object());
    // Five slots for six tiles, at x = 0, 2, 4, 6 and 8 and at height 3, well away from the row at
    // height 0, so the two layouts cannot be confused.
    for (int i = 0; i < 5; ++i) {
        auto slot = EnsureUIRect(*Object::Create("Slot", tray->objectRef()));
        slot->SetSizeDelta({1, 1});
        slot->SetAnchoredPosition({2.0f * static_cast<float>(i), 3});
        tray->uiSlots.push_back(slot);
    }
    Add("abcdef");
    tw.StepSeconds(0.2);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(tray->tilesInTray[i]->transform().position().x, 2.0f * static_cast<float>(i), 1e-4f);
        EXPECT_NEAR(tray->tilesInTray[i]->transform().position().y, 3, 1e-4f);
        EXPECT_NEAR(tray->tilesInTray[i]->transform().localScale().x, 0.95f, 1e-4f);
    }
    // The sixth tile keeps the place it would have in a row of six: -3 + 6 = 3, at the tray's own
    // height.
    EXPECT_NEAR(tray->tilesInTray[5]->transform().position().x, -1.2f * 2.5f + 1.2f * 5, 1e-4f);
    EXPECT_NEAR(tray->tilesInTray[5]->transform().position().y, 0, 1e-4f);
}

TEST_F(TrayTest, TrayDataFollowsVisualOrder) {
    Add("abac");
    // The tiles arrive as a, b, a, c but stand as a, a, b, c; the data must follow the second
    // order.
    auto data = tray->GetTilesInTrayData();
    ASSERT_EQ(data.size(), 4u);
    for (size_t i = 0; i < data.size(); ++i)
        EXPECT_EQ(data[i], tray->tilesInTray[i]->Data());
}

TEST_F(TrayTest, MatchesConvergeFlashAndVanish) {
    auto audio = Object::Create("AudioManager")->AddComponent<AudioManager>();
    audio->matchSfx = std::make_shared<AudioClip>("match", 0.1f);
    Audio::Capture sounds;
    Add("aaa");
    ASSERT_EQ(tray->activeMatchRoutines, 1);
    Ref<Object> flash;
    // The flash appears partway through the animation, so look for it after each frame, for at
    // most 2 s.
    for (int i = 0; i < 40 && !flash; ++i) {
        tw.Step();
        flash = Object::FindActive("MatchFlash");
    }
    ASSERT_TRUE(flash) << "no flash";
    ASSERT_EQ(sounds.Plays().size(), 1u) << "the match sound as the outer two arrive";
    EXPECT_EQ(sounds.Plays()[0].clip, audio->matchSfx);
    auto renderer = flash->GetComponent<SpriteRenderer>();
    EXPECT_EQ(renderer->sortingLayerName(), "UI");
    EXPECT_EQ(renderer->sortingOrder(), kMatchFlashOrder);
    EXPECT_EQ(renderer->sprite()->worldSize(), (Vec2{1, 1})) << "fallback: one world unit wide";
    EXPECT_EQ(Object::FindAllOfType<TileView>().size(), 1u) << "the outer two are gone";

    float grown = 0, shrunk = 0;
    // The reference turns false when the flash is destroyed, which ends the loop. The last scale
    // seen while alpha is above 0.79 stays in grown, and the last one seen during the fade stays
    // in shrunk.
    for (int i = 0; i < 40 && flash; ++i) {
        float s = flash->transform().localScale().x;
        (renderer->color().a > 0.79f ? grown : shrunk) = s;
        tw.Step();
    }
    EXPECT_NEAR(grown, 3, 1e-4f) << "1.5 x twice the base scale";
    EXPECT_NEAR(shrunk, 4, 0.05f);
    FinishMatches();
    EXPECT_TRUE(Object::FindAllOfType<TileView>().empty());
    EXPECT_FALSE(Object::FindActive("MatchFlash"));
}

TEST_F(TrayTest, OnlyTheLastMatchToEndRunsTheWinTest) {
    auto score = Object::Create("Score")->AddComponent<Velmora::Corvanth::Managers::ScoreManager>();
    score->InitializeLevelScore(6);
    Add("aaa");
    // A lead of three frames (0.15 s) makes the first match end before the second, so there is a
    // moment with exactly one still running.
    tw.Step(3);
    Add("bbb");
    ASSERT_EQ(tray->activeMatchRoutines, 2);
    while (tray->activeMatchRoutines == 2)
        tw.Step();
    // The first match is already scored here, but the win has to wait for the other one.
    EXPECT_EQ(score->pairsCleared, 1);
    EXPECT_EQ(Count(kWon), 0);
    FinishMatches();
    EXPECT_EQ(score->pairsCleared, 2);
    EXPECT_EQ(Count(kWon), 1);
}

// The c tile stays on the board, so the empty tray alone must not count as a win.
TEST_F(TrayTest, NoWinWhileTilesRemain) {
    BoardTile('c', 4, 4);
    Add("aaa");
    FinishMatches();
    EXPECT_EQ(Count(kWon), 0);
    EXPECT_EQ(Count("Consecutive Match Found for Sprite: icon0!"), 1);
}

TEST_F(TrayTest, ATileAddedDuringAMatchCanCompleteAnother) {
    Add("aaabb");
    EXPECT_EQ(Tray(), "bb");
    Add("b");
    EXPECT_EQ(tray->activeMatchRoutines, 2);
    FinishMatches();
    EXPECT_EQ(Count(kWon), 1);
}

TEST_F(TrayTest, PraiseWordSetsFollowTheCombo) {
    struct Case {
        int k;
        bool trayEmpty;
        std::string_view first;
    };
    // Values up to 0 give the first set, 2 and 3 share one, and 4 and above share the last. Only k
    // = 1 depends on the tray: an empty one gives "QUICK SAVE!".
    const Case cases[] = {{0, true, "NICE!"},         {1, false, "NICE!"},     {1, true, "QUICK SAVE!"},
                          {2, false, "EXCELLENT!"},   {3, true, "EXCELLENT!"}, {4, false, "UNSTOPPABLE!"},
                          {40, true, "UNSTOPPABLE!"}, {-1, true, "NICE!"}};
    for (auto c : cases)
        EXPECT_EQ(TrayManager::CelebrationWords(c.k, c.trayEmpty)[0], c.first) << c.k << " " << c.trayEmpty;
}

TEST_F(TrayTest, TheComboCountsPraiseWordsLessThanThreeSecondsApart) {
    auto wordSet = [](const Ref<Object>& text) {
        auto word = text->GetComponent<TextMesh>()->text();
        // One k for each word set; 3 is left out because it shares the set of 2. A word found in
        // no set gives -1.
        for (int k : {0, 1, 2, 4})
            for (auto w : TrayManager::CelebrationWords(k, true))
                if (w == word) return k;
        return -1;
    };
    // Shows a word and returns the k of its set. The tray is empty throughout, so k = 1 can be
    // told from k = 0 by its words.
    auto praise = [&] {
        tray->ShowCelebrationText();
        auto all = Object::FindAllOfType<TextMesh>();
        return wordSet(all.back()->objectRef());
    };
    tw.StepSeconds(3.1);
    EXPECT_EQ(praise(), 0) << "3 s after the start: k = 0";
    tw.StepSeconds(1.0);
    EXPECT_EQ(praise(), 1);
    EXPECT_EQ(praise(), 2);
    // This is k = 3, which draws from the same set as 2; the next call reaches 4.
    EXPECT_EQ(praise(), 2);
    EXPECT_EQ(praise(), 4);
    tw.StepSeconds(3.5);
    EXPECT_EQ(praise(), 0) << "a gap of 3 s resets the combo";
    EXPECT_EQ(tray->consecutiveMatches, 0);
}

TEST_F(TrayTest, APraiseWordPopsInFloatsOneUnitAndFades) {
    tray->transform().SetPosition({1, -4, 0});
    tray->ShowCelebrationText();
    auto word = Object::FindActive("CelebrationText");
    ASSERT_TRUE(word);
    auto text = word->GetComponent<TextMesh>();
    EXPECT_EQ(text->fontSize(), 120);
    EXPECT_FLOAT_EQ(text->characterSize(), 0.05f);
    EXPECT_TRUE(text->bold());
    EXPECT_EQ(text->sortingLayerName(), "UI");
    EXPECT_EQ(text->sortingOrder(), kCelebrationTextOrder);
    // The word starts 1.5 units above the tray: -4 + 1.5 = -2.5. Its scale is 0 at first, so it is
    // not visible until it pops in.
    EXPECT_EQ(word->transform().position(), (Vec3{1, -2.5f, 0}));
    EXPECT_EQ(word->transform().localScale(), (Vec3{0, 0, 0}));

    // Position and alpha are read before each step, because the word destroys itself at the end
    // and can no longer be asked. The loop therefore leaves the values of its last living frame:
    // one unit higher, at -1.5, and faded out.
    Vec3 last;
    float alpha = 1;
    while (word) {
        last = word->transform().position();
        alpha = text->color().a;
        tw.Step();
    }
    EXPECT_NEAR(last.y, -1.5f, 1e-4f);
    EXPECT_NEAR(alpha, 0, 1e-4f);
}

TEST_F(TrayTest, TheBackgroundFollowsTheLevelBandInACycle) {
    tray->levelTrayBackgrounds = {icons[5], icons[6], icons[7]};
    struct Case {
        std::string name;
        // An index into icons, not into the backgrounds: 5, 6 and 7 are the first, second and
        // third background.
        int entry;
    };
    // The results fit bands of five levels: level 16 is in band (16 - 1) / 5 = 3, which wraps
    // round to the first background. Level -9 is in band -2, which cycles to the second, and a
    // name without a number gets the first.
    const Case cases[] = {{"Level_5", 5}, {"Level_6", 6}, {"Level_16", 5}, {"Level_x", 5}, {"Level_-9", 6}};
    for (const auto& c : cases) {
        auto level = std::make_shared<Velmora::Corvanth::Core::LevelDataSO>();
        level->name = c.name;
        builder->currentLevel = level;
        auto fresh = Object::Create("Tray")->AddComponent<TrayManager>();
        auto freshImage = fresh->object().AddComponent<Image>();
        fresh->levelTrayBackgrounds = tray->levelTrayBackgrounds;
        // The tray picks its background once it runs, so the level, the image and the list must
        // all be set before this step.
        tw.Step();
        EXPECT_EQ(freshImage->sprite(), icons[c.entry]) << c.name;
        Object::DestroyImmediate(fresh->objectRef());
    }
}
