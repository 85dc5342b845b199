/*
 * Builds the settings popup as three equal rows inside a popup frame, then passes each row's
 * toggle and slider to the SettingsManager on the popup's root. A separate preparation step names
 * the same images at the sizes the rows use, so a change to the layout constants has to hold for
 * both.
 */
#include "scenes/settings_popup.h"

#include <string>

#include "Assets/Scripts/Managers/SettingsManager.h"
#include "scenes/gameplay_popups.h"
#include "scenes/ui_parts.h"

namespace scenes {

using namespace platform;
using Velmora::Corvanth::Managers::SettingsManager;

namespace {

constexpr Vec2 kCentre{0.5f, 0.5f};
// Each row: its label and toggle on one line, its slider below; rows 290 apart from the top.
constexpr float kFirstRowY = 290;
constexpr float kRowStep = 290;
constexpr float kSliderBelow = 130;
constexpr Vec2 kToggleSize{200, 104};
constexpr float kSlideWidth = 640;
constexpr Vec2 kHandleSize{100, 0};

// The "off" picture is the base that takes presses, and the "on" picture lies exactly over it as
// the toggle's graphic. The base is therefore still there whenever the graphic is not drawn.
Ref<Toggle> AddToggle(Ref<Object> parent, const std::string& name, Vec2 position) {
    auto off = AddImage(parent, name, "Sprites/UI/toggle_off", kCentre, position, kToggleSize);
    auto on = AddImage(off->objectRef(), "On", "Sprites/UI/toggle_on", kCentre, {0, 0}, kToggleSize);
    on->raycastTarget = false;
    auto toggle = off->object().AddComponent<Toggle>();
    toggle->graphic = on;
    return toggle;
}

// A track with a fill from its left end to the value and a round handle at the value.
Ref<Slider> AddSlider(Ref<Object> parent, const std::string& name, Vec2 position, bool wholeNumbers) {
    // The handle's centre travels over the 640 units of the slide area. The handle is 100 wide and
    // so reaches 50 past either end, which the 740 wide root just holds; the track runs 30 past
    // either end.
    auto root = AddRect(parent, name, kCentre, position, {kSlideWidth + 100, 100});
    AddImage(root->objectRef(), "Track", "Sprites/UI/slider_track", kCentre, {0, 0}, {kSlideWidth + 60, 40});
    auto area = AddRect(root->objectRef(), "Slide Area", kCentre, {0, 0}, {kSlideWidth, 100});
    // The height is a difference, not a size: once the fill's anchors span the 100 unit high area,
    // -60 leaves 40, the height used for its preparation. The handle's height of 0 gives the full
    // 100 in the same way.
    auto fill = AddImage(area->objectRef(), "Fill", "Sprites/UI/slider_fill", {0, 0}, {0, 0}, {30, -60});
    fill->raycastTarget = false;
    auto handle =
        AddImage(area->objectRef(), "Handle", "Sprites/UI/slider_handle", {0, 0}, {0, 0}, kHandleSize);
    auto slider = root->object().AddComponent<Slider>();
    slider->fillRect = fill->GetComponent<UIRect>();
    slider->handleRect = handle->GetComponent<UIRect>();
    slider->SetWholeNumbers(wholeNumbers);
    return slider;
}

struct Row {
    Ref<Toggle> toggle;
    Ref<Slider> slider;
};

Row AddRow(Ref<Object> panel, const std::string& title, int index, bool wholeNumbers) {
    // Indices 0, 1 and 2 give y = 290, 0 and -290, with the sliders at 160, -130 and -420.
    const float y = kFirstRowY - kRowStep * static_cast<float>(index);
    // The label ends at x = -110 + 260 = 150 and the toggle starts at 270 - 100 = 170, so a wider
    // label would run into the toggle.
    auto label = AddLabel(panel, title + " Label", title, kButtonTextSize, UIColors::kTitle, kCentre,
                          {-110, y}, {520, 110});
    label->alignment = TextAnchor::MiddleLeft;
    return {AddToggle(panel, title + " Toggle", {270, y}),
            AddSlider(panel, title + " Slider", {0, y - kSliderBelow}, wholeNumbers)};
}

}  // namespace

void PrepareSettingsPopup() {
    PreparePopupFrame();
    for (const char* toggle : {"Sprites/UI/toggle_off", "Sprites/UI/toggle_on"})
        PrepareImage(toggle, kToggleSize);
    PrepareImage("Sprites/UI/slider_track", {kSlideWidth + 60, 40});
    // Prepared at the full slide width, the longest the fill gets.
    PrepareImage("Sprites/UI/slider_fill", {kSlideWidth, 40});
    PrepareImage("Sprites/UI/slider_handle", {100, 100});
    PrepareIconButton("Sprites/UI/icon_close");
}

Ref<Object> BuildSettingsPopup(Ref<Object> parent) {
    auto root = Object::Create("SettingsPanel", parent);
    auto panel = AddPopupFrame(root, "Settings", "");
    const Row music = AddRow(panel, "Music", 0, false);
    const Row sound = AddRow(panel, "Sound", 1, false);
    // Only the vibration slider is limited to whole numbers; the other two move continuously.
    const Row vibration = AddRow(panel, "Vibration", 2, true);
    auto settings = root->AddComponent<SettingsManager>();
    settings->musicToggle = music.toggle;
    settings->soundToggle = sound.toggle;
    settings->vibrationToggle = vibration.toggle;
    settings->musicSlider = music.slider;
    settings->soundSlider = sound.slider;
    settings->vibrationSlider = vibration.slider;
    settings->closeButton =
        AddIconButton(panel, "Close Button", "Sprites/UI/icon_close", kCentre, {390, 500});
    return root;
}

}  // namespace scenes
