/*
 * Builds a row of three round buttons under one rectangle that also carries their PowerupManager.
 * BuildPowerupBar creates the bar and its manager first, because AddPowerupButton returns the
 * button and hands the count label out through a reference, so both go straight into the manager's
 * fields.
 */
#include "scenes/powerup_bar.h"

#include <string>

#include "Assets/Scripts/Managers/PowerupManager.h"
#include "platform/ui/rect.h"
#include "scenes/ui_parts.h"

namespace scenes {

using namespace platform;
using Velmora::Corvanth::Managers::PowerupManager;

namespace {

constexpr float kButtonSize = 180;
// Between the tray's upper edge and the board's lower edge on 9:16 to 9:21 screens.
constexpr float kBarY = 435;
// Distance between neighbouring button centres. With buttons 180 wide it leaves gaps of 120, and
// the row reaches from -390 to 390 inside a bar 900 wide.
constexpr float kButtonSpacing = 300;

// A large round power-up button with its icon and a count badge on its upper right.
Ref<Button> AddPowerupButton(Ref<Object> bar, const std::string& name, const std::string& icon, float x,
                             Ref<TextLabel>& countText) {
    auto button = AddIconButton(bar, name, icon, {0.5f, 0.5f}, {x, 0});
    button->object().GetComponent<UIRect>()->SetSizeDelta({kButtonSize, kButtonSize});
    // AddIconButton makes the icon a separate child of 160 x 160, so it has to be enlarged along
    // with the button. The child is found by the name AddIconButton gives it.
    button->object().FindChild("Icon")->GetComponent<UIRect>()->SetSizeDelta({kButtonSize, kButtonSize});
    auto badge = AddImage(button->objectRef(), "Count Badge", "Sprites/UI/powerup_badge", {1, 1}, {-10, -12},
                          {120, 64});
    // The badge overlaps the button, so it is kept from catching presses meant for it.
    badge->raycastTarget = false;
    countText =
        AddLabel(badge->objectRef(), "Count", "0", 38, UIColors::kOnButton, {0.5f, 0.5f}, {0, 3}, {110, 56});
    countText->shadow = true;
    return button;
}

}  // namespace

Ref<Object> BuildPowerupBar(Ref<Object> canvas) {
    auto bar =
        AddRect(canvas, "PowerupBar", {0.5f, 0}, {0, kBarY}, {3 * kButtonSpacing, kButtonSize})->objectRef();
    auto manager = bar->AddComponent<PowerupManager>();
    manager->undoButton =
        AddPowerupButton(bar, "Undo Button", "Sprites/UI/icon_undo", -kButtonSpacing, manager->undoCountText);
    manager->shuffleButton =
        AddPowerupButton(bar, "Shuffle Button", "Sprites/UI/icon_shuffle", 0, manager->shuffleCountText);
    manager->hintButton =
        AddPowerupButton(bar, "Hint Button", "Sprites/UI/icon_hint", kButtonSpacing, manager->hintCountText);
    return bar;
}

}  // namespace scenes
