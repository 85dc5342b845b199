#include "scenes/gameplay_popups.h"

#include <string>
#include <vector>

#include "Assets/Scripts/Managers/EndGamePopup.h"
#include "Assets/Scripts/Managers/PauseManager.h"
#include "Assets/Scripts/Managers/UIManager.h"
#include "Assets/Scripts/UI/FitAbove.h"
#include "Assets/Scripts/UI/PopupLayering.h"
#include "Assets/Scripts/UI/RevealOnFirstFrame.h"
#include "Assets/Scripts/UI/UIResponsiveScaler.h"
#include "Assets/Scripts/UI/WinLosePanelManager.h"
#include "platform/core/template.h"
#include "platform/render/animation.h"
#include "scenes/settings_popup.h"
#include "scenes/ui_parts.h"

namespace scenes {

using namespace platform;
using Velmora::Corvanth::Managers::EndGamePopup;
using Velmora::Corvanth::Managers::PauseManager;
using Velmora::Corvanth::Managers::StarSlot;
using Velmora::Corvanth::Managers::UIManager;
using Velmora::Corvanth::UI::WinLosePanelManager;

namespace {

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr float kDimmerAlpha = 0.6f;
constexpr float kPanelWidth = 900;
constexpr float kPanelHeight = 1100;
// The panel art's title band, y 11..168 of 1100, is centred 89.5 of 1100 below the panel's top.
constexpr float kTitleBandCentre = 89.5f / 1100;
// Button rows inside the pause panel, top to bottom.
constexpr float kRows[] = {60, -170, -400};
// The end-of-level panel is taller, for the stars and the score: its rows, three for the win and
// two for the loss, and the places of the stars, the result line and the score line.
constexpr float kEndPanelHeight = 1240;
constexpr float kEndRows[] = {-40, -250, -460};
constexpr float kEndTwoRows[] = {-120, -350};
constexpr float kStarsY = 330;
constexpr float kResultY = 200;
constexpr float kScoreY = 112;
constexpr float kOpeningSeconds = 0.28f;
constexpr float kOpeningScale = 0.7f;

// What tells the popups apart at a glance: the header's colour and a picture on a badge above it.
struct PopupLook {
    const char* panel;
    Color badge;
    const char* picture;
};
constexpr PopupLook kWinLook{"Sprites/UI/panel", {1.0f, 0.78f, 0.35f, 1}, "Sprites/Icons/08_crown"};
constexpr PopupLook kLoseLook{"Sprites/UI/panel_lose", {0.93f, 0.5f, 0.48f, 1}, "Sprites/Icons/13_cloud"};
constexpr PopupLook kPauseLook{"Sprites/UI/panel_pause", {0.45f, 0.7f, 0.93f, 1}, "Sprites/UI/icon_pause"};

constexpr Vec2 kBadgeSize{170, 170};
constexpr Vec2 kBadgePictureSize{110, 110};

// The badge sits on the panel's top edge, its picture inside.
void AddBadge(Ref<Object> panel, float panelHeight, const PopupLook& look) {
    auto badge = AddImage(panel, "Badge", "Sprites/UI/badge", kCentre, {0, panelHeight / 2 + 55}, kBadgeSize);
    badge->SetColor(look.badge);
    badge->raycastTarget = false;
    AddImage(badge->objectRef(), "Picture", look.picture, kCentre, {0, 6}, kBadgePictureSize)->raycastTarget =
        false;
}

// A popup with a badge and the three text buttons.
void PrepareBadgedPopup(float panelHeight, const PopupLook& look) {
    PreparePopupFrame(panelHeight, look.panel);
    PrepareImage("Sprites/UI/badge", kBadgeSize);
    PrepareImage(look.picture, kBadgePictureSize);
    for (const char* button :
         {"Sprites/UI/button_primary", "Sprites/UI/button_secondary", "Sprites/UI/button_neutral"})
        PrepareImage(button, kTextButtonSize);
}

}  // namespace

namespace {

// The opening: the dimmer fades in while the panel grows from 0.7, a little past its size and back.
// Both start in the opening's first pose, for the frame they are made in.
void AddOpening(Ref<Image> dimmer, Ref<Object> panel) {
    dimmer->SetColor({0, 0, 0, 0});
    panel->transform().SetLocalScale({kOpeningScale, kOpeningScale, 1});
    AnimationState fade;
    fade.name = "Opening";
    fade.color = ColorCurve{Curve::Linear(0, 0, 0, 0), Curve::Linear(0, 0, 0, 0), Curve::Linear(0, 0, 0, 0),
                            Curve::Linear(0, 0, kOpeningSeconds * 0.7f, kDimmerAlpha)};
    auto dimmerMachine = dimmer->object().AddComponent<AnimationStateMachine>();
    dimmerMachine->AddState(std::move(fade));
    dimmerMachine->SetColorTarget([dimmer](Color c) {
        if (dimmer) dimmer->SetColor(c);
    });

    const Curve grow({{0, kOpeningScale}, {kOpeningSeconds * 0.65f, 1.05f}, {kOpeningSeconds, 1}});
    AnimationState open;
    open.name = "Opening";
    open.localScale = Vec3Curve{grow, grow, Curve::Linear(0, 1, 0, 1)};
    panel->AddComponent<AnimationStateMachine>()->AddState(std::move(open));
}

}  // namespace

void PreparePopupFrame(float panelHeight, const std::string& panelSprite) {
    PrepareImage(panelSprite, {kPanelWidth, panelHeight});
}

Ref<Object> AddPopupFrame(Ref<Object> root, const std::string& title, const std::string& message,
                          Ref<TextLabel>* titleLabel, float panelHeight, const std::string& panelSprite) {
    EnsureUIRect(*root)->StretchToParent();
    root->AddComponent<Velmora::Corvanth::UI::RevealOnFirstFrame>();
    auto dimmer = AddDimmer(root, kDimmerAlpha);
    auto safeArea = AddSafePanel(root, "Safe Area");
    auto panel =
        AddImage(safeArea, "Panel", panelSprite, kCentre, {0, 0}, {kPanelWidth, panelHeight})->objectRef();
    // Over the gameplay screen the panel stays clear above the tray.
    if (auto tray = root->parent() ? root->parent()->FindChild("Tray") : Ref<Object>()) {
        auto fit = safeArea->AddComponent<Velmora::Corvanth::UI::FitAbove>();
        fit->below = tray->GetComponent<UIRect>();
        fit->content = panel->GetComponent<UIRect>();
    }
    AddOpening(dimmer, panel);
    const float titleY = panelHeight / 2 - kTitleBandCentre * panelHeight;
    auto label =
        AddLabel(panel, "Title", title, kTitleSize, UIColors::kOnButton, kCentre, {0, titleY}, {820, 130});
    label->shadow = true;
    if (titleLabel) *titleLabel = label;
    if (!message.empty())
        AddLabel(panel, "Message", message, kBodySize, UIColors::kBody, kCentre, {0, titleY - 190},
                 {820, 100});
    return panel;
}

namespace {

struct StarPlace {
    float x, y, size;
};
constexpr StarPlace kStarPlaces[] = {{-190, kStarsY - 25, 150}, {0, kStarsY, 180}, {190, kStarsY - 25, 150}};
constexpr Vec2 kCoinSize{90, 90};

// Three star slots, the middle one raised and larger; every slot starts grey.
std::vector<StarSlot> AddStarSlots(Ref<Object> panel) {
    std::vector<StarSlot> slots;
    for (int i = 0; i < 3; ++i) {
        const StarPlace& p = kStarPlaces[i];
        auto slot = AddRect(panel, "Star " + std::to_string(i + 1), kCentre, {p.x, p.y}, {p.size, p.size})
                        ->objectRef();
        StarSlot star;
        star.grayStar =
            AddImage(slot, "Gray", "Sprites/UI/star_gray", kCentre, {0, 0}, {p.size, p.size})->objectRef();
        star.yellowStar =
            AddImage(slot, "Yellow", "Sprites/UI/star_yellow", kCentre, {0, 0}, {p.size, p.size})
                ->objectRef();
        star.yellowStar->SetActive(false);
        slots.push_back(star);
    }
    return slots;
}

// The end-game popup's own labels and stars: result line, "Level N Score:" with the coins.
void AddEndGamePopup(Ref<Object> root, Ref<Object> panel, bool win) {
    auto popup = root->AddComponent<EndGamePopup>();
    popup->isWinPanel = win;
    popup->starSlots = AddStarSlots(panel);
    popup->scoreText =
        AddLabel(panel, "Result", "", kButtonTextSize, UIColors::kTitle, kCentre, {0, kResultY}, {820, 90});
    popup->levelTitleText =
        AddLabel(panel, "Level Score", "", kBodySize, UIColors::kBody, kCentre, {-115, kScoreY}, {500, 80});
    popup->levelTitleText->alignment = TextAnchor::MiddleRight;
    AddImage(panel, "Coin", "Sprites/UI/coin", kCentre, {190, kScoreY}, kCoinSize)->raycastTarget = false;
    popup->coinsText =
        AddLabel(panel, "Coins", "0", kButtonTextSize, UIColors::kTitle, kCentre, {355, kScoreY}, {220, 90});
    popup->coinsText->alignment = TextAnchor::MiddleLeft;
}

void PrepareEndOfLevelPopups() {
    PrepareBadgedPopup(kEndPanelHeight, kWinLook);
    PrepareBadgedPopup(kEndPanelHeight, kLoseLook);
    for (const auto& place : kStarPlaces)
        for (const char* star : {"Sprites/UI/star_gray", "Sprites/UI/star_yellow"})
            PrepareImage(star, {place.size, place.size});
    PrepareImage("Sprites/UI/coin", kCoinSize);
}

Template EndOfLevelTemplate(bool win) {
    return Template(win ? "WinPanel" : "LosePanel", [win](Ref<Object> parent) {
        auto root = Object::Create(win ? "WinPanel" : "LosePanel", parent);
        auto manager = root->AddComponent<WinLosePanelManager>();
        manager->isWinPanel = win;
        // Drawn above the tray's tiles from its first frame.
        Velmora::Corvanth::UI::PopupLayering::ForceToTop(*root);
        const PopupLook& look = win ? kWinLook : kLoseLook;
        auto panel = AddPopupFrame(root, win ? "Level Cleared" : "Out of Space", "", &manager->titleText,
                                   kEndPanelHeight, look.panel);
        AddBadge(panel, kEndPanelHeight, look);
        AddEndGamePopup(root, panel, win);
        // On a loss the next-level button is hidden; retry and home share the space.
        float next = kEndRows[0];
        float retry = win ? kEndRows[1] : kEndTwoRows[0];
        float home = win ? kEndRows[2] : kEndTwoRows[1];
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
        auto panel =
            AddPopupFrame(root, "Paused", "Take a breather.", nullptr, kPanelHeight, kPauseLook.panel);
        AddBadge(panel, kPanelHeight, kPauseLook);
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
    ui->settingsPanelTemplate = Template("SettingsPanel", BuildSettingsPopup);
    PrepareEndOfLevelPopups();
    PrepareBadgedPopup(kPanelHeight, kPauseLook);
    PrepareSettingsPopup();

    // The pause button sits over the top bar, beside it in the canvas like the progress bar; the gear
    // on the bar is wired by its name.
    auto pauseManager = topBar->AddComponent<PauseManager>();
    auto pause = AddIconButton(canvas, "Pause Button", "Sprites/UI/icon_pause", {0, 1}, {95, -140});
    pause->onClick.AddSceneListener(pauseManager,
                                    [manager = pauseManager.Get()] { manager->OnPauseClicked(); });
    pause->object().AddComponent<Velmora::Corvanth::UI::UIResponsiveScaler>()->targetScreenWidthPercentage =
        0.15f;
    AddIconButton(topBar, "Settings Button", "Sprites/UI/icon_settings", {1, 0.5f}, {-95, -40});
    ui->gameplayUIElements = {topBar, canvas->FindChild("ProgressFrame"), pause->objectRef()};
}

}  // namespace scenes
