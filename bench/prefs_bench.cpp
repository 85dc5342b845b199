/*
 * Times saving a preference store that holds a mix of small values and one 150 KB string, in a
 * temporary folder removed afterwards.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/log.h"
#include "platform/prefs.h"

namespace {

// A store like the game's after long play: 50 small keys and one large board snapshot.
void BM_StoreSave(benchmark::State& state) {
    platform::Log::SetEcho(false);
    std::string dir = (std::filesystem::temp_directory_path() / "corvanth-bench-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so the string must be writable and end with
    // them.
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("cannot create a temporary folder");
        return;
    }
    {
        // Scoped so the store is destroyed before its folder is removed.
        platform::PreferenceStore store(std::filesystem::path(dir) / "prefs.json");
        for (int i = 0; i < 50; ++i) {
            const std::string key = "Key_" + std::to_string(i);
            if (i % 3 == 0) store.SetInt(key, i * 37);
            if (i % 3 == 1) store.SetFloat(key, i / 7.0f);
            if (i % 3 == 2) store.SetString(key, "value " + key);
        }
        store.SetString("Corvanth_SaveState", std::string(150 * 1024, 'x'));
        for (auto _ : state)
            if (!store.Save()) state.SkipWithError("save failed");
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreSave)->Unit(benchmark::kMillisecond);

}  // namespace
