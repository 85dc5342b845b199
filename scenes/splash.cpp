/*
 * Assembles the opening scene: camera, audio and ad services, and a canvas with two full-screen
 * logo groups. The loading bar is part of the second group, so it belongs with the game logo. Once
 * the objects exist, their references go to a SplashManager, along with the name of the scene to
 * open next.
 */
#include "scenes/splash.h"

#include "Assets/Scripts/Managers/SplashManager.h"
#include "platform/ui/canvas.h"
#include "scenes/ad_template.h"
#include "scenes/audio_template.h"
#include "scenes/ui_parts.h"

namespace scenes {

using namespace platform;
using Velmora::Corvanth::Managers::SplashManager;

namespace {

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Color kLogoText{1.0f, 0.96f, 0.88f, 1};

Ref<UIGroup> AddLogoGroup(Ref<Object> canvas, const std::string& name) {
    auto rect = EnsureUIRect(*Object::Create(name, canvas));
    rect->StretchToParent();
    return rect->object().AddComponent<UIGroup>();
}

}  // namespace

void BuildSplash() {
    AddPlainCamera(Color::Black());
    AddAudioManager();
    AddAdManager();
    auto canvas = AddScreenCanvas("Canvas");

    auto studio = AddLogoGroup(canvas, "Studio Logo");
    AddImage(studio->objectRef(), "Emblem", "Sprites/UI/logo_emblem", kCentre, {0, 120}, {300, 300});
    AddLabel(studio->objectRef(), "Studio Name", "Velmora", 96, kLogoText, kCentre, {0, -110}, {900, 140});

    auto game = AddLogoGroup(canvas, "Game Logo");
    AddImage(game->objectRef(), "Emblem", "Sprites/UI/logo_emblem", kCentre, {0, 260}, {512, 512});
    AddLabel(game->objectRef(), "Game Name", "Corvanth", 150, kLogoText, kCentre, {0, -90}, {1000, 200});

    auto bar =
        AddImage(game->objectRef(), "Loading Bar", "Sprites/UI/loading_frame", kCentre, {0, -560}, {800, 60});
    auto slider = bar->object().AddComponent<Slider>();
    // The fill lies in an area stretched over the frame, so it is laid out against the bar's own
    // 800 x 60 rectangle.
    auto fillArea = EnsureUIRect(*Object::Create("Fill Area", bar->objectRef()));
    fillArea->StretchToParent();
    auto fill = AddImage(fillArea->objectRef(), "Fill", "Sprites/UI/loading_fill", kCentre, {0, 0}, {0, 0});
    fill->rectTransform()->SetSizeDelta({0, 0});
    slider->fillRect = fill->rectTransform();
    // The bar only displays progress; the player must not be able to drag it.
    slider->interactable = false;
    AddLabel(game->objectRef(), "Loading Text", "Loading...", kBodySize, kLogoText, kCentre, {0, -480},
             {800, 70});

    // Created after the canvas parts, because it takes references to both groups and the slider.
    auto splash = Object::Create("SplashManager")->AddComponent<SplashManager>();
    splash->studioLogoGroup = studio;
    splash->gameLogoGroup = game;
    splash->loadingBarSlider = slider;
    // Has to equal a name in the scene table of scenes.cpp, where the match is exact.
    splash->nextScene = "Home";
}

}  // namespace scenes
