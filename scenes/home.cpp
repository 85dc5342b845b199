#include "scenes/home.h"

#include "Assets/Scripts/Managers/HomeMenuManager.h"
#include "Assets/Scripts/Managers/LevelBackgroundController.h"
#include "platform/base/resources.h"
#include "scenes/ad_template.h"
#include "scenes/audio_template.h"
#include "scenes/level_map.h"
#include "scenes/settings_popup.h"
#include "scenes/tutorial_view.h"
#include "scenes/ui_parts.h"

namespace scenes {

using namespace platform;
using Velmora::Corvanth::Managers::HomeMenuManager;
using Velmora::Corvanth::Managers::LevelBackgroundController;

void BuildHome() {
    AddPlainCamera({0.99f, 0.95f, 0.88f, 1});
    AddAudioManager();
    AddAdManager();
    AddEventSystem();
    auto canvas = AddScreenCanvas("Canvas");
    auto background =
        AddBackground(canvas, "Backgrounds/bg_1")->object().AddComponent<LevelBackgroundController>();
    background->useMaxUnlockedLevel = true;
    background->fallbackSprite = Resources::Load<Sprite>("Backgrounds/bg_1");

    constexpr Vec2 kCentre{0.5f, 0.5f};
    // The menu keeps to the safe area; the background and the map cover the whole screen.
    auto menu = AddSafePanel(canvas, "Menu");
    AddImage(menu, "Emblem", "Sprites/UI/logo_emblem", kCentre, {0, 520}, {440, 440});
    AddLabel(menu, "Title", "Corvanth", 140, UIColors::kTitle, kCentre, {0, 200}, {1000, 180});
    auto levelText =
        AddLabel(menu, "Level Text", "", kTitleSize, UIColors::kBody, kCentre, {0, 20}, {900, 110});

    auto home = Object::Create("HomeMenuManager")->AddComponent<HomeMenuManager>();
    home->levelText = levelText;
    home->playButton =
        AddTextButton(menu, "Play Button", "Sprites/UI/button_primary", "Play", kCentre, {0, -260});
    home->quitButton =
        AddTextButton(menu, "Quit Button", "Sprites/UI/button_neutral", "Quit", kCentre, {0, -720});

    // The map opens only when the menu's tutorial gate lets its buttons act, as OpenLevelMap tests.
    home->levelMapTemplate = MakeLevelMapTemplate();
    auto levels =
        AddTextButton(menu, "Levels Button", "Sprites/UI/button_secondary", "Levels", kCentre, {0, -490});
    levels->onClick.AddSceneListener(home, [home, canvas] {
        home->OpenLevelMap();
        if (!home->IsTutorialGateClosed()) home->levelMapTemplate.Instantiate(canvas);
    });
    home->settingsButton =
        AddIconButton(menu, "Settings Button", "Sprites/UI/icon_settings", {1, 1}, {-120, -140});
    home->settingsPanel = BuildSettingsPopup(canvas);

    // After the home menu, so that a return home shows the farewell at once.
    AddTutorialManager();
    // Above the title, and left of the gear where they meet on 3:4 screens.
    AddTutorialView(canvas,
                    {.scale = 0.8f,
                     .wrenna = {kCentre, {-292, 425}},
                     .bubble = {kCentre, {96, 565}},
                     .continueButton = {kCentre, {232, 363}}},
                    true);
}

}  // namespace scenes
