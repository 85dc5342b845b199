#include <benchmark/benchmark.h>

#include "Assets/Scripts/Core/TrayManager.h"
#include "Assets/Scripts/Managers/InputHandler.h"
#include "bench/largest_level.h"
#include "platform/base/log.h"
#include "platform/headless/test_world.h"
#include "platform/store/prefs.h"
#include "scenes/scenes.h"

using namespace platform;
using namespace Velmora::Corvanth;

namespace {

using Bench::LargestLevel;

// One press on an uncovered tile: the topmost-tile query, the tray's insertion (board list, coverage
// and tints, layout, triple check, snapshot save) and the ripple. Undo and landing are not timed.
void BM_TapOnLargestLevel(benchmark::State& state) {
    LargestLevel level;
    const Vec3 screen = Camera::Main()->WorldToScreenPoint(level.tile->transform().position());
    for (auto _ : state) {
        level.input->HandleTouch(screen);
        state.PauseTiming();
        level.tray->UndoLastTile();
        level.tw.StepSeconds(0.2);
        level.tw.ClearLogs();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TapOnLargestLevel)->Unit(benchmark::kMicrosecond);

// A frame of the largest level with nothing pressed.
void BM_IdleFrameOnLargestLevel(benchmark::State& state) {
    LargestLevel level;
    for (auto _ : state)
        level.tw.Step();
}
BENCHMARK(BM_IdleFrameOnLargestLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
