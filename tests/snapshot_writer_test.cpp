/*
 * Holds SnapshotWriter to the exact bytes of a plain JSON tree writer kept here as the reference.
 * The same board and tray lists go through both, and the strings must match. The inputs are the
 * level assets, hand-picked extreme values and floats made from random bits.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Assets/Scripts/Core/LevelDataSO.h"
#include "Assets/Scripts/Core/SnapshotWriter.h"
#include "Assets/Scripts/Core/TileDataJson.h"
#include "platform/base/json.h"
#include "platform/base/random.h"
#include "platform/base/resources.h"
#include "platform/headless/test_world.h"

using namespace Velmora::Corvanth::Core;
using TileList = SnapshotWriter::TileList;

namespace {

// The snapshot as it was first written: a JSON tree of the records, written by WriteJson.
std::string TreeWriter(const TileList& board, const TileList& tray) {
    auto list = [](const TileList& tiles) {
        platform::Json array = platform::Json::array();
        for (const auto& tile : tiles)
            array.push_back(TileDataToJson(*tile));
        return array;
    };
    platform::Json json;
    json["remainingBoardTiles"] = list(board);
    json["trayTiles"] = list(tray);
    return platform::WriteJson(std::move(json));
}

std::shared_ptr<TileData> Tile(int id, platform::Vec3Int p, platform::Vec3 w, bool clickable, int covering) {
    auto tile = std::make_shared<TileData>(id, p, w);
    tile->isClickable = clickable;
    tile->coveringTileCount = covering;
    return tile;
}

}  // namespace

// Every shipped level as the builder places it, with the last tiles moved to the tray.
TEST(SnapshotWriterTest, WritesTheTreeWritersBytesForEveryShippedLevel) {
    platform::headless::TestWorld tw;
    for (int n = 1; n <= 30; ++n) {
        const auto level = platform::Resources::Load<LevelDataSO>("Levels/Level_" + std::to_string(n));
        ASSERT_TRUE(level) << n;
        TileList board, tray;
        for (size_t i = 0; i < level->tiles.size(); ++i) {
            // Each layer shifts a tile by half a cell: position (2, 3, 1) lands at (2.5, 3.5, -1).
            // The last five tiles go to the tray, so of 12 tiles those at index 7 to 11 do, and a
            // level of five or fewer would leave the board empty.
            const TileData& t = level->tiles[i];
            const float z = static_cast<float>(t.position.z);
            auto tile = Tile(static_cast<int>(i % 17), t.position,
                             {t.position.x + 0.5f * z, t.position.y + 0.5f * z, -z}, i % 3 == 0,
                             static_cast<int>(i % 5));
            (i + 5 >= level->tiles.size() ? tray : board).push_back(tile);
        }
        EXPECT_EQ(SnapshotWriter::Write(board, tray), TreeWriter(board, tray)) << "level " << n;
    }
}

TEST(SnapshotWriterTest, WritesEmptyListsAndDamagedValuesAsTheTreeWriter) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    // A literal, not the tree writer, so the empty format is pinned even if both writers changed
    // together.
    EXPECT_EQ(SnapshotWriter::Write({}, {}), R"({"remainingBoardTiles":[],"trayTiles":[]})");
    const TileList damaged = {
        Tile(lo, {hi, lo, -1}, {nan, inf, -inf}, true, lo),
        Tile(-7, {0, 0, 0},
             {-0.0f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max()}, false, hi),
        Tile(0, {1, 2, 3}, {std::numeric_limits<float>::min(), -std::numeric_limits<float>::max(), 1e-5f},
             true, -1),
        Tile(3, {-4, 5, 6}, {1e15f, 1e16f, 123456789.0f}, false, 0),
        Tile(4, {7, 8, 9}, {0.1f, 1.0f / 3, 0.0001f}, true, 2),
        // Halves on both sides of the largest the short way writes.
        Tile(5, {0, 0, 0}, {-0.5f, 1048575.5f, 1048576.0f}, false, 0),
        Tile(6, {0, 0, 0}, {-1048575.5f, 2097152.5f, -1048576.0f}, false, 0),
    };
    // Each list gets the damaged tiles in turn while the other is empty.
    EXPECT_EQ(SnapshotWriter::Write(damaged, {}), TreeWriter(damaged, {}));
    EXPECT_EQ(SnapshotWriter::Write({}, damaged), TreeWriter({}, damaged));
}

// Floats from random bit patterns cover every exponent, both signs and the non-finite values.
TEST(SnapshotWriterTest, WritesAnyFloatAsTheTreeWriter) {
    platform::headless::TestWorld tw;
    // The fixed seed repeats the same tiles on every run, so a failure can be reproduced.
    platform::Random::InitState(19);
    TileList tiles;
    for (int i = 0; i < 20000; ++i) {
        // Joins two 16-bit halves, as the full 32-bit range doesn't fit the bounds of one int
        // call. Halves 0x7F80 and 0 give 0x7F800000, which is infinity.
        auto bits = [] {
            return static_cast<std::uint32_t>(platform::Random::Range(0, 1 << 16)) << 16 |
                   static_cast<std::uint32_t>(platform::Random::Range(0, 1 << 16));
        };
        tiles.push_back(Tile(i, {i, -i, i % 7},
                             {std::bit_cast<float>(bits()), std::bit_cast<float>(bits()),
                              platform::Random::Range(-100.0f, 100.0f)},
                             i % 2 == 0, i));
    }
    // Comparing strings also works for NaN, which would not equal itself as a float.
    EXPECT_EQ(SnapshotWriter::Write(tiles, tiles), TreeWriter(tiles, tiles));
}
