#include "scenes/gameplay_popups.h"

#include <string>

#include "Assets/Scripts/Managers/UIManager.h"
#include "Assets/Scripts/UI/SafeArea.h"
#include "Assets/Scripts/UI/UIResponsiveScaler.h"
#include "Assets/Scripts/UI/WinLosePanelManager.h"
#include "platform/template.h"
#include "scenes/ui_parts.h"

namespace scenes {

using namespace platform;
using Velmora::Corvanth::Managers::UIManager;
using Velmora::Corvanth::UI::WinLosePanelManager;

namespace {

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr float kDimmerAlpha = 0.6f;
// The panel art's title band, y 11..168 of 1100, is centred 460 above the panel's centre.
constexpr float kTitleY = 460;
// Button rows inside the panel, top to bottom: three for the win and the pause, two for the loss.
constexpr float kRows[] = {60, -170, -400};
constexpr float kTwoRows[] = {-45, -275};

// A popup root over the screen's safe area with the dimmer and the panel; returns the panel.
Ref<Object> AddPopupFrame(Ref<Object> root, const std::string& title, const std::string& message,
                          Ref<TextLabel>* titleLabel = nullptr) {
    EnsureUIRect(*root)->StretchToParent();
    root->AddComponent<Velmora::Corvanth::UI::SafeArea>();
    AddDimmer(root, kDimmerAlpha);
    auto panel = AddImage(root, "Panel", "Sprites/UI/panel", kCentre, {0, 0}, {900, 1100})->objectRef();
    auto label =
        AddLabel(panel, "Title", title, kTitleSize, UIColors::kOnButton, kCentre, {0, kTitleY}, {820, 130});
    label->shadow = true;
    if (titleLabel) *titleLabel = label;
    AddLabel(panel, "Message", message, kBodySize, UIColors::kBody, kCentre, {0, 270}, {820, 100});
    return panel;
}

Template EndOfLevelTemplate(bool win) {
    return Template(win ? "WinPanel" : "LosePanel", [win](Ref<Object> parent) {
        auto root = Object::Create(win ? "WinPanel" : "LosePanel", parent);
        auto manager = root->AddComponent<WinLosePanelManager>();
        manager->isWinPanel = win;
        auto panel =
            AddPopupFrame(root, win ? "Level Cleared" : "Out of Space",
                          win ? "Every tile found its match!" : "The tray is full.", &manager->titleText);
        // On a loss the next-level button is hidden; retry and home share the space.
        float next = kRows[0];
        float retry = win ? kRows[1] : kTwoRows[0];
        float home = win ? kRows[2] : kTwoRows[1];
        auto nextButton = AddTextButton(panel, "Next Level Button", "Sprites/UI/button_primary", "Level",
                                        kCentre, {0, next});
        manager->nextLevelButtonText = nextButton->object().FindChild("Label")->GetComponent<TextLabel>();
        AddTextButton(panel, "Retry Button", "Sprites/UI/button_secondary", "Retry", kCentre, {0, retry});
        AddTextButton(panel, "Home Button", "Sprites/UI/button_neutral", "Home", kCentre, {0, home});
        return root;
    });
}

Template PauseTemplate() {
    return Template("PausePanel", [](Ref<Object> parent) {
        auto root = Object::Create("PausePanel", parent);
        auto panel = AddPopupFrame(root, "Paused", "Take a breather.");
        AddTextButton(panel, "Resume", "Sprites/UI/button_primary", "Resume", kCentre, {0, kRows[0]});
        AddTextButton(panel, "Restart", "Sprites/UI/button_secondary", "Restart", kCentre, {0, kRows[1]});
        AddTextButton(panel, "Home", "Sprites/UI/button_neutral", "Home", kCentre, {0, kRows[2]});
        return root;
    });
}

}  // namespace

void BuildGameplayPopups(Ref<Object> canvas, Ref<Object> topBar) {
    auto ui = Object::Create("UIManager")->AddComponent<UIManager>();
    ui->popupParent = canvas;
    ui->winPanelTemplate = EndOfLevelTemplate(true);
    ui->losePanelTemplate = EndOfLevelTemplate(false);
    ui->pausePanelTemplate = PauseTemplate();

    // Over the top bar, beside it in the canvas like the progress bar.
    auto pause = AddIconButton(canvas, "Pause Button", "Sprites/UI/icon_pause", {0, 1}, {95, -140});
    pause->onClick.AddSceneListener(ui, [manager = ui.Get()] { manager->ShowPausePanel(); });
    pause->object().AddComponent<Velmora::Corvanth::UI::UIResponsiveScaler>()->targetScreenWidthPercentage =
        0.15f;
    ui->gameplayUIElements = {topBar, canvas->FindChild("ProgressFrame"), pause->objectRef()};
}

}  // namespace scenes
