/*
 * Times the board's work at several sizes: building it, computing coverage, refreshing the state
 * of its tiles, and writing and parsing a snapshot. The boards come from a generated level, either
 * through the level builder or as bare tile records made by MakeBoard. Inputs are prepared outside
 * the timed part, so each figure covers one operation. The sized benchmarks report their rate in
 * tiles, not in runs.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Assets/Scripts/Core/BoardCoverage.h"
#include "Assets/Scripts/Core/GameStateManager.h"
#include "Assets/Scripts/Core/GridManager.h"
#include "Assets/Scripts/Core/LevelBuilder.h"
#include "Assets/Scripts/Core/TileView.h"
#include "bench/generated_level.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/base/resources.h"
#include "platform/headless/test_world.h"
#include "scenes/gameplay.h"
#include "tests/coverage_reference.h"

using namespace Velmora::Corvanth::Core;
using platform::Object;

namespace {

// Makes new records from the level's tiles, so coverage written to a board never reaches the
// level. Each layer shifts the world position by half a unit in x and y: a tile at (2, 1) on layer
// 1 lands at (2.5, 1.5), over the corner shared by four cells of layer 0.
std::vector<std::shared_ptr<TileData>> MakeBoard(int n) {
    std::vector<std::shared_ptr<TileData>> board;
    const auto level = Velmora::Corvanth::Bench::GeneratedLevel(n);
    for (const TileData& t : level->tiles)
        board.push_back(std::make_shared<TileData>(
            t.id, t.position,
            platform::Vec3{t.position.x + 0.5f * t.position.z, t.position.y + 0.5f * t.position.z, 0}));
    return board;
}

// The whole build of a fresh board in the gameplay scene's tile template: spawn, coverage, dimming.
void BM_BuildBoard(benchmark::State& state) {
    platform::Log::SetEcho(false);
    const auto level = Velmora::Corvanth::Bench::GeneratedLevel(static_cast<int>(state.range(0)));
    const auto tileTemplate = scenes::MakeTileTemplate();
    const auto icons = Velmora::Corvanth::Bench::PlainIcons();
    // With a root that does not exist, resource lookups find no files there, which keeps file
    // loading out of the timing.
    platform::Resources::SetRoot("/nonexistent");
    for (auto _ : state) {
        // World, builder and grid are made anew for each iteration with the clock stopped, so
        // BuildLevel always starts on an empty scene.
        state.PauseTiming();
        auto tw = std::make_unique<platform::headless::TestWorld>();
        auto builder = Object::Create("LevelBuilder")->AddComponent<LevelBuilder>();
        builder->gridManager = Object::Create("GridManager")->AddComponent<GridManager>();
        builder->tileTemplate = tileTemplate;
        builder->availableIcons = icons;
        builder->currentLevel = level;
        state.ResumeTiming();
        builder->BuildLevel();
        state.PauseTiming();
        // Destroyed here while the clock is stopped; left to the end of the scope, the teardown
        // would run after ResumeTiming and count as build time.
        tw.reset();
        state.ResumeTiming();
    }
    // The root outlives this function, so it is put back for whatever runs next in the process.
    platform::Resources::SetRoot(CORVANTH_RESOURCES_DIR);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildBoard)->Arg(300)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

using Coverage = void (*)(const std::vector<std::shared_ptr<TileData>>&);

// The coverage rule alone, indexed as the game runs it or over all pairs, on the same boards.
template <Coverage Apply>
void BM_Coverage(benchmark::State& state) {
    const auto board = MakeBoard(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Every iteration works on the same records, so from the second on the counts being
        // computed are already there from the run before.
        Apply(board);
        benchmark::DoNotOptimize(board.front()->coveringTileCount);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK_TEMPLATE(BM_Coverage, ApplyCoverage)
    ->Arg(300)
    ->Arg(3000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Coverage, ApplyCoverageAllPairs)
    ->Arg(300)
    ->Arg(3000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);

// UpdateBoardState as the game runs it: coverage, then the tint of every tile view.
void BM_UpdateBoardState(benchmark::State& state) {
    platform::headless::TestWorld tw;
    auto grid = Object::Create("GridManager")->AddComponent<GridManager>();
    const auto tileTemplate = scenes::MakeTileTemplate();
    for (const auto& record : MakeBoard(static_cast<int>(state.range(0)))) {
        // View and grid hold the same record, so what the grid computes on it is what the view
        // sees. No icon is given.
        tileTemplate.Instantiate()->GetComponent<TileView>()->Setup(record, nullptr, "Level_1");
        grid->AddTile(record);
    }
    for (auto _ : state)
        grid->UpdateBoardState();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UpdateBoardState)->Arg(300)->Arg(3000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Asks for 293 tiles on the board and 7 in the tray, 300 in all, as two separate sets of records.
GameStateManager::SaveData Snapshot300() {
    GameStateManager::SaveData data;
    data.remainingBoardTiles = MakeBoard(293);
    data.trayTiles = MakeBoard(7);
    return data;
}

void BM_SnapshotSave(benchmark::State& state) {
    const auto data = Snapshot300();
    for (auto _ : state)
        benchmark::DoNotOptimize(data.ToJsonText());
}
BENCHMARK(BM_SnapshotSave)->Unit(benchmark::kMicrosecond);

void BM_SnapshotParse(benchmark::State& state) {
    // The text is written once before the loop, so only parsing is timed.
    const std::string text = Snapshot300().ToJsonText();
    for (auto _ : state)
        benchmark::DoNotOptimize(GameStateManager::SaveData::Parse(text));
}
BENCHMARK(BM_SnapshotParse)->Unit(benchmark::kMicrosecond);

}  // namespace
