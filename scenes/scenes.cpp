/*
 * Derives scene registration, the name check and the printed name list from one constant table, so
 * a scene added to the table appears in all three.
 */
#include "scenes/scenes.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <array>
#include <functional>

#include "platform/core/world.h"
#include "scenes/gameplay.h"
#include "scenes/home.h"
#include "scenes/kit.h"
#include "scenes/splash.h"

namespace scenes {
namespace {

struct SceneEntry {
    const char* name;
    void (*build)();
};

// In build order: the build index is the position. The kit comes after the game's own scenes.
constexpr std::array<SceneEntry, 4> kScenes = {{
    {"Splash", BuildSplash},
    {"Home", BuildHome},
    {"Gameplay", BuildGameplay},
    {"Kit", BuildKit},
}};

}  // namespace

// An entry inserted before others shifts their build indices: Splash is 0 and Kit is 3 now.
void RegisterAll() {
    auto& world = platform::World::Current();
    for (size_t i = 0; i < kScenes.size(); ++i)
        world.RegisterScene(kScenes[i].name, static_cast<int>(i), kScenes[i].build);
}

// Compares the characters, case included: "home" does not match "Home".
bool IsSceneName(std::string_view name) {
    return std::any_of(kScenes.begin(), kScenes.end(), [&](const SceneEntry& s) { return s.name == name; });
}

// Gives "Splash, Home, Gameplay, Kit" for the present table.
std::string SceneNameList() {
    std::vector<std::string_view> names;
    for (const auto& s : kScenes)
        names.push_back(s.name);
    return fmt::format("{}", fmt::join(names, ", "));
}

}  // namespace scenes
