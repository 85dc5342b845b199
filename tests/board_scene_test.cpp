/*
 * Loads the gameplay scene for each level and screen shape and compares heights on screen.
 * BoardBand and UIBand turn world positions into fractions of the screen height through the same
 * camera, so board and bars can be compared directly. Each combination gets a new world, and the
 * chosen level reaches the scene through the stored "CurrentLevel".
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Assets/Scripts/Core/CameraAutoFitter.h"
#include "Assets/Scripts/Core/GridManager.h"
#include "Assets/Scripts/Core/LevelBuilder.h"
#include "Assets/Scripts/Core/TileView.h"
#include "platform/base/resources.h"
#include "platform/headless/test_world.h"
#include "platform/render/camera.h"
#include "platform/store/prefs.h"
#include "platform/ui/rect.h"
#include "scenes/scenes.h"

using namespace Velmora::Corvanth::Core;
using platform::Object;

namespace {

// Lowest and highest screen fractions (from the bottom) that the board's tiles cover.
std::pair<float, float> BoardBand(const platform::Camera& camera) {
    // The pair starts inside out, so that an edge on the screen replaces both values; without
    // tiles it stays (1, 0).
    float low = 1, high = 0;
    for (const auto& view : Object::FindAllOfType<TileView>()) {
        const float y = view->Data()->worldPosition.y;
        // A tile reaches half a unit up and down from its centre, so tiles at y 0 and 3 cover -0.5
        // to 3.5.
        for (float edge : {y - 0.5f, y + 0.5f}) {
            const float f = camera.WorldToScreenPoint({0, edge, 0}).y / platform::Screen::Height();
            low = std::min(low, f);
            high = std::max(high, f);
        }
    }
    return {low, high};
}

// Lowest and highest screen fractions that the UI rectangles of `root` and its descendants cover.
std::pair<float, float> UIBand(const std::string& root, const platform::Camera& camera) {
    float low = 1, high = 0;
    auto object = Object::FindActive(root);
    // A root that is not found gives (1, 0), which the test below takes as the screen's own edges:
    // a top bar at 1, a bottom bar at 0.
    if (!object) return {low, high};
    for (const auto& rect : object->GetComponentsInDescendants<platform::UIRect>(false)) {
        for (const auto& corner : rect->GetWorldCorners()) {
            const float f = camera.WorldToScreenPoint(corner).y / platform::Screen::Height();
            low = std::min(low, f);
            high = std::max(high, f);
        }
    }
    return {low, high};
}

}  // namespace

// Every shipped level builds in the gameplay scene and is framed between the top bar and the
// power-up bar above the tray, on every portrait shape from 3:4 tablets to 9:21 phones.
TEST(GameplaySceneTest, EveryShippedLevelBuildsFramedBetweenTopBarAndTray) {
    for (auto [w, h] : {std::pair{1080, 1920}, std::pair{540, 960}, std::pair{1080, 2400},
                        std::pair{768, 1024}, std::pair{600, 800}}) {
        // Levels are taken from 1 up to the first number without a file, so a gap in the numbering
        // would end the run there.
        for (int n = 1; platform::Resources::Find("Levels/Level_" + std::to_string(n), {".json"}); ++n) {
            platform::headless::TestWorld::Options options;
            options.width = w;
            options.height = h;
            platform::headless::TestWorld tw(options);
            // Must be set before the scene loads, as the level that gets built is chosen by this
            // key.
            platform::Prefs::SetInt("CurrentLevel", n);
            scenes::RegisterAll();
            tw.world().LoadScene("Gameplay");
            tw.Step(2);
            const auto builder = Object::FindFirstOfType<LevelBuilder>();
            ASSERT_TRUE(builder);
            ASSERT_TRUE(builder->currentLevel) << n;
            EXPECT_EQ(builder->currentLevel->name, "Level_" + std::to_string(n));
            const auto grid = Object::FindFirstOfType<GridManager>();
            EXPECT_EQ(grid->GetActiveTiles().size(), builder->currentLevel->tiles.size()) << n;
            EXPECT_TRUE(std::any_of(grid->GetActiveTiles().begin(), grid->GetActiveTiles().end(),
                                    [](const auto& t) { return t->isClickable; }))
                << n;
            const auto& camera = *platform::Camera::Main();
            const auto [low, high] = BoardBand(camera);
            // The lower edge of the top bar; the next value is the higher of the two upper edges
            // at the bottom, so the board has to clear both bars there.
            const float topBar = UIBand("Canvas/TopBar", camera).first;
            const float bottomBars =
                std::max(UIBand("Canvas/PowerupBar", camera).second, UIBand("Canvas/Tray", camera).second);
            EXPECT_GE(low, bottomBars) << "level " << n << " at " << w << "x" << h;
            EXPECT_LE(high, topBar) << "level " << n << " at " << w << "x" << h;
            // Warnings may pass, but an error logged at any point since this world was made fails
            // the level.
            for (const auto& e : tw.logs().Entries())
                EXPECT_NE(e.level, platform::LogLevel::Error) << n << ": " << e.text;
        }
    }
}
