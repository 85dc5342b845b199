/*
 * Checks which picture a level's background gets. The level number comes from the preferences; the
 * level's own picture is taken first, then the picture of its band of five levels, then the
 * fallback sprite, and with none of these the image and renderer stay as they are. The controller
 * decides in its first frame, so a test sets preferences and fallback before calling Run and reads
 * sprites and log afterwards. Some tests use the real resources, others a temporary folder with
 * content of their own.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "Assets/Scripts/Managers/LevelBackgroundController.h"
#include "platform/base/resources.h"
#include "platform/headless/test_world.h"
#include "platform/ui/rect.h"
#include "temp_dir.h"

using namespace platform;
using Velmora::Corvanth::Managers::LevelBackgroundController;

namespace {

class LevelBackgroundTest : public ::testing::Test {
  protected:
    // A controller on an object with an image and a sprite renderer, run through its first frame.
    Ref<LevelBackgroundController> Run(bool useMax = false) {
        // Every call makes a new object and points image and renderer at it, so a test can run
        // several levels in turn and look at the latest.
        auto holder = Object::Create("Background");
        image = holder->AddComponent<Image>();
        renderer = holder->AddComponent<SpriteRenderer>();
        auto controller = holder->AddComponent<LevelBackgroundController>();
        controller->useMaxUnlockedLevel = useMax;
        controller->fallbackSprite = fallback;
        // Clearing here leaves only what the controller logs in its first frame, which lets tests
        // count entries and index them from 0.
        tw.ClearLogs();
        tw.Step();
        return controller;
    }
    // The latest entry, or an empty text when nothing was logged.
    std::string Log() const { return tw.logs().Entries().empty() ? "" : tw.logs().Entries().back().text; }

    headless::TestWorld tw;
    std::shared_ptr<Sprite> fallback = Resources::Load<Sprite>("Sprites/UI/panel");
    Ref<Image> image;
    Ref<SpriteRenderer> renderer;
};

}  // namespace

// The bands follow (level - 1) / 5 + 1, kept within 1 to 10: level 5 gives 4 / 5 + 1 = 1, level 6
// gives 2, and level 51 would give 11 and is held at 10. INT_MIN is there because subtracting 1
// from it overflows, so low levels have to be caught before the subtraction.
TEST(LevelBackgroundBands, FiveLevelsABandFromOneToTen) {
    struct Case {
        int level, band;
    };
    for (const Case c : {Case{1, 1},
                         {5, 1},
                         {6, 2},
                         {10, 2},
                         {46, 10},
                         {50, 10},
                         {51, 10},
                         {200, 10},
                         {0, 1},
                         {-4, 1},
                         {-5, 1},
                         {INT_MIN, 1},
                         {INT_MAX, 10}})
        EXPECT_EQ(LevelBackgroundController::BandOf(c.level), c.band) << c.level;
}

TEST_F(LevelBackgroundTest, TheLevelInPlayGetsItsBandPicture) {
    tw.prefs().SetInt("CurrentLevel", 6);
    // Level 12 would give band 3, so reading the wrong key shows up as another picture.
    tw.prefs().SetInt("MaxUnlockedLevel", 12);
    Run();
    // Sprites are compared by pointer, which relies on Resources giving the same object for the
    // same path.
    const auto band = Resources::Load<Sprite>("Backgrounds/bg_2");
    EXPECT_EQ(image->sprite(), band);
    EXPECT_EQ(renderer->sprite(), band);
    EXPECT_EQ(Log(), "<color=cyan>[Background]</color> Level 6 → Using Backgrounds/bg_2");
    // The picture covers its parent at its own proportions: 1080 x 1920.
    auto fitter = image->GetComponent<AspectRatioFitter>();
    ASSERT_TRUE(fitter);
    EXPECT_EQ(fitter->aspectMode, AspectRatioFitter::Mode::EnvelopeParent);
    EXPECT_FLOAT_EQ(fitter->aspectRatio, 0.5625f);
}

TEST_F(LevelBackgroundTest, TheHomeScreenFollowsTheHighestUnlockedLevel) {
    // Level 2 belongs to band 1 and level 51 to band 10, so the two keys cannot be mistaken for
    // each other.
    tw.prefs().SetInt("CurrentLevel", 2);
    tw.prefs().SetInt("MaxUnlockedLevel", 51);
    Run(true);
    EXPECT_EQ(image->sprite(), Resources::Load<Sprite>("Backgrounds/bg_10"));
    EXPECT_EQ(Log(), "<color=cyan>[Background]</color> Level 51 → Using Backgrounds/bg_10");
}

TEST_F(LevelBackgroundTest, AFreshStoreAndTamperedLevelsUseTheFirstBand) {
    for (int level : {0, -3, INT_MIN}) {
        tw.prefs().SetInt("CurrentLevel", level);
        Run();
        EXPECT_EQ(renderer->sprite(), Resources::Load<Sprite>("Backgrounds/bg_1")) << level;
    }
    tw.prefs().DeleteKey("CurrentLevel");
    Run();
    EXPECT_EQ(Log(), "<color=cyan>[Background]</color> Level 1 → Using Backgrounds/bg_1");
    // The missing key is read as level 1 without that default being written back to the store.
    EXPECT_TRUE(tw.prefs().AllEntries().size() == 0);
}

// Content of its own: a level with a picture, and no band pictures at all.
class LevelBackgroundContentTest : public LevelBackgroundTest {
  protected:
    // The base class has loaded its fallback before this body runs, so the fallback is loaded
    // again once the root points at the temporary folder. The files are written first, so the new
    // root is complete when it is set.
    LevelBackgroundContentTest() {
        dir.Write(
            "Sprites/own.svg",
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="200"><rect width="300" height="200" fill="#8AC"/></svg>)");
        dir.Write("Levels/Level_3.json",
                  R"({"levelName": "Level 3", "tiles": [], "backgroundImage": "Sprites/own"})");
        dir.Write("Levels/Level_4.json", R"({"levelName": "Level 4", "tiles": []})");
        dir.Write("Levels/Level_1.json", R"({"levelName": "Level 1", "tiles": []})");
        dir.Write("Levels/Level_2.json", R"({"levelName": "Level 2", "tiles": []})");
        Resources::SetRoot(dir.Path());
        fallback = Resources::Load<Sprite>("Sprites/own");
    }
    // The resource root is shared by the whole process and must be put back for later tests. This
    // body runs before dir is destroyed, so the root never points at a removed folder.
    ~LevelBackgroundContentTest() override { Resources::SetRoot(CORVANTH_RESOURCES_DIR); }
    TempDir dir;
};

TEST_F(LevelBackgroundContentTest, TheLevelsOwnPictureWinsOverItsBand) {
    tw.prefs().SetInt("CurrentLevel", 3);
    // The fallback is the same sprite as the level's own picture, so it is taken away to make the
    // sprite check meaningful.
    fallback = nullptr;
    Run();
    EXPECT_EQ(renderer->sprite(), Resources::Load<Sprite>("Sprites/own"));
    EXPECT_EQ(Log(), "<color=cyan>[Background]</color> Level 3 → Using LevelDataSO custom background");
    // The picture is 300 x 200, which gives 1.5.
    EXPECT_FLOAT_EQ(image->GetComponent<AspectRatioFitter>()->aspectRatio, 1.5f);
}

TEST_F(LevelBackgroundContentTest, ANumberPastTheLastLevelTakesThePictureOfTheLayoutItPlays) {
    // Four layouts: level 7 plays layout 3, level 8 layout 4; the band follows the number.
    tw.prefs().SetInt("CurrentLevel", 7);
    Run();
    EXPECT_EQ(renderer->sprite(), Resources::Load<Sprite>("Sprites/own"));
    // The fallback is the same sprite here as well, so it is this message that shows where the
    // picture came from.
    EXPECT_EQ(Log(), "<color=cyan>[Background]</color> Level 7 → Using LevelDataSO custom background");
    tw.prefs().SetInt("CurrentLevel", 8);
    Run();
    // Layout 4 has no picture, so the band decides, and level 8 is in band 2. Run cleared the log,
    // so entry 0 belongs to this run.
    EXPECT_EQ(tw.logs().Entries()[0].text,
              "[LevelBackgroundController] Could not find 'Backgrounds/bg_2'. Using fallback.");
}

TEST_F(LevelBackgroundContentTest, AMissingBandPictureFallsBackWithAWarning) {
    tw.prefs().SetInt("CurrentLevel", 4);
    Run();
    EXPECT_EQ(renderer->sprite(), fallback);
    // The warning about the missing picture comes first, then the line naming the choice.
    ASSERT_EQ(tw.logs().Entries().size(), 2u);
    EXPECT_EQ(tw.logs().Entries()[0].level, LogLevel::Warning);
    EXPECT_EQ(tw.logs().Entries()[0].text,
              "[LevelBackgroundController] Could not find 'Backgrounds/bg_1'. Using fallback.");
    EXPECT_EQ(Log(), "<color=cyan>[Background]</color> Level 4 → Using Fallback Sprite");
}

TEST_F(LevelBackgroundContentTest, WithoutAFallbackNothingChanges) {
    tw.prefs().SetInt("CurrentLevel", 4);
    fallback = nullptr;
    Run();
    EXPECT_FALSE(renderer->sprite());
    EXPECT_FALSE(image->sprite());
    // The fitter is added only along with a picture, and the line naming a choice is left out too:
    // the warning is the single entry.
    EXPECT_FALSE(image->GetComponent<AspectRatioFitter>());
    ASSERT_EQ(tw.logs().Entries().size(), 1u);
    EXPECT_EQ(tw.logs().Entries()[0].level, LogLevel::Warning);
}

TEST(LevelBackgroundArt, EveryBandPictureHasTheSizeOfTheFirst) {
    // The gameplay scene's background is sized for the first band's picture before the level's own
    // band is shown on it.
    headless::TestWorld tw;
    const auto first = Resources::Load<Sprite>("Backgrounds/bg_1");
    ASSERT_TRUE(first);
    for (int band = 2; band <= LevelBackgroundController::kBandCount; ++band) {
        const auto sprite = Resources::Load<Sprite>("Backgrounds/bg_" + std::to_string(band));
        // Stops at a missing picture, because the next line dereferences it.
        ASSERT_TRUE(sprite) << band;
        EXPECT_EQ(sprite->worldSize(), first->worldSize()) << band;
    }
}
