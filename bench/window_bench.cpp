#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench/peer_frame.h"

// Launches of the game in a window against the bare SDL peer (bench/window/bare_window.cpp), the
// game and its peers measured in the same iteration so that load on the machine falls on all. Needs
// a display:
// xvfb-run -a build/release/corvanth_bench --benchmark_filter=Window

namespace {

namespace fs = std::filesystem;

struct Launch {
    // From the fork to the byte the program writes once its first frame is presented.
    double firstPresentSeconds = 0;
    // Peak resident memory when that byte came, and over the whole run.
    long presentRssKilobytes = 0;
    long maxRssKilobytes = 0;
};

// The peak resident memory of a running process so far, from /proc.
long PeakRssKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmHWM:")) return std::atol(line.c_str() + 6);
    return 0;
}

// Runs `args` with `env` added to the environment and waits for it to exit; nothing when it could
// not be started, never presented a frame or failed.
std::optional<Launch> Run(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return std::nullopt;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        setenv("CORVANTH_PRESENT_FD", std::to_string(pipeFds[1]).c_str(), 1);
        for (const std::string& assignment : env)
            putenv(const_cast<char*>(assignment.c_str()));
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    std::optional<Launch> launch;
    pollfd reader{pipeFds[0], POLLIN, 0};
    char byte = 0;
    if (child > 0 && poll(&reader, 1, 30000) == 1 && read(pipeFds[0], &byte, 1) == 1) {
        launch = Launch{std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                        PeakRssKilobytes(child)};
    }
    close(pipeFds[0]);
    if (child <= 0) return std::nullopt;
    int status = 0;
    rusage usage{};
    if (!launch) kill(child, SIGKILL);
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    if (launch) launch->maxRssKilobytes = usage.ru_maxrss;
    return launch;
}

// A data folder whose store opens the given level with the tutorial done.
fs::path DataFolder(int level) {
    const fs::path folder = fs::temp_directory_path() / ("corvanth-window-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "prefs.json")
        << R"({"version":1,"ints":{"CurrentLevel":)" << level << R"(,"MaxUnlockedLevel":)" << level
        << R"(,"PreviousMaxUnlockedLevel":)" << level
        << R"(,"TutorialCompleted":1},"floats":{},"strings":{}})";
    return folder;
}

bool HasDisplay(benchmark::State& state) {
    if (std::getenv("DISPLAY")) return true;
    state.SkipWithError("needs a display: run under xvfb-run -a");
    return false;
}

// The software renderer drawing straight into the window, as the game uses it without a GPU.
const std::vector<std::string> kSoftware{"SDL_RENDER_DRIVER=software", "SDL_FRAMEBUFFER_ACCELERATION=0"};

// A launch as a player makes it (the splash), to its first presented frame, against the peer
// opening its window and renderer and presenting one frame: with SDL's own choice of renderer
// (bare_ms) and with the software renderer (bare_software_ms).
void BM_WindowFirstPresent(benchmark::State& state) {
    if (!HasDisplay(state)) return;
    const fs::path data = DataFolder(1);
    double game = 0, bare = 0, bareSoftware = 0;
    for (auto _ : state) {
        const auto peer = Run({CORVANTH_BARE_WINDOW, "--frames", "1"}, {});
        const auto peerSoftware = Run({CORVANTH_BARE_WINDOW, "--frames", "1"}, kSoftware);
        const auto ours = Run({CORVANTH_APP, "--frames", "1", "--data-dir", data.string()}, {});
        if (!peer || !peerSoftware || !ours) {
            state.SkipWithError("a launch failed");
            break;
        }
        state.SetIterationTime(ours->firstPresentSeconds);
        game += ours->firstPresentSeconds;
        bare += peer->firstPresentSeconds;
        bareSoftware += peerSoftware->firstPresentSeconds;
    }
    fs::remove_all(data);
    const double n = static_cast<double>(state.iterations());
    state.counters["game_ms"] = 1000 * game / n;
    state.counters["bare_ms"] = 1000 * bare / n;
    state.counters["bare_software_ms"] = 1000 * bareSoftware / n;
    state.counters["aim_ms"] = 150;
}
BENCHMARK(BM_WindowFirstPresent)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

// Peak memory of the game showing the first frame of level 30 at 1080x1920 with the software
// renderer, against two bare SDL peers showing the same frame: one drawing it as the game does, from
// a PNG of each image at the size the frame draws it, its texts rendered with SDL_ttf and the game's
// draw list replayed (bench/peer_frame.h), and one showing the game's own picture of that frame as
// a single texture. Each figure is taken as the program presents its first frame (game_MB, bare_MB
// and vs_bare against the drawing peer; picture_MB and vs_picture against the picture) and over a
// run of 60 frames, in which the game rasterises what its scene named for later (game_60_frames_MB,
// bare_60_frames_MB, picture_60_frames_MB).
void BM_WindowPeakMemorySoftware(benchmark::State& state) {
    if (!HasDisplay(state)) return;
    const fs::path data = DataFolder(30);
    const std::string shot = (data / "frame.png").string();
    const std::vector<std::string> game{CORVANTH_APP, "--scene",    "Gameplay",    "--size",
                                        "1080x1920",  "--data-dir", data.string(), "--frames"};
    const auto with = [](std::vector<std::string> args, std::initializer_list<std::string> more) {
        args.insert(args.end(), more);
        return args;
    };
    const auto frame = WritePeerFrame(data, 30, 1080, 1920);
    if (!frame || !Run(with(game, {"1", "--screenshot", shot}), kSoftware)) {
        state.SkipWithError("the game's frame could not be taken");
        fs::remove_all(data);
        return;
    }
    const std::vector<std::string> peer{CORVANTH_BARE_WINDOW, "--size",   "1080x1920", "--frame",
                                        frame->string(),      "--frames", "60"};
    const std::vector<std::string> picture{CORVANTH_BARE_WINDOW, "--size", "1080x1920", "--image", shot,
                                           "--frames",           "60"};
    long game1 = 0, bare1 = 0, picture1 = 0, game60 = 0, bare60 = 0, picture60 = 0;
    for (auto _ : state) {
        const auto theirs = Run(peer, kSoftware);
        const auto pictured = Run(picture, kSoftware);
        const auto ours = Run(with(game, {"60"}), kSoftware);
        if (!theirs || !pictured || !ours) {
            state.SkipWithError("a launch failed");
            break;
        }
        game1 = std::max(game1, ours->presentRssKilobytes);
        bare1 = std::max(bare1, theirs->presentRssKilobytes);
        picture1 = std::max(picture1, pictured->presentRssKilobytes);
        game60 = std::max(game60, ours->maxRssKilobytes);
        bare60 = std::max(bare60, theirs->maxRssKilobytes);
        picture60 = std::max(picture60, pictured->maxRssKilobytes);
    }
    fs::remove_all(data);
    const auto ratio = [](long a, long b) {
        return static_cast<double>(a) / static_cast<double>(std::max(1L, b));
    };
    state.counters["game_MB"] = game1 / 1024.0;
    state.counters["bare_MB"] = bare1 / 1024.0;
    state.counters["aim_vs_bare"] = 1.2;
    state.counters["vs_bare"] = ratio(game1, bare1);
    state.counters["picture_MB"] = picture1 / 1024.0;
    state.counters["vs_picture"] = ratio(game1, picture1);
    state.counters["game_60_frames_MB"] = game60 / 1024.0;
    state.counters["bare_60_frames_MB"] = bare60 / 1024.0;
    state.counters["picture_60_frames_MB"] = picture60 / 1024.0;
}
BENCHMARK(BM_WindowPeakMemorySoftware)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
