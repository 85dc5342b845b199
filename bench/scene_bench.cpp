#include <benchmark/benchmark.h>

#include <SDL.h>

#include <filesystem>
#include <memory>

#include "Assets/Scripts/Core/GameStateManager.h"
#include "Assets/Scripts/Core/LevelBuilder.h"
#include "Assets/Scripts/Core/TileView.h"
#include "bench/bench_folder.h"
#include "bench/generated_level.h"
#include "bench/ratios.h"
#include "platform/base/log.h"
#include "platform/base/resources.h"
#include "platform/headless/test_world.h"
#include "platform/render/texture.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/store/prefs.h"
#include "scenes/gameplay.h"
#include "scenes/scenes.h"

using namespace platform;
using namespace Velmora::Corvanth;

namespace {

// Leaving a scene that holds a built board of n tiles, as the gameplay scene's tile template makes
// them. Figures before removal found its entries at once: 28 ms at 198 tiles (level 30), 93 ms at
// 3,000, 752 ms at 10,000; the aim is 50 ms at 10,000.
void BM_UnloadBoard(benchmark::State& state) {
    Log::SetEcho(false);
    const int n = static_cast<int>(state.range(0));
    const auto level = Bench::GeneratedLevel(n);
    const auto tileTemplate = scenes::MakeTileTemplate();
    const auto icons = Bench::PlainIcons();
    // No level asset is found, so the builder keeps the generated one.
    Resources::SetRoot("/nonexistent");
    for (auto _ : state) {
        state.PauseTiming();
        headless::TestWorld tw;
        tw.world().RegisterScene("Board", 5, [&] {
            auto builder = Object::Create("LevelBuilder")->AddComponent<Core::LevelBuilder>();
            builder->gridManager = Object::Create("GridManager")->AddComponent<Core::GridManager>();
            builder->tileTemplate = tileTemplate;
            builder->availableIcons = icons;
            builder->currentLevel = level;
        });
        tw.world().RegisterScene("Empty", 6, [] {});
        tw.world().LoadScene("Board");
        // The builder's first frame builds the board.
        tw.Step();
        if (Object::FindAllOfType<Core::TileView>().size() != static_cast<size_t>(n))
            state.SkipWithError("the board does not hold the level's tiles");
        tw.world().LoadScene("Empty");
        state.ResumeTiming();
        tw.Step();
        state.PauseTiming();
        if (Object::FindFirstOfType<Core::TileView>()) state.SkipWithError("the board outlived its scene");
        state.ResumeTiming();
    }
    Resources::SetRoot(CORVANTH_RESOURCES_DIR);
    const double today = n <= 198 ? 28e-3 : n <= 3000 ? 93e-3 : 752e-3;
    ReportRatio(state, "ratio_to_today", today);
    ReportRatio(state, "ratio_to_aim", 50e-3);
}
BENCHMARK(BM_UnloadBoard)->Arg(198)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A 1080 x 1920 software-rendered screen under a headless world.
struct SoftwareScreen {
    SoftwareScreen()
        : surface(SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_RGBA32)),
          renderer(SDL_CreateSoftwareRenderer(surface)),
          drawer(std::make_unique<sdl::SdlRenderer>(renderer)) {}
    ~SoftwareScreen() {
        drawer.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    std::unique_ptr<sdl::SdlRenderer> drawer;
};

// A fresh world about to enter the gameplay scene at level 30, with nothing loaded.
std::unique_ptr<headless::TestWorld> ColdWorldEnteringLevel30() {
    Resources::ClearCache();
    auto tw = std::make_unique<headless::TestWorld>();
    scenes::RegisterAll();
    Prefs::SetInt("CurrentLevel", 30);
    tw->world().LoadScene("Gameplay");
    return tw;
}

// Entering the gameplay scene at level 30 from cold (nothing loaded, nothing rasterised): the
// build, the first frame's steps and the first frame drawn, in wall time since the frame's rasters
// are made on several threads. 223 ms before rasters waited for their first draw; the aim is 100 ms.
void BM_EnterGameplayCold(benchmark::State& state) {
    Log::SetEcho(false);
    for (auto _ : state) {
        state.PauseTiming();
        auto tw = ColdWorldEnteringLevel30();
        auto screen = std::make_unique<SoftwareScreen>();
        state.ResumeTiming();
        tw->Step();
        screen->drawer->RenderWorld();
        state.PauseTiming();
        // Its workers finish what the scene prepares for later frames.
        screen.reset();
        tw.reset();
        state.ResumeTiming();
    }
    ReportRatio(state, "ratio_to_today", 223e-3);
    ReportRatio(state, "ratio_to_aim", 100e-3);
}
BENCHMARK(BM_EnterGameplayCold)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The next level: the gameplay scene entered again with its rasters cached from the last visit.
void BM_EnterGameplayAgain(benchmark::State& state) {
    Log::SetEcho(false);
    headless::TestWorld tw;
    scenes::RegisterAll();
    Prefs::SetInt("CurrentLevel", 30);
    SoftwareScreen screen;
    for (auto _ : state) {
        tw.world().LoadScene("Gameplay");
        tw.Step();
        screen.drawer->RenderWorld();
    }
    ReportRatio(state, "ratio_to_aim", 100e-3);
}
BENCHMARK(BM_EnterGameplayAgain)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same entry headless: nothing is drawn, so nothing may be rasterised.
void BM_EnterGameplayHeadless(benchmark::State& state) {
    Log::SetEcho(false);
    long long rasters = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto tw = ColdWorldEnteringLevel30();
        const long long before = Texture::RasterizationCount();
        state.ResumeTiming();
        tw->Step();
        state.PauseTiming();
        rasters += Texture::RasterizationCount() - before;
        tw.reset();
        state.ResumeTiming();
    }
    state.counters["rasterisations"] =
        benchmark::Counter(static_cast<double>(rasters), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EnterGameplayHeadless)->Unit(benchmark::kMillisecond)->Iterations(5);

// Entering the home menu with a 10,000-tile board stored (a 1.5 MB store), the store on disk (1) or in
// memory (0): the frame in which the scene changes. The audio service's hook (twice) and the
// tutorial each saved the store at once there: 23.6 ms on disk before against 0.14 ms in memory. The
// aim is the frame in memory, the store written off it.
void BM_SceneChangeWithALargeStore(benchmark::State& state) {
    Log::SetEcho(false);
    const BenchFolder folder(state);
    if (!folder.ok()) return;
    headless::TestWorld tw({.prefsFile = state.range(0) ? folder.Store() : std::filesystem::path()});
    scenes::RegisterAll();
    Core::GameStateManager::SaveData board;
    const auto level = Bench::GeneratedLevel(10000);
    for (const auto& tile : level->tiles)
        board.remainingBoardTiles.push_back(std::make_shared<Core::TileData>(tile));
    Prefs::SetString(Core::GameStateManager::SAVE_KEY, board.ToJsonText());
    Prefs::SetInt("TutorialCompleted", 1);
    tw.world().LoadScene("Home");
    tw.Step();
    for (auto _ : state) {
        tw.world().LoadScene("Home");
        tw.Step();
        state.PauseTiming();
        tw.prefs().FinishBackgroundSave();
        state.ResumeTiming();
    }
    if (state.range(0)) ReportRatio(state, "ratio_to_today", 23.6e-3);
}
BENCHMARK(BM_SceneChangeWithALargeStore)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
