#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>

#include "platform/ads/offline_network.h"

using namespace platform;

namespace {

// 1000 loads called back on the offline network's worker, until the last has arrived.
void BM_OfflineLoadsHandedToTheWorker(benchmark::State& state) {
    OfflineAdNetwork network;
    auto arrived = std::make_shared<std::atomic<int>>(0);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            network.LoadInterstitial("unit", {}, [arrived](auto, auto) { arrived->fetch_add(1); });
        network.Flush();
    }
    benchmark::DoNotOptimize(arrived->load());
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_OfflineLoadsHandedToTheWorker);

}  // namespace
