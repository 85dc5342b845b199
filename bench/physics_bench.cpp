#include <benchmark/benchmark.h>

#include "platform/headless/test_world.h"
#include "platform/physics/physics2d.h"

using namespace platform;

namespace {

class Decor : public Component {};

// A board of N rotated tile colliders in a grid, plus as many other components around them.
void BuildBoard(int n) {
    for (int i = 0; i < n; ++i) {
        auto tile = Object::Create("tile");
        tile->transform().SetLocalPosition(
            {static_cast<float>(i % 10) * 0.5f, static_cast<float>(i / 10) * 0.5f, 0});
        tile->transform().SetLocalRotationZ(static_cast<float>(i % 7));
        tile->AddComponent<BoxCollider2D>();
        Object::Create("decor", tile)->AddComponent<Decor>();
    }
}

// The tap's point query over a board of N tiles.
void BM_OverlapPoint(benchmark::State& state) {
    headless::TestWorld tw;
    BuildBoard(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Physics2D::OverlapPointAll({2.1f, 3.3f}));
}
BENCHMARK(BM_OverlapPoint)->Arg(150)->Arg(1000);

// The ripple's 1.5-unit circle query over a board of N tiles.
void BM_OverlapCircle(benchmark::State& state) {
    headless::TestWorld tw;
    BuildBoard(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Physics2D::OverlapCircleAll({2.1f, 3.3f}, 1.5f));
}
BENCHMARK(BM_OverlapCircle)->Arg(150)->Arg(1000);

}  // namespace
