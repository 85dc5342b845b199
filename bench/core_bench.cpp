/*
 * Measures per-frame costs of the object layer: components that have a frame step, routines
 * resumed on the next frame, and truth tests on object handles. Every benchmark builds its own
 * headless world before the timed loop, then reports items as the work of one iteration times the
 * iterations run.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/headless/test_world.h"

using namespace platform;

namespace {

class Ticker : public Component {
  public:
    int ticks = 0;

  protected:
    void OnFrame() override { ++ticks; }
};

// One frame of the loop over N components that each have a per-frame step.
void BM_FrameWithComponents(benchmark::State& state) {
    headless::TestWorld tw;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i)
        Object::Create("ticker")->AddComponent<Ticker>();
    // Stepped once before timing, so one-time work of the components' first frame stays out of the
    // figures.
    tw.Step();
    for (auto _ : state)
        tw.Step();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithComponents)->Arg(1000)->Arg(10000);

class Starter : public Component {
  public:
    Routine OneFrame() { co_await NextFrame{}; }
};

// Starting 10,000 routines that each wait one frame, and the frame that finishes them.
void BM_StartAndFinishRoutines(benchmark::State& state) {
    headless::TestWorld tw;
    auto starter = Object::Create("starter")->AddComponent<Starter>();
    tw.Step();
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i)
            starter->StartRoutine(starter->OneFrame());
        // Belongs inside the timed loop: without it the waiting routines would pile up from one
        // iteration to the next.
        tw.Step();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_StartAndFinishRoutines);

void BM_HandleChecks(benchmark::State& state) {
    headless::TestWorld tw;
    std::vector<Ref<Object>> refs;
    for (int i = 0; i < 1000; ++i)
        refs.push_back(Object::Create("o"));
    for (auto _ : state) {
        int alive = 0;
        for (int round = 0; round < 1000; ++round)
            for (const auto& r : refs)
                alive += r ? 1 : 0;
        // Uses the count, so the compiler cannot drop the loops.
        benchmark::DoNotOptimize(alive);
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_HandleChecks);

}  // namespace
