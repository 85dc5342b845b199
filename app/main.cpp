/*
 * Starts the game from the command line, either in a window or headless. main parses the options,
 * checks the data folder and picks one of two run functions. Both set up a Session, build a World
 * on their backend, register the scenes before loading the first one, then call Frame until a quit
 * or the frame limit. The declaration order in them matters: locals are destroyed in reverse, so
 * the world goes while the session's store and the backend still exist.
 */
#include <fmt/format.h>
#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/offline_network.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/core/world.h"
#include "platform/headless/headless_backend.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/store/prefs.h"
#include "scenes/scenes.h"

namespace {

struct Options {
    bool headless = false;
    // Unset means 60 frames headless and no limit in a window.
    std::optional<long long> frames;
    // Unset leaves the random generator as it is.
    std::optional<int> seed;
    int width = 540;
    int height = 960;
    std::string dataDir;
    std::string screenshot;
    int safeInsetTop = 0;
    int safeInsetBottom = 0;
    // Opened instead of the splash when set.
    std::string scene;
};

void PrintUsage() {
    std::fputs(
        "usage: corvanth [--headless] [--frames N] [--seed N] [--size WxH] [--data-dir DIR] [--screenshot "
        "FILE]\n"
        "                [--safe-inset TOP[,BOTTOM]] [--scene NAME]\n",
        stderr);
}

// A whole decimal number from `min` to `max`; anything else, an overflow included, is refused.
bool ParseInt(const std::string& text, long long min, long long max, long long& out) {
    char* end = nullptr;
    // strtoll reports overflow through errno and does not reset it on success, so an old error
    // would spoil a good number.
    errno = 0;
    out = std::strtoll(text.c_str(), &end, 10);
    // An end still at the start means no digits were read, and a character left there means
    // trailing text: "" and "12a" are both refused.
    return errno == 0 && end != text.c_str() && *end == '\0' && out >= min && out <= max;
}

std::optional<Options> Parse(int argc, char** argv, std::string& error) {
    constexpr long long kIntMax = std::numeric_limits<int>::max();
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool takesValue = arg == "--frames" || arg == "--seed" || arg == "--size" ||
                                arg == "--data-dir" || arg == "--screenshot" || arg == "--safe-inset" ||
                                arg == "--scene";
        // Checked before the value is read, so a last option without one is reported by name.
        if (takesValue && i + 1 >= argc) {
            error = arg + " needs a value";
            return std::nullopt;
        }
        // Taking the value moves i past it, so it is not parsed as an option itself.
        const std::string value = takesValue ? argv[++i] : "";
        long long n = 0;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--frames") {
            if (!ParseInt(value, 0, std::numeric_limits<long long>::max(), n)) {
                error = "--frames needs a whole number of frames, 0 or more, not \"" + value + "\"";
                return std::nullopt;
            }
            o.frames = n;
        } else if (arg == "--seed") {
            if (!ParseInt(value, std::numeric_limits<int>::min(), kIntMax, n)) {
                error = fmt::format("--seed needs a whole number from {} to {}, not \"{}\"",
                                    std::numeric_limits<int>::min(), kIntMax, value);
                return std::nullopt;
            }
            // The range given to ParseInt makes this narrowing exact.
            o.seed = static_cast<int>(n);
        } else if (arg == "--size") {
            const auto x = value.find('x');
            long long w = 0, h = 0;
            // "540x960" splits into 540 and 960. The test for a missing x comes first, because the
            // second part is cut from just after it.
            if (x == std::string::npos || !ParseInt(value.substr(0, x), 1, 16384, w) ||
                !ParseInt(value.substr(x + 1), 1, 16384, h)) {
                error = "--size needs WIDTHxHEIGHT in pixels, each from 1 to 16384, not \"" + value + "\"";
                return std::nullopt;
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (arg == "--data-dir") {
            o.dataDir = value;
        } else if (arg == "--screenshot") {
            o.screenshot = value;
        } else if (arg == "--safe-inset") {
            const auto comma = value.find(',');
            long long top = 0, bottom = 0;
            // Without a comma the first substr takes the whole text, so "40" means 40 at the top
            // and 0 at the bottom.
            if (!ParseInt(value.substr(0, comma), 0, 16384, top) ||
                (comma != std::string::npos && !ParseInt(value.substr(comma + 1), 0, 16384, bottom))) {
                error = "--safe-inset needs TOP or TOP,BOTTOM in pixels, each from 0 to 16384, not \"" +
                        value + "\"";
                return std::nullopt;
            }
            o.safeInsetTop = static_cast<int>(top);
            o.safeInsetBottom = static_cast<int>(bottom);
        } else if (arg == "--scene") {
            if (!scenes::IsSceneName(value)) {
                error = "there is no scene named \"" + value + "\" (scenes: " + scenes::SceneNameList() + ")";
                return std::nullopt;
            }
            o.scene = value;
        } else {
            error = "unknown option \"" + arg + "\"";
            return std::nullopt;
        }
    }
    // These checks span several options, so they wait until the loop is done and hold in any
    // option order.
    if (!o.screenshot.empty() && o.headless) {
        error = "--screenshot needs a window and cannot be used with --headless";
        return std::nullopt;
    }
    if (!o.screenshot.empty() && !o.frames) {
        error = "--screenshot needs --frames N: it saves the last of the N frames";
        return std::nullopt;
    }
    return o;
}

// Whether the folder exists or can be made, and can be written.
bool UsableFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    // An existing folder is no error here, and missing parents are made too.
    std::filesystem::create_directories(folder, ec);
    // Creation says nothing about write access, so that is asked separately.
    return !ec && std::filesystem::is_directory(folder, ec) && access(folder.c_str(), W_OK) == 0;
}

// Opens the preference store, seeds the random generator and installs the offline ad network
// (scripted headless, showing its card in a window) for the whole run.
struct Session {
    Session(const Options& o, const std::filesystem::path& storePath)
        : store(storePath),
          adNetwork(o.headless ? platform::OfflineAdNetwork::Presentation::Scripted
                               : platform::OfflineAdNetwork::Presentation::Card) {
        // SetCurrent receives the address of a member, so the session must outlive whatever uses
        // the current store or network.
        platform::Prefs::SetCurrent(&store);
        platform::AdNetwork::SetCurrent(&adNetwork);
        if (o.seed) platform::Random::InitState(*o.seed);
    }
    // An orderly quit saves the store.
    ~Session() {
        // Members still exist while this body runs, so the store is saved and then withdrawn
        // before it is destroyed.
        store.Save();
        platform::Prefs::SetCurrent(nullptr);
    }
    platform::PreferenceStore store;
    platform::OfflineAdNetwork adNetwork;
};

// The splash, or the scene the options name.
void LoadFirstScene(platform::World& world, const Options& o) {
    // Parse has already refused unknown names, so a name that gets here is a scene's.
    if (o.scene.empty())
        world.LoadScene(0);
    else
        world.LoadScene(o.scene);
}

int RunHeadless(const Options& o, const std::filesystem::path& storePath) {
    // Made before the world and so destroyed after it: objects that go with the world can still
    // reach the preferences.
    Session session(o, storePath);
    platform::headless::HeadlessBackend backend;
    backend.width = o.width;
    backend.height = o.height;
    backend.safeArea = platform::InsetSafeArea(o.width, o.height, o.safeInsetTop, o.safeInsetBottom);
    platform::World world(&backend);
    scenes::RegisterAll();
    LoadFirstScene(world, o);
    long long frames = o.frames.value_or(60);
    // A quit request ends the run early, and a limit of 0 runs no frame.
    for (long long i = 0; i < frames && !world.quitRequested(); ++i)
        world.Frame();
    // The network's thread stops before the world, whose objects its callbacks reach, goes.
    session.adNetwork.Shutdown();
    return 0;
}

int RunWindowed(const Options& o, const std::filesystem::path& storePath) {
    std::string error;
    // The window is opened before the session exists, so a failure here returns without opening
    // the preference store.
    auto backend = platform::sdl::SdlBackend::Open(
        {o.width, o.height, "Corvanth", o.safeInsetTop, o.safeInsetBottom}, error);
    if (!backend) {
        std::fprintf(stderr,
                     "corvanth: no window could be opened (%s).\n"
                     "Without a display, run it headless instead: corvanth --headless --frames 600\n"
                     "or give it a virtual display: xvfb-run -a corvanth\n",
                     error.c_str());
        return 1;
    }
    Session session(o, storePath);
    platform::sdl::SdlMixer mixer;
    platform::Audio::SetOutput(&mixer);
    platform::World world(backend.get());
    scenes::RegisterAll();
    LoadFirstScene(world, o);
    for (long long i = 0; !world.quitRequested() && !backend->quitRequested(); ++i) {
        // i counts finished frames: with a limit of 3, the frame at i = 2 is the last.
        bool last = o.frames && i + 1 >= *o.frames;
        // Requested before the frame runs, so that this frame is the one saved.
        if (last && !o.screenshot.empty()) backend->RequestScreenshot(o.screenshot);
        world.Frame();
        if (last) break;
    }
    // The network's thread stops before the world, whose objects its callbacks reach, goes.
    session.adNetwork.Shutdown();
    return backend->screenshotFailed() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Rasters and texture copies of megabytes come and go while scenes load. With a fixed threshold
    // each one is mapped on its own and handed back when freed; the allocator's sliding threshold
    // would instead keep them in the heap, where freed ones stay resident.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    std::string error;
    auto options = Parse(argc, argv, error);
    // Bad options end with code 2, apart from the 1 of a failed window or screenshot.
    if (!options) {
        std::fprintf(stderr, "corvanth: %s\n", error.c_str());
        PrintUsage();
        return 2;
    }
    // A data folder the player named must keep the progress; playing on without it would lose it.
    if (!options->dataDir.empty() && !UsableFolder(options->dataDir)) {
        std::fprintf(stderr, "corvanth: the data folder \"%s\" cannot be created or written\n",
                     options->dataDir.c_str());
        return 2;
    }
    // Worked out once the folder has passed its check, as both run functions open the store from
    // this path.
    const auto storePath = platform::Prefs::DefaultPath(options->dataDir);
    return options->headless ? RunHeadless(*options, storePath) : RunWindowed(*options, storePath);
}
