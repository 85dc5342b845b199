#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_folder.h"
#include "platform/base/log.h"
#include "platform/store/prefs.h"

namespace {

// `keys` keys of the three types, as the game's own keys are: short names, small values.
void PutKeys(platform::PreferenceStore& store, int keys) {
    for (int i = 0; i < keys; ++i) {
        const std::string key = "Key_" + std::to_string(i);
        if (i % 3 == 0) store.SetInt(key, i * 37);
        if (i % 3 == 1) store.SetFloat(key, i / 7.0f);
        if (i % 3 == 2) store.SetString(key, "value " + key);
    }
}

// A store like the game's after long play: 50 small keys and one large board snapshot.
void BM_StoreSave(benchmark::State& state) {
    platform::Log::SetEcho(false);
    const BenchFolder folder(state);
    if (!folder.ok()) return;
    platform::PreferenceStore store(folder.Store());
    PutKeys(store, 50);
    store.SetString("Corvanth_SaveState", std::string(150 * 1024, 'x'));
    for (auto _ : state)
        if (!store.Save()) state.SkipWithError("save failed");
}
BENCHMARK(BM_StoreSave)->Unit(benchmark::kMillisecond);

// Saving and loading a store of many keys: time per key stays flat as the keys grow.
void BM_StoreSaveManyKeys(benchmark::State& state) {
    platform::Log::SetEcho(false);
    const BenchFolder folder(state);
    if (!folder.ok()) return;
    platform::PreferenceStore store(folder.Store());
    PutKeys(store, static_cast<int>(state.range(0)));
    for (auto _ : state)
        if (!store.Save()) state.SkipWithError("save failed");
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StoreSaveManyKeys)
    ->RangeMultiplier(4)
    ->Range(5000, 80000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

void BM_StoreLoadManyKeys(benchmark::State& state) {
    platform::Log::SetEcho(false);
    const BenchFolder folder(state);
    if (!folder.ok()) return;
    {
        platform::PreferenceStore store(folder.Store());
        PutKeys(store, static_cast<int>(state.range(0)));
        if (!store.Save()) state.SkipWithError("save failed");
    }
    for (auto _ : state) {
        const platform::PreferenceStore store(folder.Store());
        if (store.AllEntries().size() != static_cast<std::size_t>(state.range(0)))
            state.SkipWithError("keys lost");
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StoreLoadManyKeys)
    ->RangeMultiplier(4)
    ->Range(5000, 80000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

}  // namespace
