/*
 * Checks one level node of the map: how Setup shows it, what a click does when it is locked or
 * unlocked, and how the padlock fades away. The fixture builds the node inside a registered scene,
 * so loading "Map" creates it and fills the button handle. An unlocked click saves the level and
 * loads the gameplay scene after a short delay in real time, while a locked one only warns and
 * bounces. Frame times are chosen so that the tests can stop just before and just after each
 * change.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Assets/Scripts/UI/LevelButton.h"
#include "platform/base/resources.h"
#include "platform/headless/test_world.h"
#include "platform/ui/canvas.h"
#include "played_sounds.h"
#include "scenes/audio_template.h"
#include "temp_dir.h"

using namespace platform;
using Velmora::Corvanth::UI::LevelButton;

namespace {

// One node with every part the map wires: faces, shine and number.
class LevelButtonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tw.world().RegisterScene("Map", 1, [this] {
            // The click sound is played through the audio manager, so the scene needs one.
            scenes::AddAudioManager();
            auto node = Object::Create("Level Button (1)");
            node->AddComponent<UIRect>();
            button = node->AddComponent<LevelButton>();
            auto face = Object::Create("Button", node);
            face->AddComponent<Image>();
            button->unlockedButton = face;
            button->interactableButton = face->AddComponent<Button>();
            button->lockedButton = Object::Create("Button - Locked", node);
            button->radialShine = Object::Create("Radial Shine", node);
            button->levelText = Object::Create("Level Number", node)->AddComponent<TextLabel>();
        });
        // Empty, because only the name of the active scene is checked after a click.
        tw.world().RegisterScene("Gameplay", 2, [] {});
        tw.world().LoadScene("Map");
        tw.Step();
    }

    std::string Scene() const { return SceneManager::ActiveScene().name; }
    std::shared_ptr<Sprite> Face() const { return button->unlockedButton->GetComponent<Image>()->sprite(); }

    // Declared before tw, so the folder exists when the world opens its preferences file there and
    // is removed only after the world is gone.
    TempDir dir;
    headless::TestWorld tw{{.prefsFile = dir / "prefs.json"}};
    Audio::Capture sounds;
    Ref<LevelButton> button;
};

}  // namespace

TEST_F(LevelButtonTest, SetupShowsTheLevelInItsLook) {
    const auto sprite = Resources::Load<Sprite>("Sprites/Map/node_face_2");
    struct Case {
        bool unlocked, current;
        bool shine;
    };
    // A locked level gets no shine even when it is the current one, as the third case shows.
    for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false},
                         Case{false, false, false}}) {
        SCOPED_TRACE(testing::Message() << "unlocked " << c.unlocked << " current " << c.current);
        // Puts the node back into the locked look, so no case passes on what the one before it
        // left behind.
        button->Setup(1, false, false, nullptr);
        button->interactableButton->onClick.AddListener([] {});
        // One listener of each kind: Setup must drop those added from code and keep those
        // belonging to the scene.
        button->interactableButton->onClick.AddSceneListener(button, [] {});
        button->Setup(5, c.unlocked, c.current, sprite);
        EXPECT_EQ(button->myLevelNumber, 5);
        EXPECT_EQ(button->isUnlocked, c.unlocked);
        EXPECT_EQ(button->levelText->text(), "5");
        EXPECT_EQ(button->unlockedButton->activeSelf(), c.unlocked);
        EXPECT_EQ(button->levelText->object().activeSelf(), c.unlocked);
        EXPECT_EQ(button->lockedButton->activeSelf(), !c.unlocked);
        EXPECT_EQ(button->radialShine->activeSelf(), c.shine);
        // A locked face still gets its sprite for later.
        EXPECT_EQ(Face(), sprite);
        EXPECT_EQ(button->interactableButton->onClick.codeListenerCount(), 0);
        // At least 1 and not exactly 1, since every round adds a scene listener and none is
        // removed.
        EXPECT_GE(button->interactableButton->onClick.sceneListenerCount(), 1);
    }
}

TEST_F(LevelButtonTest, SetupResetsAPadlockLeftFaded) {
    auto group = button->lockedButton->AddComponent<UIGroup>();
    group->alpha = 0.2f;
    const auto before = Face();
    button->Setup(5, false, true, nullptr);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    // A null sprite leaves the face as it was.
    EXPECT_EQ(Face(), before);
}

TEST_F(LevelButtonTest, ALockedClickOnlyWarnsAndBouncesTheHiddenFace) {
    button->Setup(9, false, false, nullptr);
    tw.ClearLogs();
    button->OnLevelClicked();
    EXPECT_TRUE(
        tw.logs().Contains(LogLevel::Warning, "[LevelButton] Cannot play Level 9 because it is LOCKED!"));
    EXPECT_EQ(button->unlockedButton->transform().localScale(), (Vec3{0.9f, 0.9f, 0.9f}));
    EXPECT_TRUE(PlayedEffects(sounds).empty());
    EXPECT_FALSE(tw.prefs().HasKey("CurrentLevel"));
    tw.StepSeconds(0.12);
    EXPECT_EQ(button->unlockedButton->transform().localScale(), (Vec3{1, 1, 1}));
    // Together with the 0.12 s before it this is longer than the delay of an unlocked click, so a
    // load started by mistake would show.
    tw.StepSeconds(0.5);
    EXPECT_EQ(Scene(), "Map");
}

TEST_F(LevelButtonTest, AnUnlockedClickStoresTheLevelAndLoadsAfterAThirdOfARealSecond) {
    button->Setup(4, true, false, nullptr);
    // At a fifth of the normal speed, delays counted in game time would last five times as long
    // and miss the checks below.
    Time::SetTimeScale(0.2f);
    button->OnLevelClicked();
    EXPECT_EQ(PlayedEffects(sounds), std::vector<std::string>{"button_click"});
    // Reads the file and not the store in memory, which proves that the level was written to disk
    // by the click itself.
    auto saved = PreferenceStore::ReadFile(dir / "prefs.json");
    ASSERT_TRUE(saved);
    EXPECT_EQ(std::get<int>(saved->at("CurrentLevel")), 4);
    // The press bounce is real time too: 0.1 s, not 0.5 s of game time.
    tw.StepSeconds(0.12);
    EXPECT_EQ(button->unlockedButton->transform().localScale(), (Vec3{1, 1, 1}));
    tw.StepSeconds(0.15);
    // 0.27 s have passed since the click, too early for the load; 0.05 s and one more frame bring
    // it.
    EXPECT_EQ(Scene(), "Map");
    tw.StepSeconds(0.05);
    tw.Step();
    EXPECT_EQ(Scene(), "Gameplay");
    // The time scale was 0.2 at the click, so it has been set back to normal by the time the new
    // scene runs.
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
}

TEST_F(LevelButtonTest, ThePadlockFadesAndGrowsOverHalfASecond) {
    button->Setup(3, false, false, nullptr);
    // Four frames of 0.125 s make up the half second, and the fraction is exact in binary. The
    // extra step afterwards makes it the current frame's time, which the routine's first step
    // uses.
    tw.SetFrameTime(0.125);
    tw.Step();
    auto fade = button->StartRoutine(button->FadePadlockRoutine());
    // Already unlocked: a click during the fade plays the level.
    EXPECT_TRUE(button->isUnlocked);
    EXPECT_TRUE(button->unlockedButton->activeSelf());
    EXPECT_TRUE(button->radialShine->activeSelf());
    EXPECT_TRUE(button->levelText->object().activeSelf());
    auto group = button->lockedButton->GetComponent<UIGroup>();
    ASSERT_TRUE(group);
    // The first step ran at once, with this frame's time.
    EXPECT_FLOAT_EQ(group->alpha, 0.75f);
    tw.Step();
    // 0.25 s of 0.5 s: the alpha is half gone and the scale is halfway from 1 to 1.3.
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);
    EXPECT_FLOAT_EQ(button->lockedButton->transform().localScale().x, 1.15f);
    button->OnLevelClicked();
    EXPECT_EQ(tw.prefs().GetInt("CurrentLevel"), 3);
    tw.Step(2);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_FLOAT_EQ(button->lockedButton->transform().localScale().y, 1.3f);
    // The last step of the fade is shown for a frame before the padlock is hidden, so the routine
    // is still running here.
    EXPECT_TRUE(fade.IsRunning());
    EXPECT_TRUE(button->lockedButton->activeSelf());
    tw.Step();
    EXPECT_FALSE(fade.IsRunning());
    EXPECT_FALSE(button->lockedButton->activeSelf());
    // Alpha and scale are restored once the padlock is hidden, so it would look whole if shown
    // again.
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_EQ(button->lockedButton->transform().localScale(), (Vec3{1, 1, 1}));
}

TEST(LevelButtonParts, MissingPartsAreSkipped) {
    headless::TestWorld tw;
    auto button = Object::Create("Level Button")->AddComponent<LevelButton>();
    button->Setup(2, false, true, Resources::Load<Sprite>("Sprites/Map/node_face_1"));
    button->OnLevelClicked();
    auto fade = button->StartRoutine(button->FadePadlockRoutine());
    // With no padlock to fade, the routine ends within StartRoutine itself, yet the level still
    // becomes unlocked.
    EXPECT_FALSE(fade.IsRunning());
    EXPECT_TRUE(button->isUnlocked);
}
