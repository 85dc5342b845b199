/*
 * Exercises ShuffleBoard and ShowHint on a hand-made board, frame by frame. A shuffle gathers the
 * tiles at their mean place and deals them back with ids moved between records, so places,
 * coverage and list order stay. A hint looks for three of one icon among the tray and the
 * clickable board tiles, and falls back on a shuffle when there is none. BoardTile and TrayTile
 * decide in which of the two groups a tile counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "Assets/Scripts/Core/SortingOrders.h"
#include "Assets/Scripts/Managers/AudioManager.h"
#include "board_fixture.h"
#include "platform/audio/audio.h"
#include "scenes/audio_template.h"

using namespace Velmora::Corvanth::Core;
using platform::Object;
using platform::Ref;
using platform::Vec3;

class ShuffleHintTest : public BoardFixture {
  protected:
    // The builder stays in the scene for its icon sets; with no level asset it builds nothing.
    ShuffleHintTest() {
        // At 0.05 s a frame, 0.45 s is 9 frames and 0.9 s is 18, so the waits in the tests come
        // out as whole frames.
        tw.SetFrameTime(0.05);
        tw.Step();
    }
    // A board tile with this icon (its id), clickable or covered, on the board list.
    Ref<TileView> BoardTile(int icon, bool clickable, int x = 0) {
        auto data = Placed(icon, x, 0, 0);
        data->isClickable = clickable;
        auto view = AddView(data, icon);
        grid->AddTile(data);
        return view;
    }
    void TrayTile(int icon) {
        // What makes a tray tile is its place under this object; it is not put on the board list.
        // The parent is made once and kept, so later tiles join the same tray.
        if (!tray) tray = Object::Create("TrayTiles_Active");
        auto view = AddView(Placed(icon, 0, -5, 0), icon);
        view->object().SetParent(tray);
    }
    // Hint pulses start at once: a pulsing tile is already above unit scale.
    std::vector<Ref<TileView>> Pulsing() {
        std::vector<Ref<TileView>> out;
        // The result follows the order of Views(), and the hint cases compare it in that order
        // with board tiles listed as they were created.
        for (auto& view : Views())
            if (view->transform().localScale().x > 1.0f) out.push_back(view);
        return out;
    }
    Ref<Object> tray;
};

TEST_F(ShuffleHintTest, ShuffleKeepsEverythingButWhichIdSitsWhere) {
    std::vector<Ref<TileView>> views;
    for (int i = 0; i < 12; ++i) {
        // Ids 0 to 3 come three times each, and odd columns sit on layer 1, so each layer has six
        // tiles.
        auto data = Placed(i % 4, i % 4, i / 4, i % 2);
        views.push_back(AddView(data, data->id));
        grid->AddTile(data);
    }
    grid->UpdateBoardState();
    struct Snapshot {
        std::vector<Vec3> places;
        std::vector<bool> clickable;
        std::vector<int> counts;
        std::multiset<int> ids;
        std::vector<int> rawIds;
    };
    const auto take = [&] {
        Snapshot s;
        for (const auto& t : grid->GetActiveTiles()) {
            s.places.push_back(t->worldPosition);
            s.clickable.push_back(t->isClickable);
            s.counts.push_back(t->coveringTileCount);
            s.ids.insert(t->id);
            s.rawIds.push_back(t->id);
        }
        return s;
    };
    const Snapshot before = take();
    // A copy of the record pointers: equality afterwards shows that the same records stand in the
    // same order and that the ids were rewritten inside them.
    const auto order = grid->GetActiveTiles();
    grid->ShuffleBoard();
    EXPECT_TRUE(grid->IsShuffling());
    EXPECT_EQ(views[0]->object().FindChild("Base")->GetComponent<platform::SpriteRenderer>()->sortingOrder(),
              kShufflingTileOrder);
    tw.StepSeconds(0.9);
    EXPECT_FALSE(grid->IsShuffling());

    const Snapshot after = take();
    EXPECT_EQ(grid->GetActiveTiles(), order);
    EXPECT_EQ(after.places, before.places);
    EXPECT_EQ(after.clickable, before.clickable);
    EXPECT_EQ(after.counts, before.counts);
    EXPECT_EQ(after.ids, before.ids);
    // Twelve ids in four groups of three have 369600 arrangements, so a fair deal hardly ever
    // repeats the old one.
    EXPECT_NE(after.rawIds, before.rawIds);
    for (const auto& view : views) {
        const int z = view->Data()->position.z;
        EXPECT_EQ(view->GetIconSprite(), icons[view->Data()->id]);
        // Depth is minus the layer. Layer 1 draws its base at 10 and its icon at 11, above the 0
        // and 1 of layer 0.
        EXPECT_EQ(
            view->transform().position(),
            (Vec3{view->Data()->worldPosition.x, view->Data()->worldPosition.y, -static_cast<float>(z)}));
        EXPECT_EQ(view->transform().localRotationZ(), 0);
        EXPECT_EQ(view->object().FindChild("Base")->GetComponent<platform::SpriteRenderer>()->sortingOrder(),
                  10 * z);
        EXPECT_EQ(view->object().FindChild("Icon")->GetComponent<platform::SpriteRenderer>()->sortingOrder(),
                  10 * z + 1);
        const platform::Color tint =
            view->Data()->isClickable ? platform::Color::White() : platform::Color{0.5f, 0.5f, 0.5f, 1};
        EXPECT_EQ(view->object().FindChild("Icon")->GetComponent<platform::SpriteRenderer>()->color(), tint);
    }
}

TEST_F(ShuffleHintTest, ShuffleGathersAtTheMeanAndIgnoresAnOverlappingRequest) {
    auto a = BoardTile(0, true, 0);
    auto b = BoardTile(1, true, 4);
    grid->ShuffleBoard();
    // The first gather step runs at the call; six more frames make 0.35 s.
    tw.Step(6);
    EXPECT_NEAR(a->transform().position().x, 2, 1e-4f);
    EXPECT_NEAR(a->transform().position().z, -10, 1e-4f);
    // This request falls in the middle of a run: the board must still be done 0.35 + 0.45 = 0.8 s
    // after the first call, with both tiles back at their own places.
    grid->ShuffleBoard();
    tw.StepSeconds(0.45);
    EXPECT_FALSE(grid->IsShuffling());
    EXPECT_EQ(a->transform().position(), (Vec3{0, 0, 0}));
    EXPECT_EQ(b->transform().position(), (Vec3{4, 0, 0}));
}

TEST_F(ShuffleHintTest, ShuffleOfOneTileDoesNothing) {
    auto only = BoardTile(0, true);
    grid->ShuffleBoard();
    EXPECT_FALSE(grid->IsShuffling());
    EXPECT_EQ(only->object().FindChild("Base")->GetComponent<platform::SpriteRenderer>()->sortingOrder(), 0);
}

TEST_F(ShuffleHintTest, WithoutIconSetsIdsMoveButIconsStay) {
    builder->availableIcons.clear();
    std::vector<Ref<TileView>> views;
    for (int i = 0; i < 6; ++i)
        views.push_back(BoardTile(i, true, i));
    grid->ShuffleBoard();
    tw.StepSeconds(0.9);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(views[i]->GetIconSprite(), icons[i]);
}

TEST_F(ShuffleHintTest, HintChoosesTheFirstIconThatCompletesATriple) {
    struct Case {
        const char* what;
        std::vector<int> tray;
        // (icon, clickable) in walk order.
        std::vector<std::pair<int, bool>> board;
        // Indexes into `board`, not icons.
        std::vector<int> pulsing;
    };
    // An icon is taken when its tray and clickable tiles make at least three, and 3 minus its tray
    // count then pulse: two in the tray need 1, an empty tray needs 3. With icon 5 three times in
    // the tray that is 0, so nothing pulses, yet the search ends there and icon 6 is not offered.
    const std::vector<Case> cases = {
        {"two in the tray, one on the board", {0, 0}, {{1, true}, {0, true}}, {1}},
        {"five clickable, empty tray",
         {},
         {{2, true}, {2, true}, {2, true}, {2, true}, {2, true}},
         {0, 1, 2}},
        {"covered tiles never count",
         {3},
         {{3, true}, {3, false}, {3, false}, {4, true}, {4, true}, {4, true}},
         {3, 4, 5}},
        {"three in the tray already", {5, 5, 5}, {{5, true}, {6, true}, {6, true}, {6, true}}, {}},
        {"tray-only icons are not listed", {7, 7, 7}, {{6, true}, {6, true}, {6, true}}, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        for (auto& view : Views())
            Object::DestroyImmediate(view->objectRef());
        // The list holds records, not views, so it is emptied separately; otherwise tiles of the
        // case before could still count. The tray object stays and is used again.
        grid->GetActiveTiles().clear();
        std::vector<Ref<TileView>> board;
        for (int icon : c.tray)
            TrayTile(icon);
        for (int i = 0; i < static_cast<int>(c.board.size()); ++i)
            board.push_back(BoardTile(c.board[i].first, c.board[i].second, i));
        tw.ClearLogs();
        grid->ShowHint();
        std::vector<Ref<TileView>> expected;
        for (int i : c.pulsing)
            expected.push_back(board[i]);
        EXPECT_EQ(Pulsing(), expected) << c.what;
        EXPECT_FALSE(grid->IsShuffling()) << c.what;
        EXPECT_TRUE(tw.logs().Entries().empty()) << c.what;
    }
}

TEST_F(ShuffleHintTest, HintWithoutATripleWarnsAndShuffles) {
    BoardTile(0, true, 0);
    BoardTile(1, true, 1);
    TrayTile(0);
    // Icon 0 has one tile in the tray and one on the board, which makes two. This third one is in
    // neither group, so it must not complete the triple.
    auto offBoard = AddView(Placed(0, 3, 3, 0), 0);
    offBoard->Data()->isClickable = true;
    grid->ShowHint();
    EXPECT_TRUE(tw.logs().Contains(platform::LogLevel::Warning,
                                   "Hint Failed: No matches available! Auto-shuffling board."));
    EXPECT_TRUE(Pulsing().empty());
    EXPECT_TRUE(grid->IsShuffling());
}

TEST_F(ShuffleHintTest, ShuffleSoundsThePowerUpAtItsStartAndTheMatchAtTheDeal) {
    platform::Audio::Capture capture;
    // The audio clips come from the shipped resources, so the fixture's temporary root is replaced
    // before the audio manager is made.
    platform::Resources::SetRoot(CORVANTH_RESOURCES_DIR);
    const auto audio = scenes::AddAudioManager();
    tw.Step();
    BoardTile(0, true, 0);
    BoardTile(1, true, 1);
    capture.Clear();
    grid->ShuffleBoard();
    ASSERT_EQ(capture.Plays().size(), 1u);
    EXPECT_EQ(capture.Plays()[0].clip, audio->powerupSfx);
    // The gathering takes 0.35 s, so 0.4 s reaches just past it into the deal.
    tw.StepSeconds(0.4);
    ASSERT_EQ(capture.Plays().size(), 2u);
    EXPECT_EQ(capture.Plays()[1].clip, audio->matchSfx);
}
