#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Assets/Scripts/Core/GameStateManager.h"
#include "platform/base/json.h"

namespace {

using Velmora::Corvanth::Core::GameStateManager;
using Velmora::Corvanth::Core::TileData;

// A snapshot of `tiles` board tiles, as the game writes it.
std::string SnapshotText(int tiles) {
    GameStateManager::SaveData data;
    for (int i = 0; i < tiles; ++i) {
        const platform::Vec3Int p{i % 100, i / 100 % 100, i / 10000};
        data.remainingBoardTiles.push_back(
            std::make_shared<TileData>(i % 20, p, platform::Vec3{p.x + 0.5f * p.z, p.y + 0.5f * p.z, 0}));
    }
    return data.ToJsonText();
}

// The reader alone: time per tile stays flat as the snapshot grows.
void BM_ReadSnapshotJson(benchmark::State& state) {
    const std::string text = SnapshotText(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::ParseJson(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadSnapshotJson)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

// The snapshot reader: past the tile limit the text is refused before any parsing.
void BM_ParseSnapshot(benchmark::State& state) {
    const std::string text = SnapshotText(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(GameStateManager::SaveData::Parse(text));
}
BENCHMARK(BM_ParseSnapshot)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
