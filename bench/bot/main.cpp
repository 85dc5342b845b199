// corvanth_bot: plays levels headless through the real tap path and checks the game's invariants
// every frame. Prints one summary line; exits non-zero on any invariant violation.
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Assets/Scripts/Core/LevelBuilder.h"
#include "bench/bot/GreedyPlayer.h"
#include "bench/bot/PlayChecks.h"
#include "bench/bot/WindowClicks.h"
#include "platform/base/json.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/base/resources.h"
#include "platform/core/screen.h"
#include "platform/headless/test_world.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/store/prefs.h"
#include "scenes/scenes.h"

namespace {

using namespace platform;
using namespace Velmora::Corvanth;

struct Options {
    int firstLevel = 1;
    int lastLevel = 30;
    int seeds = 5;
    // Plays one generated level of this many tiles instead of the shipped ones.
    int generatedTiles = 0;
    bool perLevel = false;
    // Plays the first level in a window instead, writing every frame of the play as a PNG here.
    std::string shotsDir;
    int shotFrames = 150;
    sdl::SdlBackend::Options window;
    // One move in this many presses a power-up key (1, 2 or 3) at random instead of a tap; 0 never.
    int powerupEvery = 0;
    // Plays the levels in a window in real time and reports the frames slower than two at 60 Hz.
    bool windowTiming = false;
};

struct Tally {
    int games = 0, wins = 0, losses = 0, violations = 0;
};

constexpr double kDropInSeconds = 2.5;
constexpr int kFrameLimit = 40000;

bool ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--levels" && hasValue) {
            if (std::sscanf(argv[++i], "%d-%d", &o.firstLevel, &o.lastLevel) != 2) return false;
        } else if (arg == "--seeds" && hasValue) {
            o.seeds = std::atoi(argv[++i]);
        } else if (arg == "--generated" && hasValue) {
            o.generatedTiles = std::atoi(argv[++i]) / 3 * 3;
        } else if (arg == "--per-level") {
            o.perLevel = true;
        } else if (arg == "--window" && hasValue) {
            o.shotsDir = argv[++i];
        } else if (arg == "--window-timing") {
            o.windowTiming = true;
        } else if (arg == "--frames" && hasValue) {
            o.shotFrames = std::atoi(argv[++i]);
        } else if (arg == "--size" && hasValue) {
            if (std::sscanf(argv[++i], "%dx%d", &o.window.width, &o.window.height) != 2) return false;
        } else if (arg == "--powerups" && hasValue) {
            o.powerupEvery = std::atoi(argv[++i]);
        } else {
            return false;
        }
    }
    return o.firstLevel >= 1 && o.lastLevel >= o.firstLevel && o.seeds >= 1 && o.generatedTiles >= 0 &&
           o.powerupEvery >= 0 && o.window.width > 0 && o.window.height > 0;
}

// A resources folder that mirrors the shipped one with Levels/Level_1 replaced by a generated board:
// six layers, each a full grid, icon ids in triples.
std::filesystem::path MakeGeneratedResources(int tiles) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / fmt::format("corvanth_bot_{}", tiles);
    fs::remove_all(root);
    fs::create_directories(root / "Levels");
    for (auto& entry : fs::directory_iterator(Resources::Root()))
        if (entry.path().filename() != "Levels")
            fs::create_directory_symlink(entry.path(), root / entry.path().filename());
    const int layers = 6, perLayer = (tiles + layers - 1) / layers;
    const int width = static_cast<int>(std::ceil(std::sqrt(perLayer * 0.8)));
    Json level = Json::object();
    level["levelName"] = "Generated";
    Json list = Json::array();
    for (int i = 0; i < tiles; ++i) {
        int z = i / perLayer, cell = i % perLayer;
        list.push_back(
            {{"id", (i / 3) % 18}, {"position", {{"x", cell % width}, {"y", cell / width}, {"z", z}}}});
    }
    level["tiles"] = list;
    std::ofstream(root / "Levels" / "Level_1.json") << WriteJson(level);
    return root;
}

// The next move: a power-up key's digit, or the screen point of the tile to tap.
struct Move {
    int digit = 0;
    std::optional<Vec2> point;
};

Move NextMove(int powerupEvery, std::minstd_rand& rng) {
    if (powerupEvery > 0 && rng() % powerupEvery == 0) return {static_cast<int>(rng() % 3) + 1, {}};
    auto tile = Bot::GreedyPlayer::ChooseMove();
    return {0, tile ? Bot::GreedyPlayer::ScreenPointOf(*tile) : std::nullopt};
}

// One game of `level` dealt with `seed`; appends the time of every frame in milliseconds.
Tally PlayGame(int level, int seed, int powerupEvery, std::vector<double>& frameMs) {
    headless::TestWorld::Options options;
    options.seed = seed;
    headless::TestWorld tw(options);
    scenes::RegisterAll();
    Prefs::SetInt("CurrentLevel", level);
    tw.world().LoadScene("Gameplay");
    tw.Step();
    Tally tally{.games = 1};
    auto builder = Object::FindFirstOfType<Core::LevelBuilder>();
    if (!builder || !builder->currentLevel) {
        ++tally.violations;
        std::fprintf(stderr, "level %d: no board was built\n", level);
        return tally;
    }
    Bot::PlayChecks checks(static_cast<int>(builder->currentLevel->tiles.size()));
    size_t logsSeen = 0;
    auto frame = [&] {
        auto start = std::chrono::steady_clock::now();
        tw.Step();
        frameMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        for (auto& line : checks.Check()) {
            ++tally.violations;
            std::fprintf(stderr, "level %d seed %d frame %lld: %s\n", level, seed, Time::FrameCount(),
                         line.c_str());
        }
        const auto& entries = tw.logs().Entries();
        for (; logsSeen < entries.size(); ++logsSeen) {
            if (entries[logsSeen].text == "GAME CLEARED! You Win!") tally.wins = 1;
            if (entries[logsSeen].text.starts_with("GAME OVER!")) tally.losses = 1;
        }
        return tally.wins || tally.losses;
    };
    for (double t = 0; t < kDropInSeconds; t += tw.backend().frameTime)
        frame();
    std::minstd_rand rng(static_cast<unsigned>(seed));
    for (int n = 0; n < kFrameLimit; ++n) {
        const Move move = NextMove(powerupEvery, rng);
        if (move.digit) tw.PressKey(static_cast<Key>(static_cast<int>(Key::Digit0) + move.digit));
        if (move.point) tw.Tap(*move.point);
        if (frame() || (move.point && frame())) return tally;
    }
    tally.losses = 1;
    std::fprintf(stderr, "level %d seed %d: no end after %d frames\n", level, seed, kFrameLimit);
    return tally;
}

// A press and release at a screen point (origin bottom-left), as the window system delivers them.
void PushClick(Vec2 screen) {
    Bot::PushMouseButton(screen, Screen::Height(), true);
    Bot::PushMouseButton(screen, Screen::Height(), false);
}

// A window with a memory-only store and a seeded world running the game's scenes.
struct WindowSession {
    static std::unique_ptr<WindowSession> Open(const sdl::SdlBackend::Options& window) {
        std::string error;
        auto backend = sdl::SdlBackend::Open(window, error);
        if (!backend) {
            std::fprintf(stderr, "corvanth_bot: no window (%s); run it under xvfb-run\n", error.c_str());
            return nullptr;
        }
        return std::unique_ptr<WindowSession>(new WindowSession(std::move(backend)));
    }
    ~WindowSession() { Prefs::SetCurrent(nullptr); }

    std::unique_ptr<sdl::SdlBackend> backend;
    Log::Capture logs;
    PreferenceStore store{{}};
    World world;

  private:
    explicit WindowSession(std::unique_ptr<sdl::SdlBackend> b) : backend(std::move(b)), world(backend.get()) {
        Prefs::SetCurrent(&store);
        Random::InitState(1);
        scenes::RegisterAll();
    }
};

// Plays the first level in a window in real time, clicking and pressing keys through the window system,
// and writes each of the first frames after the drop-in to the shots folder. Returns the violations found.
int PlayInWindow(const Options& o) {
    const int level = o.firstLevel, frames = o.shotFrames;
    const std::filesystem::path dir = o.shotsDir;
    auto session = WindowSession::Open(o.window);
    if (!session) return 1;
    std::filesystem::create_directories(dir);
    auto& backend = session->backend;
    World& world = session->world;
    Prefs::SetInt("CurrentLevel", level);
    world.LoadScene("Gameplay");
    world.Frame();
    auto builder = Object::FindFirstOfType<Core::LevelBuilder>();
    if (!builder || !builder->currentLevel) return 1;
    Bot::PlayChecks checks(static_cast<int>(builder->currentLevel->tiles.size()));
    int violations = 0;
    while (world.gameTime() < kDropInSeconds)
        world.Frame();
    std::minstd_rand rng(1);
    for (int n = 0; n < frames; ++n) {
        // Every other frame a move, so each press comes down in a frame of its own.
        if (n % 2 == 0) {
            const Move move = NextMove(o.powerupEvery, rng);
            if (move.digit) Bot::PushDigitKey(move.digit);
            if (move.point) PushClick(*move.point);
        }
        backend->RequestScreenshot((dir / fmt::format("frame_{:04d}.png", n)).string());
        world.Frame();
        for (auto& line : checks.Check()) {
            ++violations;
            std::fprintf(stderr, "frame %d: %s\n", n, line.c_str());
        }
    }
    std::printf("window: level %d, %d frames written to %s, %d violations\n", level, frames, dir.c_str(),
                violations);
    return violations;
}

// Plays levels first..last one after another in a 540 x 960 window, clicking through the window
// system, and times every frame. Frames that load a scene are left out; prints how many of the
// others took longer than 33 ms (each on stderr) and the slowest. Returns the violations found.
int TimeLevelsInWindow(const Options& o) {
    constexpr double kSlowFrameMs = 33;
    const int first = o.firstLevel, last = o.lastLevel;
    auto session = WindowSession::Open(o.window);
    if (!session) return 1;
    Log::SetEcho(false);
    World& world = session->world;
    const Log::Capture& logs = session->logs;
    int violations = 0, slowFrames = 0;
    long long frames = 0;
    double slowestMs = 0;
    int slowestLevel = 0;
    for (int level = first; level <= last; ++level) {
        Prefs::SetInt("CurrentLevel", level);
        Prefs::DeleteKey("Corvanth_SaveState");
        world.LoadScene("Gameplay");
        world.Frame();
        auto builder = Object::FindFirstOfType<Core::LevelBuilder>();
        if (!builder || !builder->currentLevel) return violations + 1;
        Bot::PlayChecks checks(static_cast<int>(builder->currentLevel->tiles.size()));
        size_t logsSeen = logs.Entries().size();
        // Tiles dropping in pass under the top bar's buttons; a click on one there would press them.
        const double playFrom = world.gameTime() + kDropInSeconds;
        bool over = false, left = false;
        for (int n = 0; n < kFrameLimit && !over; ++n) {
            if (world.gameTime() > playFrom && n % 2 == 0)
                if (auto tile = Bot::GreedyPlayer::ChooseMove())
                    if (auto point = Bot::GreedyPlayer::ScreenPointOf(*tile)) PushClick(*point);
            const int scene = world.activeScene().handle;
            const auto start = std::chrono::steady_clock::now();
            world.Frame();
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (world.activeScene().handle != scene) {
                left = true;
                break;
            }
            ++frames;
            if (ms > kSlowFrameMs) {
                ++slowFrames;
                std::fprintf(stderr, "level %d frame %d: %.1f ms\n", level, n, ms);
            }
            if (ms > slowestMs) slowestMs = ms, slowestLevel = level;
            for (auto& line : checks.Check()) {
                ++violations;
                std::fprintf(stderr, "level %d frame %d: %s\n", level, n, line.c_str());
            }
            const auto& entries = logs.Entries();
            for (; logsSeen < entries.size(); ++logsSeen)
                over = over || entries[logsSeen].text == "GAME CLEARED! You Win!" ||
                       entries[logsSeen].text.starts_with("GAME OVER!");
        }
        if (!over && !left) {
            ++violations;
            std::fprintf(stderr, "level %d: no end after %d frames\n", level, kFrameLimit);
        }
    }
    std::printf(
        "window timing: levels %d-%d, %lld frames outside scene loads, %d over %.0f ms, slowest %.1f ms "
        "(level %d), %d violations\n",
        first, last, frames, slowFrames, kSlowFrameMs, slowestMs, slowestLevel, violations);
    return violations;
}

double Percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    size_t k = static_cast<size_t>(p * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseArgs(argc, argv, o)) {
        std::fputs(
            "usage: corvanth_bot [--levels A-B] [--seeds N] [--generated TILES] [--per-level] [--powerups "
            "N]\n"
            "       corvanth_bot --window DIR [--levels N-N] [--frames N] [--size WxH] [--powerups N]\n"
            "       corvanth_bot --window-timing [--levels A-B] [--size WxH]\n",
            stderr);
        return 2;
    }
    if (o.windowTiming) return TimeLevelsInWindow(o) == 0 ? 0 : 1;
    if (!o.shotsDir.empty()) return PlayInWindow(o) == 0 ? 0 : 1;
    if (o.generatedTiles > 0) {
        Resources::SetRoot(MakeGeneratedResources(o.generatedTiles));
        o.firstLevel = o.lastLevel = 1;
    }
    Tally total;
    std::vector<double> frameMs;
    for (int level = o.firstLevel; level <= o.lastLevel; ++level) {
        Tally perLevel;
        for (int seed = 1; seed <= o.seeds; ++seed) {
            Tally g = PlayGame(level, seed, o.powerupEvery, frameMs);
            perLevel.games += g.games;
            perLevel.wins += g.wins;
            perLevel.losses += g.losses;
            perLevel.violations += g.violations;
        }
        if (o.perLevel)
            std::printf("level %d: %d/%d won, %d violations\n", level, perLevel.wins, perLevel.games,
                        perLevel.violations);
        total.games += perLevel.games;
        total.wins += perLevel.wins;
        total.losses += perLevel.losses;
        total.violations += perLevel.violations;
    }
    double median = Percentile(frameMs, 0.5), p99 = Percentile(frameMs, 0.99);
    std::printf("levels %d games %d wins %d losses %d violations %d frame_ms median %.3f p99 %.3f\n",
                o.lastLevel - o.firstLevel + 1, total.games, total.wins, total.losses, total.violations,
                median, p99);
    return total.violations == 0 ? 0 : 1;
}
