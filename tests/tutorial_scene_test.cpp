#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Assets/Scripts/Managers/TutorialManager.h"
#include "platform/headless/test_world.h"
#include "platform/screen.h"
#include "scenes/scenes.h"
#include "screen_size.h"
#include "ui_tap.h"

using namespace platform;
using Velmora::Corvanth::Managers::TutorialManager;

namespace {

// A first launch of the game at the scene, with the stored tutorial state when one is given.
class TutorialScene {
  public:
    TutorialScene(int width, int height, const char* scene, int state = -1, int insetTop = 0,
                  int insetBottom = 0)
        : tw(ScreenSize(width, height)) {
        tw.SetSafeArea(InsetSafeArea(width, height, insetTop, insetBottom));
        if (state >= 0) tw.prefs().SetInt("TutorialState", state);
        scenes::RegisterAll();
        tw.world().LoadScene(scene);
        tw.StepSeconds(3);
    }
    headless::TestWorld tw;
};

}  // namespace

// Over the home menu's dark overlay, only the overlay itself skips the tutorial: a tap on Wrenna or
// her speech bubble does nothing.
TEST(TutorialSceneTest, InHomeOnlyATapOnTheOverlayItselfEndsTheTutorial) {
    struct Case {
        std::string path;  // empty: the overlay's lower left corner, where nothing else lies
        bool ends;
    };
    for (const Case& c : std::vector<Case>{{"Tutorial/Speaker/Speech Bubble", false},
                                           {"Tutorial/Speaker/Speech Bubble/Text", false},
                                           {"Tutorial/Speaker/Wrenna/Picture", false},
                                           {"", true}}) {
        SCOPED_TRACE(c.path);
        TutorialScene home(540, 960, "Home");
        const Vec2 point = c.path.empty() ? Vec2{10, 10} : *ScreenCentreOf(c.path);
        home.tw.Tap(point);
        home.tw.Step(2);
        auto tutorial = TutorialManager::Instance();
        EXPECT_EQ(tutorial && tutorial->IsTutorialActive(), !c.ends);
        EXPECT_EQ(home.tw.prefs().GetInt("TutorialCompleted", 0), c.ends ? 1 : 0);
        if (tutorial && !c.ends) {
            EXPECT_EQ(tutorial->CurrentState(), 0);
        }
    }
}
