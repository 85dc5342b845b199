/*
 * Checks which tiles are covered by others, first through ApplyCoverage on plain records and then
 * through the grid manager that keeps the live list. A tile is covered by one on a higher layer
 * whose world position is less than 1.0 away on both x and y, and it is clickable when its count
 * of covers is zero. Random boards compare the result with a plain all-pairs reference.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Assets/Scripts/Core/BoardCoverage.h"
#include "board_fixture.h"
#include "coverage_reference.h"
#include "platform/base/random.h"

using namespace Velmora::Corvanth::Core;
using platform::Vec3;
using Tiles = std::vector<std::shared_ptr<TileData>>;

namespace {

// The grid x and y stay 0 for all of these tiles, so a result can depend only on the layer and the
// world position.
std::shared_ptr<TileData> At(int z, Vec3 world) {
    return std::make_shared<TileData>(0, platform::Vec3Int{0, 0, z}, world);
}

}  // namespace

TEST(BoardCoverageTest, DistanceAndLayerRules) {
    struct Case {
        const char* what;
        Vec3 upper;
        int upperLayer;
        bool covered;
    };
    const std::vector<Case> cases = {
        {"half a tile up and right", {0.5f, 0.5f, 0}, 1, true},
        {"exactly 1.0 away on x", {1.0f, 0.5f, 0}, 1, false},
        {"exactly 1.0 away on y", {0.5f, -1.0f, 0}, 1, false},
        {"just under 1.0 on both", {0.99f, -0.99f, 0}, 1, true},
        {"same layer, same spot", {0, 0, 0}, 0, false},
        {"lower layer on top of it", {0, 0, 0}, -1, false},
        {"far higher layer", {0.25f, 0, 0}, 7, true},
    };
    for (const auto& c : cases) {
        const Tiles tiles = {At(0, {0, 0, 0}), At(c.upperLayer, c.upper)};
        ApplyCoverage(tiles);
        EXPECT_EQ(tiles[0]->isClickable, !c.covered) << c.what;
        EXPECT_EQ(tiles[0]->coveringTileCount, c.covered ? 1 : 0) << c.what;
        // On layer -1 the roles swap: the second tile lies beneath the first and is the one that
        // gets covered.
        EXPECT_EQ(tiles[1]->isClickable, c.upperLayer >= 0) << c.what;
    }
}

TEST(BoardCoverageTest, LayerOneTileCoversFourCellsBelow) {
    Tiles tiles;
    for (int y = -1; y <= 2; ++y)
        for (int x = -1; x <= 2; ++x)
            tiles.push_back(std::make_shared<TileData>(
                0, platform::Vec3Int{x, y, 0}, Vec3{static_cast<float>(x), static_cast<float>(y), 0}));
    // At (0.5, 0.5) the tile is 0.5 away from columns and rows 0 and 1 but 1.5 away from -1 and 2,
    // which leaves four covered cells.
    tiles.push_back(std::make_shared<TileData>(0, platform::Vec3Int{0, 0, 1}, Vec3{0.5f, 0.5f, 0}));
    ApplyCoverage(tiles);
    for (const auto& t : tiles) {
        const bool under = t->position.z == 0 && t->position.x >= 0 && t->position.x <= 1 &&
                           t->position.y >= 0 && t->position.y <= 1;
        EXPECT_EQ(t->isClickable, !under) << t->position.x << "," << t->position.y << "," << t->position.z;
    }
}

TEST(BoardCoverageTest, MatchesAllPairsOnRandomBoards) {
    platform::SeededRandom random(11);
    for (int board = 0; board < 300; ++board) {
        const int count = random.Range(0, 120);
        const bool onGrid = board % 2 == 0;
        Tiles indexed, reference;
        for (int i = 0; i < count; ++i) {
            const int z = random.Range(0, 5);
            Vec3 world;
            if (onGrid) {
                world = {random.Range(-4, 5) + 0.5f * z, random.Range(-4, 5) + 0.5f * z, 0};
            } else {
                // Off-grid places, with some exactly on cell edges and far outside.
                world = {random.Range(-3.0f, 3.0f), random.Range(-3.0f, 3.0f), 0};
                if (i % 7 == 0) world.x = static_cast<float>(random.Range(-3, 4));
                // Tiles this far out still share one y, so they can cover each other, and the
                // indexed version has to cope with a coordinate too large for an int cell number.
                if (i % 11 == 0) world.y = -1e30f;
            }
            indexed.push_back(std::make_shared<TileData>(0, platform::Vec3Int{0, 0, z}, world));
            // A copy of the record, because both versions write their results into the tiles they
            // are given.
            reference.push_back(std::make_shared<TileData>(*indexed.back()));
        }
        // The same record listed twice must be counted as the reference counts it. An empty board
        // has no front(), hence the test, but it still goes through both functions.
        if (count > 0) indexed.push_back(indexed.front());
        if (count > 0) reference.push_back(reference.front());
        ApplyCoverage(indexed);
        ApplyCoverageAllPairs(reference);
        for (std::size_t i = 0; i < indexed.size(); ++i) {
            ASSERT_EQ(indexed[i]->coveringTileCount, reference[i]->coveringTileCount) << "board " << board;
            ASSERT_EQ(indexed[i]->isClickable, reference[i]->isClickable) << "board " << board;
        }
    }
}

using GridManagerTest = BoardFixture;

TEST_F(GridManagerTest, CoveredTileFreedWhenBothCoversLeave) {
    auto low = Placed(0, 0, 0, 0);
    auto coverA = Record(1, {0, 0, 1}, {0.5f, 0.5f, 0});
    // Both covers lie half a unit from the low tile on x, but exactly 1.0 from each other, so
    // neither covers the other.
    auto coverB = Record(2, {0, 0, 2}, {-0.5f, 0, 0});
    auto lowView = AddView(low);
    for (auto& r : {low, coverA, coverB})
        grid->AddTile(r);
    grid->UpdateBoardState();
    EXPECT_EQ(low->coveringTileCount, 2);
    EXPECT_EQ(lowView->object().FindChild("Base")->GetComponent<platform::SpriteRenderer>()->color(),
              (platform::Color{0.5f, 0.5f, 0.5f, 1}));

    // No UpdateBoardState call follows: RemoveTile itself has to recompute the counts and refresh
    // the tint, from half grey back to white.
    grid->RemoveTile(coverA);
    EXPECT_EQ(low->coveringTileCount, 1);
    EXPECT_FALSE(low->isClickable);
    grid->RemoveTile(coverB);
    EXPECT_TRUE(low->isClickable);
    EXPECT_EQ(lowView->object().FindChild("Icon")->GetComponent<platform::SpriteRenderer>()->color(),
              platform::Color::White());
}

TEST_F(GridManagerTest, ListIsSharedAndRemovalOfAStrangerStillRecomputes) {
    auto& list = grid->GetActiveTiles();
    EXPECT_EQ(&list, &grid->GetActiveTiles());
    auto a = Placed(0, 0, 0, 0);
    auto b = Placed(0, 0, 0, 1);
    grid->AddTile(a);
    grid->AddTile(b);
    grid->AddTile(a);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.back(), a);
    EXPECT_FALSE(a->isClickable);

    // This record has the same values as b but is a different object. Tiles are matched by
    // identity, so nothing is removed, and the count for a still comes out as 1.
    grid->RemoveTile(Placed(0, 0, 0, 1));
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(a->coveringTileCount, 1);

    // The list is a, b, a at this point. Only the first entry for a goes, which leaves b, a.
    grid->RemoveTile(a);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], b);
    EXPECT_EQ(list[1], a);
}
