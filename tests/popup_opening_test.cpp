#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Assets/Scripts/Core/TrayManager.h"
#include "Assets/Scripts/Managers/UIManager.h"
#include "bench/bot/GreedyPlayer.h"
#include "platform/headless/test_world.h"
#include "platform/render/camera.h"
#include "platform/render/draw_context.h"
#include "platform/render/draw_list.h"
#include "platform/render/text_style.h"
#include "platform/render/texture.h"
#include "platform/store/prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"
#include "scenes/scenes.h"
#include "software_screen.h"

using namespace platform;
using namespace Velmora::Corvanth;

namespace {

class PopupOpeningTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 540, kHeight = 960;

    // What the popup's own canvas draws in this frame: how many images and which texts.
    struct Drawn : DrawContext {
        int images = 0;
        std::vector<std::string> texts;
        bool any() const { return images > 0 || !texts.empty(); }
        void DrawTexture(const Texture&, Rect, const Quad&, Color) override { ++images; }
        void FillRect(Rect, Color) override { ++images; }
        void DrawText(std::string_view text, const TextStyle&, Rect) override { texts.emplace_back(text); }
        void PushClip(Rect) override {}
        void PopClip() override {}
    };
    static Drawn DrawnBy(const Object& popup) {
        Drawn drawn;
        const DrawList list = DrawList::Collect(Camera::Main().Get());
        for (const auto& entry : list.entries())
            if (entry.source == popup.GetComponent<Canvas>().Get()) entry.draw(drawn);
        return drawn;
    }

    headless::TestWorld tw{headless::TestWorld::Options::Sized(kWidth, kHeight)};
    SoftwareScreen screen{kWidth, kHeight};
};

}  // namespace

// The win popup opens over a tile on its way to the tray: from its first drawn frame the panel draws
// above the tile, and it grows in while the dimmer fades to its full darkness.
TEST_F(PopupOpeningTest, APopupDrawsAboveTrayTilesFromItsFirstFrameAndOpensGradually) {
    scenes::RegisterAll();
    Prefs::SetInt("CurrentLevel", 1);
    tw.world().LoadScene("Gameplay");
    tw.StepSeconds(2.5);
    auto tray = Object::FindFirstOfType<Core::TrayManager>();
    auto tile = Bot::GreedyPlayer::ChooseMove();
    ASSERT_TRUE(tray && tile);
    tw.Tap(*Bot::GreedyPlayer::ScreenPointOf(*tile));
    tw.StepSeconds(1);
    ASSERT_EQ(tray->tilesInTray.size(), 1u);
    // Held in the middle of the screen, where the panel opens.
    const Vec3 centre = Camera::Main()->ScreenToWorldPoint({kWidth / 2.0f, kHeight / 2.0f, 10});
    tile->transform().SetPosition({centre.x, centre.y, tile->transform().position().z});
    tw.Step();
    screen.Render();
    const Rgb under = screen.PixelAt(kWidth / 2, kHeight / 2);

    // Opened from within a frame, as the last match's routine does; first drawn in the next frame, once
    // its components have filled it in.
    tray->InvokeLater("ShowWin", 0, [] { Managers::UIManager::Instance()->ShowWinPanel(); });
    tw.Step();
    auto popup = Managers::UIManager::Instance()->currentPopup;
    ASSERT_TRUE(popup);
    EXPECT_FALSE(DrawnBy(*popup).any());
    tw.Step();
    screen.Render();
    const Rgb first = screen.PixelAt(kWidth / 2, kHeight / 2);
    EXPECT_GT(std::abs(first.r - under.r) + std::abs(first.g - under.g) + std::abs(first.b - under.b), 60)
        << under << " " << first;
    auto panel = Object::FindActive("Canvas/WinPanel/Safe Area/Panel");
    auto dimmer = Object::FindActive("Canvas/WinPanel/Dimmer");
    ASSERT_TRUE(panel && dimmer);
    EXPECT_LT(panel->transform().localScale().x, 0.8f);
    EXPECT_LT(dimmer->GetComponent<Image>()->color().a, 0.1f);

    tw.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(panel->transform().localScale().x, 1);
    EXPECT_FLOAT_EQ(dimmer->GetComponent<Image>()->color().a, 0.6f);
}

// The win popup is opened late in a frame, after the first-frame steps: the first frame that draws it
// already shows the level's title, the next level's button and the score, never the template's
// placeholders.
TEST_F(PopupOpeningTest, TheWinPopupsFirstDrawnFrameShowsItsFilledTexts) {
    scenes::RegisterAll();
    Prefs::SetInt("CurrentLevel", 4);
    tw.world().LoadScene("Gameplay");
    tw.StepSeconds(2.5);
    auto tray = Object::FindFirstOfType<Core::TrayManager>();
    ASSERT_TRUE(tray);
    tray->InvokeLater("ShowWin", 0, [] { Managers::UIManager::Instance()->ShowWinPanel(); });
    Drawn drawn;
    for (int frame = 0; frame < 3 && !drawn.any(); ++frame) {
        tw.Step();
        if (auto popup = Managers::UIManager::Instance()->currentPopup) drawn = DrawnBy(*popup);
    }
    ASSERT_TRUE(drawn.any());
    auto has = [&](const std::string& text) {
        return std::find(drawn.texts.begin(), drawn.texts.end(), text) != drawn.texts.end();
    };
    EXPECT_TRUE(has("Level 4 Cleared"));
    EXPECT_TRUE(has("Level 5"));
    EXPECT_TRUE(has("Level 4 Score:"));
    EXPECT_FALSE(has("Level Cleared"));
    EXPECT_FALSE(has("Level"));
}
