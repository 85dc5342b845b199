/*
 * Times curve evaluation on its own and whole frames of animated objects. The first benchmark
 * samples one curve at advancing times; the second steps a headless world whose state machines all
 * pass their colour to one shared sink. Curves, world and components are built before the timed
 * loops.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/headless/test_world.h"
#include "platform/render/animation.h"

using namespace platform;

namespace {

// A curve of n eased keys, evaluated across its whole span.
void BM_CurveEvaluate(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<CurveKey> keys;
    for (int i = 0; i < n; ++i)
        keys.push_back({static_cast<float>(i), static_cast<float>(i % 3), 0.5f, -0.5f});
    const Curve curve(keys);
    float t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(curve.Evaluate(t));
        t += 0.37f;
        // Sampling runs past the last key, at n - 1, and wraps once t exceeds n. With 2 keys t
        // goes 0, 0.37, 0.74, 1.11, 1.48, 1.85, and 2.22 wraps to 0.
        if (t > static_cast<float>(n)) t = 0;
    }
}
BENCHMARK(BM_CurveEvaluate)->Arg(2)->Arg(16);

// One frame of 500 popups whose looping state drives scale, position and a colour target.
void BM_FrameWithStateMachines(benchmark::State& state) {
    headless::TestWorld tw;
    AnimationState pulse;
    pulse.name = "Pulse";
    pulse.loop = true;
    Curve wave({{0, 1, 0, 0}, {0.5f, 1.2f, 0, 0}, {1, 1, 0, 0}});
    pulse.localScale = Vec3Curve{wave, wave, wave};
    pulse.localPosition = Vec3Curve{wave, wave, Curve()};
    pulse.color = ColorCurve{wave, wave, wave, wave};
    Color sink;
    for (int i = 0; i < 500; ++i) {
        auto anim = Object::Create("popup")->AddComponent<AnimationStateMachine>();
        anim->AddState(pulse);
        anim->SetColorTarget([&sink](Color c) { sink = c; });
    }
    // One untimed frame first, so work done only on a component's first frame stays out of the
    // measurement.
    tw.Step();
    for (auto _ : state)
        tw.Step();
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_FrameWithStateMachines);

}  // namespace
