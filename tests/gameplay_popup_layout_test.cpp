#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Assets/Scripts/Core/TrayManager.h"
#include "Assets/Scripts/Managers/UIManager.h"
#include "platform/headless/test_world.h"
#include "platform/render/camera.h"
#include "platform/render/draw_list.h"
#include "platform/render/text_mesh.h"
#include "platform/store/prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect.h"
#include "scenes/scenes.h"

using namespace platform;
using namespace Velmora::Corvanth;

namespace {

// Screens the game is drawn on: phones, a 3:4 tablet, and the portrait columns of a 1000 x 1000 and a
// 1920 x 1080 window.
struct Shape {
    int width, height;
};
constexpr Shape kShapes[] = {{540, 960}, {1080, 2400}, {768, 1024}, {750, 1000}, {810, 1080}};

// The gameplay scene of level 2 on a screen of this shape, its board dropped in.
class GameplayScreen {
  public:
    explicit GameplayScreen(Shape shape)
        : tw(headless::TestWorld::Options::Sized(shape.width, shape.height)) {
        scenes::RegisterAll();
        Prefs::SetInt("CurrentLevel", 2);
        tw.world().LoadScene("Gameplay");
        tw.StepSeconds(2.5);
        tray = Object::FindFirstOfType<Core::TrayManager>();
    }

    // The lowest and highest screen y (pixels) of the object's rectangle and those of its active
    // descendants.
    static std::pair<float, float> ScreenSpan(const Object& object) {
        float low = 1e9f, high = -1e9f;
        for (auto& rect : object.GetComponentsInDescendants<UIRect>(false)) {
            const auto camera = Canvas::Of(rect->object())->camera();
            for (const Vec3& corner : rect->GetWorldCorners()) {
                const float y = UIPoints::WorldToScreenPoint(camera, corner).y;
                low = std::min(low, y);
                high = std::max(high, y);
            }
        }
        return {low, high};
    }

    headless::TestWorld tw;
    Ref<Core::TrayManager> tray;
};

}  // namespace

// A praise word pops in and floats up clear of the power-up buttons and their count badges, on every
// shape, all through its float.
TEST(GameplayPopupLayoutTest, PraiseWordsFloatClearOfThePowerupButtons) {
    for (Shape shape : kShapes) {
        GameplayScreen game(shape);
        float buttonsTop = -1e9f;
        for (const char* name : {"Undo Button", "Shuffle Button", "Hint Button"})
            buttonsTop = std::max(buttonsTop, GameplayScreen::ScreenSpan(*Object::FindActive(name)).second);
        game.tray->ShowCelebrationText();
        auto word = Object::FindActive("CelebrationText");
        ASSERT_TRUE(word);
        auto text = word->GetComponent<TextMesh>();
        const auto camera = Camera::Main();
        const float pixelsPerUnit = static_cast<float>(shape.height) / (2 * camera->orthographicSize());
        float lowest = 1e9f;
        while (word) {
            const float centre = camera->WorldToScreenPoint(word->transform().position()).y;
            const float half = text->LineHeight() * word->transform().localScale().y / 2 * pixelsPerUnit;
            lowest = std::min(lowest, centre - half);
            game.tw.Step();
        }
        EXPECT_GE(lowest, buttonsTop) << shape.width << "x" << shape.height;
    }
}

// A praise word still floating when the win popup opens draws under the popup's dimmer.
TEST(GameplayPopupLayoutTest, APraiseWordDrawsUnderTheWinPopup) {
    GameplayScreen game(kShapes[0]);
    game.tray->ShowCelebrationText();
    Managers::UIManager::Instance()->ShowWinPanel();
    game.tw.Step(2);
    auto word = Object::FindActive("CelebrationText");
    auto popup = Managers::UIManager::Instance()->currentPopup;
    ASSERT_TRUE(word && popup);
    const DrawList list = DrawList::Collect(Camera::Main().Get());
    const auto& entries = list.entries();
    auto at = [&](const Component* source) {
        return std::find_if(entries.begin(), entries.end(),
                            [&](const DrawEntry& e) { return e.source == source; }) -
               entries.begin();
    };
    const auto wordAt = at(word->GetComponent<TextMesh>().Get());
    const auto popupAt = at(popup->GetComponent<Canvas>().Get());
    ASSERT_LT(wordAt, static_cast<long>(entries.size()));
    ASSERT_LT(popupAt, static_cast<long>(entries.size()));
    EXPECT_LT(wordAt, popupAt);
}

// The win and the pause popup, panel and badge, stay clear above the tray on every shape, inside the
// screen; a portrait phone screen keeps the panel at its full size in the middle of the screen.
TEST(GameplayPopupLayoutTest, PopupsStayAboveTheTray) {
    for (Shape shape : kShapes)
        for (bool win : {true, false}) {
            GameplayScreen game(shape);
            auto ui = Managers::UIManager::Instance();
            win ? ui->ShowWinPanel() : ui->ShowPausePanel();
            game.tw.StepSeconds(0.5);
            const std::string name = win ? "WinPanel" : "PausePanel";
            const auto panel = Object::FindActive(name + "/Safe Area/Panel");
            ASSERT_TRUE(panel) << name;
            const auto [low, high] = GameplayScreen::ScreenSpan(*panel);
            const float trayTop = GameplayScreen::ScreenSpan(*Object::FindActive("Canvas/Tray")).second;
            const std::string where =
                name + " " + std::to_string(shape.width) + "x" + std::to_string(shape.height);
            EXPECT_GT(low, trayTop) << where;
            EXPECT_LE(high, static_cast<float>(shape.height)) << where;
            if (shape.width == 540) {
                EXPECT_EQ(Object::FindActive(name + "/Safe Area")->transform().localScale().x, 1) << where;
            }
        }
}
