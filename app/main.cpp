#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/world.h"
#include "scenes/scenes.h"

namespace {

struct Options {
    bool headless = false;
    std::optional<long long> frames;
    std::optional<int> seed;
    int width = 540;
    int height = 960;
    std::string dataDir;
    std::string screenshot;
};

void PrintUsage() {
    std::fputs(
        "usage: corvanth [--headless] [--frames N] [--seed N] [--size WxH] [--data-dir DIR] [--screenshot "
        "FILE]\n",
        stderr);
}

bool ParseInt(const char* text, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text, &end, 10);
    return end && *end == '\0' && end != text;
}

std::optional<Options> Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        long long n = 0;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--frames" && hasValue && ParseInt(argv[++i], n) && n >= 0) {
            o.frames = n;
        } else if (arg == "--seed" && hasValue && ParseInt(argv[++i], n)) {
            o.seed = static_cast<int>(n);
        } else if (arg == "--size" && hasValue) {
            std::string v = argv[++i];
            auto x = v.find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !ParseInt(v.substr(0, x).c_str(), w) ||
                !ParseInt(v.substr(x + 1).c_str(), h) || w < 1 || h < 1 || w > 16384 || h > 16384)
                return std::nullopt;
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (arg == "--data-dir" && hasValue) {
            o.dataDir = argv[++i];
        } else if (arg == "--screenshot" && hasValue) {
            o.screenshot = argv[++i];
        } else {
            return std::nullopt;
        }
    }
    return o;
}

// Opens the preference store, seeds the random generator and installs the offline ad network
// (scripted headless, showing its card in a window) for the whole run.
struct Session {
    explicit Session(const Options& o)
        : store(platform::Prefs::DefaultPath(o.dataDir)),
          adNetwork(o.headless ? platform::OfflineAdNetwork::Presentation::Scripted
                               : platform::OfflineAdNetwork::Presentation::Card) {
        platform::Prefs::SetCurrent(&store);
        platform::AdNetwork::SetCurrent(&adNetwork);
        if (o.seed) platform::Random::InitState(*o.seed);
    }
    // An orderly quit saves the store.
    ~Session() {
        store.Save();
        platform::Prefs::SetCurrent(nullptr);
    }
    platform::PreferenceStore store;
    platform::OfflineAdNetwork adNetwork;
};

int RunHeadless(const Options& o) {
    Session session(o);
    platform::headless::HeadlessBackend backend;
    backend.width = o.width;
    backend.height = o.height;
    backend.safeArea = {0, 0, static_cast<float>(o.width), static_cast<float>(o.height)};
    platform::World world(&backend);
    scenes::RegisterAll();
    world.LoadScene(0);
    long long frames = o.frames.value_or(60);
    for (long long i = 0; i < frames && !world.quitRequested(); ++i)
        world.Frame();
    // The network's thread stops before the world, whose objects its callbacks reach, goes.
    session.adNetwork.Shutdown();
    return 0;
}

int RunWindowed(const Options& o) {
    std::string error;
    auto backend = platform::sdl::SdlBackend::Open({o.width, o.height, "Corvanth"}, error);
    if (!backend) {
        std::fprintf(stderr,
                     "corvanth: no window could be opened (%s).\n"
                     "Without a display, run it headless instead: corvanth --headless --frames 600\n"
                     "or give it a virtual display: xvfb-run -a corvanth\n",
                     error.c_str());
        return 1;
    }
    Session session(o);
    platform::sdl::SdlMixer mixer;
    platform::Audio::SetOutput(&mixer);
    platform::World world(backend.get());
    scenes::RegisterAll();
    world.LoadScene(0);
    for (long long i = 0; !world.quitRequested() && !backend->quitRequested(); ++i) {
        bool last = o.frames && i + 1 >= *o.frames;
        if (last && !o.screenshot.empty()) backend->RequestScreenshot(o.screenshot);
        world.Frame();
        if (last) break;
    }
    // The network's thread stops before the world, whose objects its callbacks reach, goes.
    session.adNetwork.Shutdown();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    auto options = Parse(argc, argv);
    if (!options) {
        PrintUsage();
        return 2;
    }
    return options->headless ? RunHeadless(*options) : RunWindowed(*options);
}
