#include <gtest/gtest.h>

#include <cstdlib>

#include "Assets/Scripts/Core/TrayManager.h"
#include "Assets/Scripts/Managers/UIManager.h"
#include "bench/bot/GreedyPlayer.h"
#include "platform/headless/test_world.h"
#include "platform/prefs.h"
#include "platform/ui_widgets.h"
#include "scenes/scenes.h"
#include "software_screen.h"

using namespace platform;
using namespace Velmora::Corvanth;

namespace {

class PopupOpeningTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 540, kHeight = 960;

    headless::TestWorld tw{headless::TestWorld::Options::Sized(kWidth, kHeight)};
    SoftwareScreen screen{kWidth, kHeight};
};

}  // namespace

// The win popup opens over a tile on its way to the tray: from its first frame the panel draws above
// the tile, and it grows in while the dimmer fades to its full darkness.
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

    // Opened from within a frame, as the last match's routine does, and drawn in that same frame.
    tray->InvokeLater("ShowWin", 0, [] { Managers::UIManager::Instance()->ShowWinPanel(); });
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
