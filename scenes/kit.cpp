/*
 * Builds the widget kit's showcase scene in code. BuildKit sets up the camera, the event system,
 * the music and one effects source, then hands a single layout object to the builders for the
 * header, switches, popup openers, carousel, wheel and fader. Those builders rely on the small
 * helpers above them for animation states, buttons, sliders and popup panels. Popups exist at
 * first only as templates, whose lambdas build the objects when a popup is made. The builders
 * share one KitSounds, which the click handlers copy, so its source has to be set before they run.
 */
#include "scenes/kit.h"

#include <fmt/format.h>

#include <array>
#include <memory>
#include <string>

#include "Assets/Scripts/UI/AnimatorSpeedController.h"
#include "Assets/Scripts/UI/FitToParent.h"
#include "Assets/Scripts/UI/Kit/AnimatedButton.h"
#include "Assets/Scripts/UI/Kit/BackgroundMusic.h"
#include "Assets/Scripts/UI/Kit/Fader.h"
#include "Assets/Scripts/UI/Kit/InitialPreferences.h"
#include "Assets/Scripts/UI/Kit/LevelScene.h"
#include "Assets/Scripts/UI/Kit/MusicButton.h"
#include "Assets/Scripts/UI/Kit/MusicManager.h"
#include "Assets/Scripts/UI/Kit/MuteBackgroundMusic.h"
#include "Assets/Scripts/UI/Kit/PlayPopup.h"
#include "Assets/Scripts/UI/Kit/PlayPopupOpener.h"
#include "Assets/Scripts/UI/Kit/PopupOpener.h"
#include "Assets/Scripts/UI/Kit/SceneTransition.h"
#include "Assets/Scripts/UI/Kit/SoundButton.h"
#include "Assets/Scripts/UI/Kit/SoundManager.h"
#include "Assets/Scripts/UI/Kit/SpinWheel.h"
#include "Assets/Scripts/UI/Kit/SpriteSwapper.h"
#include "Assets/Scripts/UI/Kit/TintedButton.h"
#include "Assets/Scripts/UI/SliderColorToggle.h"
#include "platform/audio/audio.h"
#include "platform/base/resources.h"
#include "platform/core/template.h"
#include "platform/render/animation.h"
#include "platform/ui/canvas.h"
#include "scenes/ui_parts.h"

namespace scenes {
namespace {

using namespace platform;
using namespace Velmora::Corvanth::UI;

// The anchor for nearly everything here: positions are offsets from the middle of the parent, with
// y growing upwards.
constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Color kCream{0.99f, 0.95f, 0.88f, 1};
constexpr Color kStarOn{1, 0.78f, 0.2f, 1};
constexpr Color kStarOff{0.55f, 0.5f, 0.46f, 0.55f};
// The distance from one carousel page to the next. The page positions and the slide animations
// both use it, and it equals the 1080 written as the width of the carousel's rects.
constexpr float kPageWidth = 1080;

// The kit's effects: one source, heard through the global listener volume.
struct KitSounds {
    // Empty until BuildKit fills it in. A handler that copied the struct earlier would keep the
    // empty reference and stay silent.
    Ref<AudioSource> source;
    // The clips load when a KitSounds is constructed. Copies captured by handlers share them
    // through the pointers and load nothing again.
    std::shared_ptr<AudioClip> click = AudioClip::LoadResource("Audio/button_click");
    std::shared_ptr<AudioClip> reward = AudioClip::LoadResource("Audio/win");
    std::shared_ptr<AudioClip> spin = AudioClip::LoadResource("Audio/powerup");

    // Does nothing when the source or the clip is missing, so a sound that failed to load leaves
    // its button working.
    void Play(const std::shared_ptr<AudioClip>& clip) const {
        if (source && clip) source->PlayOneShot(clip);
    }
};

// Builds a state that scales x and y by one curve and holds z at 1. Keys are time, value, incoming
// slope and outgoing slope; zero slopes make the motion ease in and out at each key.
AnimationState ScaleState(const char* name, std::vector<CurveKey> keys, bool loop = false) {
    AnimationState state;
    state.name = name;
    state.loop = loop;
    // The keys are moved from here, so `keys` must not be read afterwards.
    const Curve curve(std::move(keys));
    state.localScale = Vec3Curve{curve, curve, Curve::Linear(0, 1, 1, 1)};
    return state;
}

// Moves x from `fromX` to `toX` in 0.4 seconds. It writes y and z as 0 too, so the animated object
// has to rest at 0 on both axes or it would jump when the slide starts.
AnimationState SlideState(const char* name, float fromX, float toX) {
    AnimationState state;
    state.name = name;
    const Curve hold = Curve::Linear(0, 0, 0.4f, 0);
    state.localPosition = Vec3Curve{Curve({{0, fromX, 0, 0}, {0.4f, toX, 0, 0}}), hold, hold};
    return state;
}

// A button of the kit's style: the sprite with a centred white label, `size` reference pixels.
Ref<Image> AddKitButton(Ref<Object> parent, const std::string& name, const std::string& sprite,
                        const std::string& text, Vec2 position, Vec2 size) {
    auto image = AddImage(parent, name, sprite, kCentre, position, size);
    // The label is a child of the image, so it scales with a press. Its box is smaller than the
    // button: 440 x 160 leaves 400 x 130 for the text.
    auto label = AddLabel(image->objectRef(), "Label", text, 50, UIColors::kOnButton, kCentre, {0, 6},
                          {size.x - 40, size.y - 30});
    label->shadow = true;
    return image;
}

// The press animation an AnimatedButton plays on "Pressed": a short squash and back.
void AddPressAnimation(Object& button) {
    auto states = button.AddComponent<AnimationStateMachine>();
    states->AddState(ScaleState("Idle", {{0, 1, 0, 0}}));
    // Ends at scale 1, so a button left in this state looks the same as one in "Idle".
    states->AddState(ScaleState("Pressed", {{0, 1, 0, 0}, {0.08f, 0.9f, 0, 0}, {0.16f, 1, 0, 0}}));
    states->AddTransition("Idle", "Pressed", "Pressed");
    // No transition leads back to "Idle", so after its first press a button stays in "Pressed".
    // This link to itself is what lets the second and later presses play the squash again.
    states->AddTransition("Pressed", "Pressed", "Pressed");
}

Ref<AnimatedButton> AddAnimatedButton(Ref<Object> parent, const std::string& name, const std::string& sprite,
                                      const std::string& text, Vec2 position, Vec2 size) {
    // Image, state machine and button component share one object, and the state machine is already
    // there when the AnimatedButton is added.
    auto image = AddKitButton(parent, name, sprite, text, position, size);
    AddPressAnimation(image->object());
    return image->object().AddComponent<AnimatedButton>();
}

// The popup's opening and closing: it grows from nothing and shrinks away.
void AddPopupAnimation(Object& popup) {
    auto states = popup.AddComponent<AnimationStateMachine>();
    // Overshoots before it settles: an 860 wide panel reaches about 929 at 0.2 seconds and is back
    // at 860 by 0.3. No transition joins "Open" to "Close", so no trigger leads from one to the
    // other.
    states->AddState(ScaleState("Open", {{0, 0, 0, 0}, {0.2f, 1.08f, 0, 0}, {0.3f, 1, 0, 0}}));
    states->AddState(ScaleState("Close", {{0, 1, 0, 0}, {0.25f, 0, 0, 0}}));
}

// A kit popup's panel with its title, message and a close button bound to Close().
template <class PopupType>
Ref<PopupType> AddPopupPanel(Ref<Object> root, const std::string& title, const std::string& message) {
    // Everything hangs on the root, so the opening animation scales it as one piece. In the 900
    // high panel the message ends at y 130 and the close button starts at -220; callers place
    // their own pictures in the space between.
    EnsureUIRect(*root)->SetSizeDelta({860, 900});
    root->AddComponent<Image>()->SetSprite(Resources::Load<Sprite>("Sprites/UI/panel"));
    AddPopupAnimation(*root);
    auto popup = root->AddComponent<PopupType>();
    AddLabel(root, "Title", title, kTitleSize, UIColors::kOnButton, kCentre, {0, 360}, {780, 120})->shadow =
        true;
    AddLabel(root, "Message", message, kBodySize, UIColors::kBody, kCentre, {0, 180}, {780, 100});
    auto close =
        AddAnimatedButton(root, "Close Button", "Sprites/UI/button_primary", "Close", {0, -300}, {440, 160});
    // Works for any PopupType with a Close() method. The plain pointer does not keep the popup
    // alive, so the handler must not run once the popup is gone.
    close->onClick().AddSceneListener(popup, [p = popup.Get()] { p->Close(); });
    return popup;
}

Template StarsPopupTemplate() {
    return Template("Stars Popup", [](Ref<Object> parent) {
        auto root = Object::Create("Stars Popup", parent);
        // The message promises three stars, while the number awarded is set on the opener in
        // BuildOpeners. Change the two together.
        auto popup = AddPopupPanel<PlayPopup>(root, "Well Played", "Three stars for this one!");
        popup->enabledColor = kStarOn;
        popup->disabledColor = kStarOff;
        // Pointers to the popup's own fields, so the loop can fill them in. The order left,
        // middle, right has to match the positions computed from `i`.
        const std::array<Ref<Image>*, 3> stars = {&popup->leftStarImage, &popup->middleStarImage,
                                                  &popup->rightStarImage};
        for (int i = 0; i < 3; ++i) {
            // Gives x = -230, 0 and 230, which leaves 30 between stars 200 wide. The middle one is
            // raised from y -20 to 20.
            const float x = 230.0f * static_cast<float>(i - 1);
            const float lift = i == 1 ? 40.0f : 0.0f;
            *stars[static_cast<size_t>(i)] =
                AddImage(root, fmt::format("Star {}", i + 1), "Sprites/Icons/02_star", kCentre,
                         {x, -20 + lift}, {200, 200});
        }
        return root;
    });
}

// A kit popup with a picture; a quiet one silences the kit music while it is open.
Template PicturePopupTemplate(std::string name, std::string title, std::string message, std::string picture,
                              bool quiet) {
    // Captures by value because the template outlives this call; references to the parameters
    // would dangle by the time a popup is built.
    return Template(name, [=](Ref<Object> parent) {
        auto root = Object::Create(name, parent);
        AddPopupPanel<Popup>(root, title, message);
        AddImage(root, "Picture", picture, kCentre, {0, -40}, {220, 220});
        // Sits on the popup's root, so the component lasts exactly as long as the popup object.
        if (quiet) root->AddComponent<MuteBackgroundMusic>();
        return root;
    });
}

// "<name>/Button": a round button whose icon swaps between its on and off sprites.
template <class Switch>
Ref<Switch> AddSwitchButton(Ref<Object> parent, const char* name, const std::string& icon, Vec2 position,
                            const KitSounds& sounds) {
    // The frame is only the backing. The inner "Button" object, which has the same size and lies
    // over it, holds the icon, the switch and the click handling.
    auto frame = AddImage(parent, name, "Sprites/UI/button_round", kCentre, position, {160, 160});
    auto image = AddImage(frame->objectRef(), "Button", icon + "_on", kCentre, {0, 0}, {160, 160});
    auto swapper = image->object().AddComponent<SpriteSwapper>();
    // The image starts with the "_on" sprite, which is reused here as the enabled one. For
    // "Sprites/Kit/icon_music" the pair is "icon_music_on" and "icon_music_off".
    swapper->enabledSprite = image->sprite();
    swapper->disabledSprite = Resources::Load<Sprite>(icon + "_off");
    auto toggle = image->object().AddComponent<Switch>();
    auto button = image->object().AddComponent<Button>();
    button->onClick.AddSceneListener(toggle, [t = toggle.Get()] { t->Toggle(); });
    // SwapSprite() is not told the new setting; it just flips the icon. Setting and icon stay in
    // step only while each click calls Toggle() and SwapSprite() once each.
    button->onClick.AddSceneListener(swapper, [s = swapper.Get()] { s->SwapSprite(); });
    button->onClick.AddSceneListener(toggle, [sounds] { sounds.Play(sounds.click); });
    return toggle;
}

// A slider from 0 to 1 in whole steps on the progress bar's art, its knob tinted by the value.
Ref<Slider> AddSwitchSlider(Ref<Object> parent, const char* name, Vec2 position) {
    auto track = AddImage(parent, name, "Sprites/UI/progress_frame", kCentre, position, {520, 60});
    auto slider = track->object().AddComponent<Slider>();
    // With a range of 0 to 1, whole numbers leave just two values, so the slider acts as an on/off
    // switch.
    slider->SetWholeNumbers(true);
    // The fill and the handle each get a parent stretched over the track, which gives the slider
    // the full track to place them in. The fill has no size of its own for that reason.
    auto fillArea = EnsureUIRect(*Object::Create("Fill Area", track->objectRef()));
    fillArea->StretchToParent();
    auto fill = AddImage(fillArea->objectRef(), "Fill", "Sprites/UI/progress_fill", kCentre, {0, 0}, {0, 0});
    // Presses on the fill pass through to the track, the object that carries the slider.
    fill->raycastTarget = false;
    slider->fillRect = fill->rectTransform();
    auto handleArea = EnsureUIRect(*Object::Create("Handle Slide Area", track->objectRef()));
    handleArea->StretchToParent();
    auto handle =
        AddImage(handleArea->objectRef(), "Handle", "Sprites/Kit/slider_knob", kCentre, {0, 0}, {90, 30});
    slider->handleRect = handle->rectTransform();
    auto tint = track->object().AddComponent<SliderColorToggle>();
    tint->handleImage = handle;
    // Only the off colour is set here; the on colour stays at the component's default.
    tint->offColor = {0.7f, 0.66f, 0.62f, 1};
    return slider;
}

// Two rows, music at y 620 and sound at 430, each with a button on the left and a slider on the
// right. The handlers copy `sounds`, so they stay valid after BuildKit's local is gone.
void BuildSwitches(Ref<Object> parent, const KitSounds& sounds) {
    AddSwitchButton<MusicButton>(parent, "MusicButton", "Sprites/Kit/icon_music", {-380, 620}, sounds);
    AddSwitchButton<SoundButton>(parent, "SoundButton", "Sprites/Kit/icon_sound", {-380, 430}, sounds);
    auto music = AddSwitchSlider(parent, "Music Slider", {110, 620});
    auto musicManager = music->object().AddComponent<MusicManager>();
    // The handler drops the slider's value, so SwitchMusic() receives no argument and has to find
    // the state by itself. The sound slider below is wired the same way.
    music->onValueChanged.AddSceneListener(musicManager,
                                           [m = musicManager.Get()](float) { m->SwitchMusic(); });
    auto sound = AddSwitchSlider(parent, "Sound Slider", {110, 430});
    auto soundManager = sound->object().AddComponent<SoundManager>();
    sound->onValueChanged.AddSceneListener(soundManager,
                                           [m = soundManager.Get()](float) { m->SwitchSound(); });
}

// Lays out four buttons in two rows of two. At x -250 and 250 with a width of 440 they leave 60
// between the columns; rows at 220 and 40 leave 20. Each handler starts its sound before it acts.
void BuildOpeners(Ref<Object> parent, const KitSounds& sounds) {
    auto plain = AddAnimatedButton(parent, "Popup Button", "Sprites/UI/button_primary", "Popup", {-250, 220},
                                   {440, 160});
    auto plainOpener = plain->object().AddComponent<PopupOpener>();
    plainOpener->popupTemplate = PicturePopupTemplate("Popup", "Hello", "A popup over a dimmed screen.",
                                                      "Sprites/Icons/11_flower", false);
    plain->onClick().AddSceneListener(plainOpener, [o = plainOpener.Get(), sounds] {
        sounds.Play(sounds.click);
        o->OpenPopup();
    });

    auto stars =
        AddKitButton(parent, "Stars Button", "Sprites/UI/button_secondary", "Stars", {250, 220}, {440, 160});
    // This button is made with AddKitButton, not AddAnimatedButton, so it has no press animation
    // and TintedButton supplies its click event.
    auto tinted = stars->object().AddComponent<TintedButton>();
    auto starsOpener = stars->object().AddComponent<PlayPopupOpener>();
    starsOpener->popupTemplate = StarsPopupTemplate();
    starsOpener->starsObtained = 3;
    tinted->onClick().AddSceneListener(starsOpener, [o = starsOpener.Get(), sounds] {
        sounds.Play(sounds.reward);
        o->OpenPopup();
    });

    auto fade = AddAnimatedButton(parent, "Transition Button", "Sprites/UI/button_neutral", "Transition",
                                  {-250, 40}, {440, 160});
    auto transition = fade->object().AddComponent<SceneTransition>();
    // Names this same scene, so the transition ends in a freshly built showcase, with the carousel
    // back on its first page.
    transition->scene = "Kit";
    transition->color = {0.22f, 0.13f, 0.07f, 1};
    fade->onClick().AddSceneListener(transition, [t = transition.Get(), sounds] {
        sounds.Play(sounds.click);
        t->PerformTransition();
    });

    auto quiet = AddAnimatedButton(parent, "Quiet Button", "Sprites/UI/button_neutral", "Quiet", {250, 40},
                                   {440, 160});
    auto quietOpener = quiet->object().AddComponent<PopupOpener>();
    quietOpener->popupTemplate = PicturePopupTemplate(
        "Quiet Popup", "Quiet Room", "The music rests while this is open.", "Sprites/Icons/04_moon", true);
    quiet->onClick().AddSceneListener(quietOpener, [o = quietOpener.Get(), sounds] {
        sounds.Play(sounds.click);
        o->OpenPopup();
    });
}

// A round arrow with its icon: the two images that the carousel fades.
Ref<Object> AddArrow(Ref<Object> parent, const char* name, const char* icon, Vec2 position) {
    auto frame = AddImage(parent, name, "Sprites/UI/button_round", kCentre, position, {150, 150});
    // BuildCarousel looks this child up by the name "Icon", so the name must not change. It takes
    // no presses, which leaves them to the frame, where the button is.
    AddImage(frame->objectRef(), "Icon", icon, kCentre, {0, 0}, {150, 150})->raycastTarget = false;
    AddPressAnimation(frame->object());
    frame->object().AddComponent<AnimatedButton>();
    return frame->objectRef();
}

void BuildCarousel(Ref<Object> parent, const KitSounds& sounds) {
    // The three pages lie side by side in one strip, and paging slides the strip. With page 1 in
    // the middle, the next card starts at x 760, beyond the layout's edge at 540.
    auto root = AddRect(parent, "Carousel", kCentre, {0, -260}, {1080, 320});
    auto carousel = root->object().AddComponent<LevelScene>();
    auto pages = AddRect(root->objectRef(), "Pages", kCentre, {0, 0}, {1080, 320});
    auto states = pages->object().AddComponent<AnimationStateMachine>();
    AnimationState first;
    // A state with no curves, so the strip stays where it was placed until a slide plays.
    first.name = "Page 1";
    states->AddState(first);
    // The slides lead from page 1 to 2, 2 to 3, 3 to 2 and 2 to 1, in this order. Each begins at a
    // fixed x, so playing one from the wrong page would make the strip jump; "Animation2", for
    // example, expects it at -1080.
    states->AddState(SlideState("Animation1", 0, -kPageWidth));
    states->AddState(SlideState("Animation2", -kPageWidth, -2 * kPageWidth));
    states->AddState(SlideState("Animation3", -2 * kPageWidth, -kPageWidth));
    states->AddState(SlideState("Animation4", -kPageWidth, 0));
    constexpr std::array<std::array<const char*, 3>, 3> kIcons = {{{"00_apple", "01_leaf", "02_star"},
                                                                   {"03_heart", "04_moon", "05_drop"},
                                                                   {"08_crown", "09_gem", "12_sun"}}};
    for (int p = 0; p < 3; ++p) {
        // Page p sits at 1080 * p, so the third, at 2160, is centred when the strip stands at
        // -2160.
        auto card = AddImage(pages->objectRef(), fmt::format("Page {}", p + 1), "Sprites/UI/panel", kCentre,
                             {kPageWidth * static_cast<float>(p), 0}, {640, 300});
        card->raycastTarget = false;
        for (int i = 0; i < 3; ++i)
            AddImage(card->objectRef(), kIcons[static_cast<size_t>(p)][static_cast<size_t>(i)],
                     fmt::format("Sprites/Icons/{}", kIcons[static_cast<size_t>(p)][static_cast<size_t>(i)]),
                     kCentre, {190.0f * static_cast<float>(i - 1), -10}, {150, 150})
                ->raycastTarget = false;
    }
    carousel->levelGroup = pages->objectRef();
    // The starting text has to agree with the strip's starting place and with the number of pages
    // built above.
    carousel->levelText = AddLabel(root->objectRef(), "Page Counter", "1/3", kBodySize, UIColors::kBody,
                                   kCentre, {0, -200}, {300, 70});
    carousel->prevLevelButton = AddArrow(root->objectRef(), "Prev Arrow", "Sprites/UI/icon_back", {-410, 0});
    carousel->nextLevelButton = AddArrow(root->objectRef(), "Next Arrow", "Sprites/UI/icon_next", {410, 0});
    // The first page has nothing before it.
    carousel->prevLevelButton->GetComponent<Image>()->SetColor({1, 1, 1, 0});
    // The frame is fully clear, but the icon keeps an alpha of about 0.16, so a faint arrow still
    // shows.
    carousel->prevLevelButton->FindChild("Icon")->GetComponent<Image>()->SetColor({1, 1, 1, 40.0f / 255.0f});
    // Blocks the arrow while page 1 shows. Its handler is bound all the same, so making it
    // interactable again is enough to bring it into use.
    carousel->prevLevelButton->GetComponent<AnimatedButton>()->interactable = false;
    carousel->prevLevelButton->GetComponent<AnimatedButton>()->onClick().AddSceneListener(
        carousel, [c = carousel.Get(), sounds] {
            sounds.Play(sounds.click);
            c->ShowPreviousLevels();
        });
    carousel->nextLevelButton->GetComponent<AnimatedButton>()->onClick().AddSceneListener(
        carousel, [c = carousel.Get(), sounds] {
            sounds.Play(sounds.click);
            c->ShowNextLevels();
        });
}

void BuildWheelAndFader(Ref<Object> parent, const KitSounds& sounds) {
    auto wheel = AddImage(parent, "Spin Wheel", "Sprites/Kit/spin_wheel", kCentre, {-250, -700}, {340, 340});
    auto spin = wheel->object().AddComponent<SpinWheel>();
    // Fast at first, easing into its stop.
    spin->spinCurve = Curve({{0, 0, 0, 2.2f}, {1, 1, 0, 0}});
    // A plain Button, so no press animation scales the wheel. The sound starts at every click,
    // before Spin() is called.
    wheel->object().AddComponent<Button>()->onClick.AddSceneListener(spin, [s = spin.Get(), sounds] {
        sounds.Play(sounds.spin);
        s->Spin();
    });
    // A sibling of the wheel and not its child, so it stays still while the wheel turns. The
    // wheel's top edge is at y -530 and the pointer reaches down to -555, overlapping the rim by
    // 25.
    AddImage(parent, "Wheel Pointer", "Sprites/Kit/wheel_pointer", kCentre, {-250, -515}, {80, 80})
        ->raycastTarget = false;

    auto panel = AddImage(parent, "Fade Panel", "Sprites/UI/panel", kCentre, {250, -630}, {380, 260});
    // Goes on the same object as the Fader and before it, so the group is already present when the
    // fader is added.
    panel->object().AddComponent<UIGroup>();
    auto fader = panel->object().AddComponent<Fader>();
    AddImage(panel->objectRef(), "Picture", "Sprites/Icons/13_cloud", kCentre, {0, -10}, {150, 150})
        ->raycastTarget = false;
    auto toggle = AddAnimatedButton(parent, "Fade Button", "Sprites/UI/button_secondary", "Fade", {250, -840},
                                    {380, 140});
    // `shown` starts true because the panel starts visible. It lives behind a shared pointer so
    // that the handler, whose captures are const, can change it, and so that copies of the handler
    // agree on one value.
    toggle->onClick().AddSceneListener(fader,
                                       [f = fader.Get(), sounds, shown = std::make_shared<bool>(true)] {
                                           sounds.Play(sounds.click);
                                           *shown = !*shown;
                                           // Tested after the flip: the first click makes it false
                                           // and fades the panel out, the second fades it in. It
                                           // counts clicks and does not wait for a fade to finish.
                                           if (*shown)
                                               f->FadeIn();
                                           else
                                               f->FadeOut();
                                       });
}

void BuildHeader(Ref<Object> parent) {
    AddLabel(parent, "Title", "Widget Kit", 96, UIColors::kTitle, kCentre, {0, 820}, {800, 140});
    // A star that breathes slowly: its loop runs at half speed.
    auto star = AddImage(parent, "Badge", "Sprites/Icons/02_star", kCentre, {380, 820}, {120, 120});
    star->raycastTarget = false;
    // The first and last keys are both 1, so the loop repeats without a jump. Its 1.2 seconds take
    // 2.4 at the half speed set below.
    star->object().AddComponent<AnimationStateMachine>()->AddState(
        ScaleState("Idle", {{0, 1, 0, 0}, {0.6f, 1.15f, 0, 0}, {1.2f, 1, 0, 0}}, true));
    star->object().AddComponent<AnimatorSpeedController>()->animationSpeed = 0.5f;
}

}  // namespace

void BuildKit() {
    AddPlainCamera(kCream);
    AddEventSystem();
    Object::Create("InitialPreferences")->AddComponent<InitialPreferences>();

    auto music = Object::Create("BackgroundMusic");
    auto musicSource = music->AddComponent<AudioSource>();
    musicSource->clip = AudioClip::LoadResource("Audio/music_loop");
    musicSource->loop = true;
    // Added once the source has its clip and loop flag, so the component meets a source that is
    // ready to play.
    music->AddComponent<BackgroundMusic>();

    KitSounds sounds;
    auto effects = Object::Create("KitSounds")->AddComponent<AudioSource>();
    // This source has no clip of its own; each Play() call passes one in.
    effects->playOnStart = false;
    // Must come before the builders below, since their handlers copy `sounds` as it is at that
    // moment.
    sounds.source = effects;

    auto canvas = AddScreenCanvas("Canvas");
    // Placed on the canvas itself and not in the layout, so it is not scaled with the widgets. It
    // is added first, which puts it behind them.
    AddBackground(canvas, "Backgrounds/bg_2");
    // The showcase keeps its 1080 x 1920 layout, scaled down to fit the safe area of any screen.
    auto layout = AddRect(AddSafePanel(canvas, "Safe Area"), "Layout", kCentre, {0, 0}, {1080, 1920});
    layout->object().AddComponent<FitToParent>();
    auto content = layout->objectRef();

    // The builders depend only on the layout and the sounds, not on each other. Their offsets
    // count from the layout's middle, so x runs from -540 to 540 and y from -960 to 960.
    BuildHeader(content);
    BuildSwitches(content, sounds);
    BuildOpeners(content, sounds);
    BuildCarousel(content, sounds);
    BuildWheelAndFader(content, sounds);
}

}  // namespace scenes
