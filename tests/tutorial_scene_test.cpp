#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "Assets/Scripts/Core/TileView.h"
#include "Assets/Scripts/Managers/TutorialManager.h"
#include "platform/core/screen.h"
#include "platform/headless/test_world.h"
#include "platform/render/camera.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/ui/canvas.h"
#include "scenes/scenes.h"
#include "screen_size.h"
#include "ui_tap.h"

using namespace platform;
using Velmora::Corvanth::Core::TileView;
using Velmora::Corvanth::Managers::TutorialManager;

namespace {

// A screen rectangle in pixels, origin bottom-left.
struct Box {
    float left, bottom, right, top;

    bool Overlaps(const Box& o) const {
        return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
    }
    bool Inside(const Box& o) const {
        return left >= o.left - 0.5f && right <= o.right + 0.5f && bottom >= o.bottom - 0.5f &&
               top <= o.top + 0.5f;
    }
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << fmt::format("[{:.0f}, {:.0f}] x [{:.0f}, {:.0f}]", b.left, b.right, b.bottom, b.top);
}

// The screen rectangle of the active object at `path`.
Box ScreenBoxOf(const std::string& path) {
    auto object = Object::FindActive(path);
    EXPECT_TRUE(object) << path;
    if (!object) return {};
    auto corners = object->GetComponent<UIRect>()->GetWorldCorners();
    auto camera = Canvas::Of(*object)->camera();
    const Vec2 a = UIPoints::WorldToScreenPoint(camera, corners[0]);
    const Vec2 b = UIPoints::WorldToScreenPoint(camera, corners[2]);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The screen rectangle of a board tile at its present position and scale.
Box ScreenBoxOf(const TileView& tile) {
    const auto& camera = *Camera::Main();
    const Vec3 centre = tile.transform().position();
    const Vec3 half = tile.transform().localScale() * 0.5f;
    const Vec3 a = camera.WorldToScreenPoint({centre.x - half.x, centre.y - half.y, 0});
    const Vec3 b = camera.WorldToScreenPoint({centre.x + half.x, centre.y + half.y, 0});
    return {a.x, a.y, b.x, b.y};
}

Box SafeBox() {
    const Rect safe = Screen::SafeArea();
    return {safe.x, safe.y, safe.x + safe.width, safe.y + safe.height};
}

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

// The screens to lay out: a window's portrait column (the whole of a portrait window) and the safe
// area's top and bottom insets.
struct Shape {
    int windowWidth, windowHeight;
    int insetTop = 0, insetBottom = 0;
};
const std::vector<Shape> kShapes = {{1080, 2520}, {1080, 2400}, {1080, 1920},
                                    {540, 960},   {360, 640},   {768, 1024},
                                    {1000, 1000}, {1920, 1080}, {1170, 2532, 141, 102}};

// Wrenna, her bubble and the continue button, as the tutorial shows them.
const std::vector<std::string> kSpeakerParts = {"Tutorial/Speaker/Speech Bubble", "Tutorial/Speaker/Wrenna",
                                                "Tutorial/Speaker/Continue Button"};

// Expects every shown part of the speaker inside the screen's safe area and clear of the named
// objects.
void ExpectSpeakerClearOf(const std::vector<std::string>& others) {
    for (const auto& part : kSpeakerParts) {
        if (!Object::FindActive(part)) continue;
        const Box box = ScreenBoxOf(part);
        EXPECT_TRUE(box.Inside(SafeBox())) << part << " " << box << " outside " << SafeBox();
        for (const auto& other : others) {
            const Box o = ScreenBoxOf(other);
            EXPECT_FALSE(box.Overlaps(o)) << part << " " << box << " covers " << other << " " << o;
        }
    }
}

// Expects the bubble and Wrenna clear of every board tile as it is now.
void ExpectSpeakerClearOfTiles() {
    for (const auto& tile : Object::FindAllOfType<TileView>()) {
        const Box t = ScreenBoxOf(*tile);
        for (const auto& part : kSpeakerParts) {
            if (!Object::FindActive(part)) continue;
            const Box box = ScreenBoxOf(part);
            EXPECT_FALSE(box.Overlaps(t)) << part << " " << box << " covers tile " << t;
        }
    }
}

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

// On every screen shape the home menu's greeting and the guided first level keep Wrenna, her bubble and
// the continue button inside the safe area, off the menu's title and buttons, off the top bar's controls
// and off every tile of the board, the pulsing guided tiles included.
TEST(TutorialSceneTest, WrennaAndHerBubbleCoverNoMenuButtonTitleTopBarControlOrTile) {
    for (const Shape& s : kShapes) {
        const SDL_Rect column = sdl::SdlBackend::PortraitColumn(s.windowWidth, s.windowHeight);
        SCOPED_TRACE(
            fmt::format("{}x{} window, {}x{} game", s.windowWidth, s.windowHeight, column.w, column.h));
        {
            TutorialScene home(column.w, column.h, "Home", -1, s.insetTop, s.insetBottom);
            ASSERT_TRUE(Object::FindActive("Tutorial/Speaker/Speech Bubble"));
            ExpectSpeakerClearOf({"Menu/Title", "Menu/Level Text", "Menu/Play Button", "Menu/Levels Button",
                                  "Menu/Quit Button", "Menu/Settings Button"});
        }
        TutorialScene level(column.w, column.h, "Gameplay", 3, s.insetTop, s.insetBottom);
        const std::vector<std::string> topBar = {"Canvas/TopBar", "Canvas/Pause Button",
                                                 "Canvas/ProgressFrame"};
        ASSERT_TRUE(Object::FindActive("Tutorial/Speaker/Continue Button"));
        ExpectSpeakerClearOf(topBar);
        ExpectSpeakerClearOfTiles();
        // The guided triple pulses its tiles up to 1.3 times their size.
        TutorialManager::Instance()->AdvanceState(5);
        ASSERT_NE(TutorialManager::Instance()->AllowedTileID(), -1);
        for (int frame = 0; frame < 60; ++frame) {
            level.tw.Step();
            ExpectSpeakerClearOfTiles();
        }
        ExpectSpeakerClearOf(topBar);
    }
}
