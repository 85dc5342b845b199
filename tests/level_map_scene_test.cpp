/*
 * Plays through the level map in the real home and gameplay scenes by tapping objects and reading
 * the outcome from the map, the preferences, the log and the active scene. Preferences go in
 * first, then a scene is loaded and stepped, then the map is opened by its button. Node indices
 * start at 0, so sortedButtons[1] is level 2.
 */
#include <gtest/gtest.h>

#include <string>

#include "Assets/Scripts/Managers/LevelSelectionManager.h"
#include "platform/base/resources.h"
#include "platform/headless/test_world.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"
#include "platform/ui/canvas.h"
#include "platform/ui/events.h"
#include "platform/ui/widgets.h"
#include "scenes/scenes.h"

using namespace platform;
using Velmora::Corvanth::Managers::LevelSelectionManager;

namespace {

// The home and gameplay scenes as the game builds them, from a prepared store of a player who has
// finished the tutorial.
class LevelMapSceneTest : public ::testing::Test {
  protected:
    // Runs before each test's own writes and before Load, so scenes are registered and the
    // tutorial flag is set by the time a scene is built.
    void SetUp() override {
        tw.prefs().SetInt("TutorialCompleted", 1);
        scenes::RegisterAll();
    }
    void Load(const std::string& scene) {
        tw.world().LoadScene(scene);
        tw.Step(2);
    }
    std::string Scene() const { return SceneManager::ActiveScene().name; }
    // Taps the centre of the object's rectangle and lets two frames pass. A missing object fails
    // the test but returns from this helper alone, so the caller goes on.
    void TapObject(const std::string& path) {
        auto object = Object::FindActive(path);
        ASSERT_TRUE(object) << path;
        auto corners = object->GetComponent<UIRect>()->GetWorldCorners();
        tw.Tap({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
        tw.Step(2);
    }
    // Returns null when no map came up, which is why callers assert the result before using it.
    Ref<LevelSelectionManager> OpenMap() {
        TapObject("Levels Button");
        tw.Step(2);
        return Object::FindFirstOfType<LevelSelectionManager>();
    }
    // Leaves the store as a first win of the level does: Won(1) gives current 1, previous 1 and
    // maximum 2, so the map still has level 2 to unlock.
    void Won(int level) {
        tw.prefs().SetInt("CurrentLevel", level);
        tw.prefs().SetInt("PreviousMaxUnlockedLevel", level);
        tw.prefs().SetInt("MaxUnlockedLevel", level + 1);
    }

    headless::TestWorld tw;
};

}  // namespace

TEST_F(LevelMapSceneTest, TheMapOpensFromHomeOnLevelOneAndClosesAgain) {
    Load("Home");
    auto map = OpenMap();
    ASSERT_TRUE(map);
    EXPECT_EQ(map->sortedButtons.size(), 30u);
    EXPECT_TRUE(map->sortedButtons[0]->radialShine->activeSelf());
    EXPECT_FALSE(map->sortedButtons[1]->isUnlocked);
    // The node's face and number let presses through to the node itself.
    TapObject("Level Button (2)");
    EXPECT_TRUE(
        tw.logs().Contains(LogLevel::Warning, "[LevelButton] Cannot play Level 2 because it is LOCKED!"));
    TapObject("Back Button");
    EXPECT_FALSE(Object::FindFirstOfType<LevelSelectionManager>());
    tw.StepSeconds(0.5);
    EXPECT_EQ(Scene(), "Home");
}

TEST_F(LevelMapSceneTest, AfterAWinTheMapUnlocksTheNextLevelWhichThenPlays) {
    Won(1);
    Load("Home");
    auto map = OpenMap();
    ASSERT_TRUE(map);
    EXPECT_FALSE(map->sortedButtons[1]->isUnlocked);
    // Closed halfway, the unlock plays again on the next visit.
    tw.StepSeconds(1.5);
    TapObject("Back Button");
    // The previous maximum moves on when the unlock has finished, not when it starts, so an
    // interrupted one is still pending.
    EXPECT_EQ(tw.prefs().GetInt("PreviousMaxUnlockedLevel"), 1);
    map = OpenMap();
    // Long enough for the whole unlock, about three seconds of waiting, walking and fading.
    tw.StepSeconds(3.2);
    EXPECT_TRUE(map->sortedButtons[1]->radialShine->activeSelf());
    EXPECT_EQ(tw.prefs().GetInt("PreviousMaxUnlockedLevel"), 2);
    TapObject("Level Button (2)/Button");
    // The tap stores the chosen level at once, while the scene is checked after a further delay.
    EXPECT_EQ(tw.prefs().GetInt("CurrentLevel"), 2);
    tw.StepSeconds(0.35);
    tw.Step();
    EXPECT_EQ(Scene(), "Gameplay");
}

TEST_F(LevelMapSceneTest, HomeAndGameplayShowTheLevelsBand) {
    tw.prefs().SetInt("MaxUnlockedLevel", 6);
    tw.prefs().SetInt("CurrentLevel", 6);
    // Level 6 belongs to this band, and both scenes must show the very same sprite.
    const auto band = Resources::Load<Sprite>("Backgrounds/bg_2");
    Load("Home");
    EXPECT_EQ(Object::FindActive("Canvas/Background")->GetComponent<Image>()->sprite(), band);

    Load("Gameplay");
    auto camera = Camera::Main();
    ASSERT_TRUE(camera);
    auto background = camera->object().FindChild("LevelBG");
    ASSERT_TRUE(background);
    EXPECT_EQ(background->GetComponent<SpriteRenderer>()->sprite(), band);
    // One picture behind the board, covering the whole fitted view.
    int drawn = 0;
    // rfind with position 0 matches at the start of the name only, so this counts sprites whose
    // names begin with "bg_".
    for (auto& renderer : Object::FindAllOfType<SpriteRenderer>())
        if (renderer->sprite() && renderer->sprite()->name().rfind("bg_", 0) == 0) ++drawn;
    EXPECT_EQ(drawn, 1);
    // Corner 0 is the bottom left and corner 2 the top right. The small tolerance absorbs float
    // rounding where the edges meet exactly.
    const auto corners = background->GetComponent<SpriteRenderer>()->WorldCorners();
    const Vec3 bottomLeft = camera->ViewportToWorldPoint({0, 0, 0});
    const Vec3 topRight = camera->ViewportToWorldPoint({1, 1, 0});
    EXPECT_LE(corners[0].x, bottomLeft.x + 1e-3f);
    EXPECT_LE(corners[0].y, bottomLeft.y + 1e-3f);
    EXPECT_GE(corners[2].x, topRight.x - 1e-3f);
    EXPECT_GE(corners[2].y, topRight.y - 1e-3f);
}
