#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Assets/Scripts/Core/GameStateManager.h"
#include "Assets/Scripts/Core/GridManager.h"
#include "Assets/Scripts/Core/SnapshotWriter.h"
#include "Assets/Scripts/Core/TileDataJson.h"
#include "Assets/Scripts/Core/TrayManager.h"
#include "Assets/Scripts/Managers/InputHandler.h"
#include "bench/generated_level.h"
#include "bench/largest_level.h"
#include "bench/ratios.h"
#include "platform/base/json.h"
#include "platform/base/log.h"
#include "platform/headless/test_world.h"
#include "platform/store/prefs.h"
#include "scenes/scenes.h"

using namespace platform;
using namespace Velmora::Corvanth;
using TileList = Core::SnapshotWriter::TileList;

namespace {

using Clock = std::chrono::steady_clock;

TileList Board(int n) {
    TileList board;
    const auto level = Bench::GeneratedLevel(n);
    for (const Core::TileData& t : level->tiles) {
        const float z = static_cast<float>(t.position.z);
        board.push_back(std::make_shared<Core::TileData>(
            t.id, t.position, Vec3{t.position.x + 0.5f * z, t.position.y + 0.5f * z, -z}));
    }
    return board;
}

// The snapshot as it was written before: a JSON tree of the records, then WriteJson.
std::string TreeWriter(const TileList& board, const TileList& tray) {
    auto list = [](const TileList& tiles) {
        Json array = Json::array();
        for (const auto& tile : tiles)
            array.push_back(Core::TileDataToJson(*tile));
        return array;
    };
    Json json;
    json["remainingBoardTiles"] = list(board);
    json["trayTiles"] = list(tray);
    return WriteJson(std::move(json));
}

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The snapshot text of a board of n tiles and a tray of five, against the tree writer timed in the
// same run.
void BM_SnapshotWrite(benchmark::State& state) {
    const TileList board = Board(static_cast<int>(state.range(0)));
    const TileList tray(board.end() - 5, board.end());
    const auto start = Clock::now();
    constexpr int kTreeRuns = 20;
    for (int i = 0; i < kTreeRuns; ++i)
        benchmark::DoNotOptimize(TreeWriter(board, tray));
    const double tree = SecondsSince(start) / kTreeRuns;
    for (auto _ : state)
        benchmark::DoNotOptimize(Core::SnapshotWriter::Write(board, tray));
    ReportRatio(state, "ratio_to_tree", tree);
}
BENCHMARK(BM_SnapshotWrite)->Arg(200)->Arg(3000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A temporary folder for a store on disk, removed afterwards.
struct DiskStore {
    DiskStore() {
        dir = (std::filesystem::temp_directory_path() / "corvanth-bench-XXXXXX").string();
        if (!mkdtemp(dir.data())) dir.clear();
    }
    ~DiskStore() {
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    headless::TestWorld::Options WorldOptions() const {
        headless::TestWorld::Options options;
        options.prefsFile = std::filesystem::path(dir) / "prefs.json";
        return options;
    }
    std::string dir;
};

template <class Step>
double TimeOnce(Step step) {
    const auto start = Clock::now();
    step();
    return SecondsSince(start);
}

// Times `step` in each iteration on its own clock; `reset` runs untimed after it.
template <class Step, class Reset>
std::vector<double> TimeEach(benchmark::State& state, Step step, Reset reset) {
    std::vector<double> seconds;
    for (auto _ : state) {
        seconds.push_back(TimeOnce(step));
        state.PauseTiming();
        reset();
        state.ResumeTiming();
    }
    return seconds;
}

// The same outside the benchmark's loop, `runs` times.
template <class Step, class Reset>
std::vector<double> TimeRuns(int runs, Step step, Reset reset) {
    std::vector<double> seconds;
    for (int i = 0; i < runs; ++i) {
        seconds.push_back(TimeOnce(step));
        reset();
    }
    return seconds;
}

double P99(std::vector<double> seconds) {
    std::sort(seconds.begin(), seconds.end());
    return seconds[static_cast<size_t>(0.99 * static_cast<double>(seconds.size() - 1))];
}

// The p99 against the aim, the figure measured before the write left the frame, and the same step
// timed in this run with its write waited for, as it was before.
void ReportP99(benchmark::State& state, const std::vector<double>& seconds, double aimSeconds,
               double todaySeconds, const std::vector<double>& waitedSeconds) {
    if (seconds.empty() || waitedSeconds.empty()) return;
    const double p99 = P99(seconds);
    state.counters["p99_ms"] = p99 * 1e3;
    state.counters["p99_ratio_to_aim"] = p99 / aimSeconds;
    state.counters["p99_ratio_to_today"] = p99 / todaySeconds;
    state.counters["p99_waited_ms"] = P99(waitedSeconds) * 1e3;
    state.counters["p99_ratio_to_waited"] = p99 / P99(waitedSeconds);
}

constexpr int kWaitedRuns = 200;

// Waits until the store has told of `writes` file writes, polling as the frame loop does, so the
// thread never sleeps: a sleep would leave the next step its caches cold, as before a tap that comes
// after a pause, whatever the store (a tap in a memory-only store after a 2 ms pause costs as much).
void PollUntilWritten(PreferenceStore& store, int writes) {
    while (store.fileWrites() < writes)
        store.EndOfFrame();
}

// A tap on an uncovered tile of level 30 (198 tiles) in a test world on the store that `options` names.
struct TapOnLevel30 {
    explicit TapOnLevel30(const headless::TestWorld::Options& options)
        : level(options),
          screen(Camera::Main()->WorldToScreenPoint(level.tile->transform().position())),
          onDisk(!options.prefsFile.empty()) {
        level.tw.prefs().FinishBackgroundSave();
        saves = level.tw.prefs().fileWrites();
    }
    void Tap() {
        level.input->HandleTouch(screen);
        ++saves;
    }
    // Until the moves saved so far are on disk.
    void AwaitWrites() {
        if (onDisk) PollUntilWritten(level.tw.prefs(), saves);
    }
    // Undoes the tap and lets 0.2 s pass, the writes of both moves ended.
    void Reset() {
        AwaitWrites();
        level.tray->UndoLastTile();
        ++saves;
        AwaitWrites();
        level.tw.StepSeconds(0.2);
        level.tw.ClearLogs();
    }

    Bench::LargestLevel level;
    const Vec3 screen;
    const bool onDisk;
    int saves = 0;
};

// A tap on level 30 with the store on disk: the tray's insertion, the snapshot and the store's save.
// Before: 1.06 ms p99 in memory, 1.46 ms on disk; aim 0.3 ms. Taps come at a player's pace: the
// write of the move before has ended when the next tap comes (a player's taps are hundreds of
// milliseconds apart, a write takes 1 to 25 ms); a tap that comes while a write is still running
// waits for it. Its peers in the same run: the tap with its write waited for, as before, and the tap
// on a store kept in memory only.
void BM_TapWithStoreOnDisk(benchmark::State& state) {
    Log::SetEcho(false);
    std::vector<double> inMemory;
    {
        TapOnLevel30 memory({});
        inMemory = TimeRuns(
            kWaitedRuns, [&] { memory.Tap(); }, [&] { memory.Reset(); });
    }
    DiskStore disk;
    TapOnLevel30 level(disk.WorldOptions());
    const auto waited = TimeRuns(
        kWaitedRuns,
        [&] {
            level.Tap();
            level.AwaitWrites();
        },
        [&] { level.Reset(); });
    const auto seconds = TimeEach(
        state, [&] { level.Tap(); }, [&] { level.Reset(); });
    ReportP99(state, seconds, 0.3e-3, 1.46e-3, waited);
    state.counters["p99_ratio_to_memory_store"] = P99(seconds) / P99(inMemory);
}
BENCHMARK(BM_TapWithStoreOnDisk)->Unit(benchmark::kMicrosecond);

// The save of a move on a board of n tiles with the store on disk, at a player's pace as above.
// Before: 9.1 ms at 3,000 tiles in memory; aim 3 ms for the whole tap.
void BM_SaveMoveWithStoreOnDisk(benchmark::State& state) {
    Log::SetEcho(false);
    DiskStore disk;
    headless::TestWorld tw(disk.WorldOptions());
    auto grid = Object::Create("GridManager")->AddComponent<Core::GridManager>();
    auto saver = Object::Create("GameStateManager")->AddComponent<Core::GameStateManager>();
    for (const auto& record : Board(static_cast<int>(state.range(0))))
        grid->AddTile(record);
    PreferenceStore& store = tw.prefs();
    int writes = store.fileWrites();
    const auto reset = [&] {
        PollUntilWritten(store, ++writes);
        tw.ClearLogs();
    };
    const auto waited = TimeRuns(
        kWaitedRuns / 4,
        [&] {
            saver->SaveGame();
            PollUntilWritten(store, writes + 1);
        },
        reset);
    const auto seconds = TimeEach(
        state, [&] { saver->SaveGame(); }, reset);
    ReportP99(state, seconds, 3e-3, 9.1e-3, waited);
}
BENCHMARK(BM_SaveMoveWithStoreOnDisk)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
