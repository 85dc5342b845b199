/*
 * Loads whole scenes in a headless world and measures how far their elements move when the safe
 * area loses a band at the top of the screen. Each test loads its scene twice, in two fresh
 * worlds, with a band of 0 and then of 90 pixels, and compares the two lists of tops by index, so
 * most of the layout's own positions need not be written down.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/headless/test_world.h"
#include "platform/ui/canvas.h"
#include "scenes/scenes.h"
#include "screen_size.h"

using namespace platform;

namespace {

// The screen y of the top edge of the active object's rectangle.
float ScreenTop(const std::string& path) {
    auto object = Object::FindActive(path);
    EXPECT_TRUE(object) << path;
    if (!object) return 0;
    auto corners = object->GetComponent<UIRect>()->GetWorldCorners();
    return UIPoints::WorldToScreenPoint(Canvas::Of(*object)->camera(), corners[1]).y;
}

// The tops of the elements in the scene, on a 540x960 screen whose safe area ends `band` pixels below
// its top edge.
std::vector<float> TopsWithBand(const char* scene, float band, const std::vector<std::string>& paths) {
    headless::TestWorld tw(ScreenSize(540, 960));
    tw.SetSafeArea({0, 0, 540, 960 - band});
    scenes::RegisterAll();
    tw.world().LoadScene(scene);
    // The top bar's drop lands in the third frame, so tops read earlier would still show the
    // undropped layout.
    tw.Step(4);
    std::vector<float> tops;
    for (const auto& p : paths)
        tops.push_back(ScreenTop(p));
    return tops;
}

}  // namespace

TEST(SafeAreaSceneTest, TheGameplayTopBarItsPauseButtonAndProgressBarMoveBelowTheBand) {
    const std::vector<std::string> paths = {"Canvas/TopBar", "Canvas/Pause Button", "Canvas/ProgressFrame"};
    auto plain = TopsWithBand("Gameplay", 0, paths);
    auto cut = TopsWithBand("Gameplay", 90, paths);
    EXPECT_NEAR(plain[0], 960, 0.5f);
    for (size_t i = 0; i < paths.size(); ++i) {
        EXPECT_NEAR(cut[i], plain[i] - 90, 0.5f) << paths[i];
        EXPECT_LE(cut[i], 870.5f) << paths[i];
    }
}

TEST(SafeAreaSceneTest, TheHomeMenuKeepsToTheSafeArea) {
    const std::vector<std::string> paths = {"Menu", "Menu/Emblem", "Menu/Play Button"};
    auto plain = TopsWithBand("Home", 0, paths);
    auto cut = TopsWithBand("Home", 90, paths);
    EXPECT_NEAR(plain[0], 960, 0.5f);
    EXPECT_NEAR(cut[0], 870, 0.5f);
    // The band takes 90 pixels off the height, which lowers the middle of the safe area by half of
    // that, 45. Index 0 is the menu itself, checked above.
    for (size_t i = 1; i < paths.size(); ++i) {
        EXPECT_NEAR(cut[i], plain[i] - 45, 0.5f) << paths[i] << " stays centred in the safe area";
        EXPECT_LT(cut[i], 870) << paths[i];
    }
}
