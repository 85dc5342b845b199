/*
 * Renders small UI scenes in software and compares single pixels, which ties sorting, layout, text
 * and input to what is finally drawn. The world and the screen share one size of 200x400, with
 * pixel y counted from the bottom, so an overlay canvas position (x, y) from the centre lands on
 * pixel (100 + x, 200 + y). Tests change the scene or send pointer input, render, and then read
 * pixels; a picture is only as new as the last render.
 */
#include <gtest/gtest.h>

#include "platform/headless/test_world.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"
#include "platform/render/text_style.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"
#include "software_screen.h"

using namespace platform;

namespace {

constexpr Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};

// A 200x400 software-rendered screen of the test world.
class UIRenderTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 200, kHeight = 400;

    void Render() { screen.Render(); }
    Rgb PixelAt(int x, int y) const { return screen.PixelAt(x, y); }
    template <class Pred>
    int CountPixels(Rect area, Pred pred) const {
        int n = 0;
        for (int y = static_cast<int>(area.yMin()); y < static_cast<int>(area.yMax()); ++y)
            for (int x = static_cast<int>(area.xMin()); x < static_cast<int>(area.xMax()); ++x)
                n += pred(PixelAt(x, y));
        return n;
    }
    // Pixels brighter than mid-grey on every channel.
    int BrightPixels(Rect area) const {
        return CountPixels(area, [](Rgb c) { return c.r > 128 && c.g > 128 && c.b > 128; });
    }

    // An image of a plain colour, `size` canvas units, centred at `at` in its parent.
    Ref<Image> Box(const char* name, Ref<Object> parent, Vec2 at, Vec2 size, Color color) {
        auto image = Object::Create(name, parent)->AddComponent<Image>();
        auto r = image->rectTransform();
        r->SetSizeDelta(size);
        r->SetAnchoredPosition(at);
        image->SetColor(color);
        return image;
    }
    Ref<Canvas> NewCanvas(const char* name) {
        auto o = Object::Create(name);
        o->AddComponent<GraphicRaycaster>();
        return o->AddComponent<Canvas>();
    }

    headless::TestWorld tw{headless::TestWorld::Options::Sized(kWidth, kHeight)};
    SoftwareScreen screen{kWidth, kHeight};
};

}  // namespace

TEST_F(UIRenderTest, CanvasesInterleaveWithSpritesAndOverlaysDrawLast) {
    auto camObject = Object::Create("Main Camera");
    camObject->transform().SetPosition({0, 0, -10});
    auto cam = camObject->AddComponent<Camera>();
    cam->SetMain(true);
    // Half the view height is 2, so 400 pixels show 4 world units, or 100 pixels per unit. The
    // one-pixel sprite at 1 pixel per unit therefore covers x from 50 to 150.
    cam->SetOrthographicSize(2);
    cam->SetClearMode(CameraClearMode::SolidColor);
    cam->SetBackgroundColor(Color::Black());

    auto sprite = Object::Create("tile")->AddComponent<SpriteRenderer>();
    sprite->SetSprite(Sprite::Create(Texture::Create(1, 1, {1, 0, 0, 1}), {0, 0, 1, 1}, {0.5f, 0.5f}, 1));
    sprite->SetSortingLayerName("Gameplay");

    auto trayCanvas = NewCanvas("TrayCanvas");
    trayCanvas->renderMode = CanvasRenderMode::ScreenCamera;
    trayCanvas->worldCamera = cam;
    // Puts the canvas at z = -5, nearer to the camera than the sprite at z = 0. When the sprite
    // still wins, it is the sorting layer that decided and not the distance.
    trayCanvas->planeDistance = 5;
    Box("slot", trayCanvas->objectRef(), {0, 0}, {60, 60}, {0, 1, 0, 1});

    struct Step {
        const char* what;
        const char* canvasLayer;
        int canvasOrder;
        const char* spriteLayer;
        Rgb centre;
    };
    // The layers rank Default, Gameplay, UI from back to front. The order counts only within one
    // layer: 100 on Default loses to the sprite, and -100 on UI beats it.
    for (Step s : {Step{"sprite layer above", "Default", 100, "Gameplay", kRed},
                   Step{"canvas layer above", "UI", -100, "Gameplay", kGreen},
                   Step{"same layer, order decides", "UI", 1, "UI", kGreen},
                   Step{"same layer, order decides back", "UI", -1, "UI", kRed}}) {
        trayCanvas->sortingLayerName = s.canvasLayer;
        trayCanvas->sortingOrder = s.canvasOrder;
        sprite->SetSortingLayerName(s.spriteLayer);
        Render();
        // The centre is covered by both sprite and slot. Pixel 140 lies beyond the slot's edge at
        // 130 but inside the sprite's at 150, so it proves that the sprite is drawn in every case.
        EXPECT_EQ(PixelAt(100, 200), s.centre) << s.what;
        // The sprite is 100 pixels wide, the slot 60.
        EXPECT_EQ(PixelAt(140, 200), kRed) << s.what;
    }

    // A world canvas on the sprite's layer and order sorts by distance from the camera.
    auto sign = NewCanvas("Sign");
    sign->renderMode = CanvasRenderMode::World;
    sign->sortingLayerName = "UI";
    sign->GetComponent<UIRect>()->SetSizeDelta({100, 100});
    // 100 canvas units shrink to one world unit, so the 40-unit board covers 40 pixels around the
    // centre.
    sign->transform().SetLocalScale({0.01f, 0.01f, 1});
    Box("board", sign->objectRef(), {0, 0}, {40, 40}, {0, 0, 1, 1});
    // Keeps the slot behind the sprite, so that only the sign and the sprite compete for the
    // centre pixel.
    trayCanvas->sortingOrder = -1;
    // With the camera at z = -10, the sign at -1 is nearer than the sprite and covers it; at 1 it
    // is farther away and disappears behind it.
    for (float z : {-1.0f, 1.0f}) {
        sign->transform().SetPosition({0, 0, z});
        Render();
        EXPECT_EQ(PixelAt(100, 200), z < 0 ? kBlue : kRed) << z;
    }
    Object::DestroyImmediate(sign->objectRef());

    auto overlay = NewCanvas("TransitionCanvas");
    overlay->sortingOrder = -1000;
    // Covers the left half of the screen, x from 0 to 100, so pixel 25 turns blue and pixel 140
    // still shows the sprite.
    Box("fade", overlay->objectRef(), {-50, 0}, {100, 400}, {0, 0, 1, 1});
    Render();
    EXPECT_EQ(PixelAt(25, 200), kBlue);
    EXPECT_EQ(PixelAt(140, 200), kRed);
}

TEST_F(UIRenderTest, SmallScreenDrawsAndAnswersPresses) {
    Object::Create("EventSystem")->AddComponent<EventSystem>();
    auto canvas = NewCanvas("Canvas");
    auto root = canvas->objectRef();
    // The canvas spans the screen: canvas units are pixels, (0, 0) at the centre.

    auto play = Box("Play", root, {0, 150}, {80, 40}, {1, 0.5f, 0, 1});
    play->SetSprite(Sprite::Create(Texture::Create(4, 4), {0, 0, 4, 4}, {0.5f, 0.5f}, 1));
    auto caption = Object::Create("Caption", play->objectRef())->AddComponent<TextLabel>();
    caption->rectTransform()->StretchToParent();
    caption->SetText("GO");
    caption->fontSize = 30;
    caption->bold = true;
    caption->alignment = TextAnchor::MiddleCenter;
    caption->shadow = true;
    int clicks = 0;
    play->object().AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });

    auto sliderBack = Box("Music", root, {0, 80}, {160, 20}, {0.5f, 0.5f, 0.5f, 1});
    auto slider = sliderBack->object().AddComponent<Slider>();
    auto area = EnsureUIRect(*Object::Create("Fill Area", sliderBack->objectRef()));
    area->StretchToParent();
    // The box has no size of its own; the slider drives the rectangle, so any green seen comes
    // from its value.
    auto fill = Box("Fill", area->objectRef(), {0, 0}, {0, 0}, {0, 1, 0, 1});
    slider->fillRect = fill->rectTransform();
    slider->SetValueWithoutNotify(0.5f);

    auto toggleBack = Box("Sound", root, {-60, 20}, {30, 30}, {0, 0, 0.5f, 1});
    auto toggle = toggleBack->object().AddComponent<Toggle>();
    toggle->graphic = Box("Check", toggleBack->objectRef(), {0, 0}, {20, 20}, {1, 1, 0, 1});
    toggle->SetIsOnWithoutNotify(true);

    auto label = Object::Create("Title", root)->AddComponent<TextLabel>();
    label->rectTransform()->SetSizeDelta({120, 30});
    label->rectTransform()->SetAnchoredPosition({30, 20});
    label->fontSize = 20;
    label->bold = true;
    label->alignment = TextAnchor::MiddleCenter;
    // Cut off in the middle of a character: what is valid still draws.
    label->SetText("Level 7 \xE2\x82");

    auto map = Box("Map", root, {0, -100}, {160, 120}, {0.2f, 0.2f, 0.2f, 1});
    auto scroll = map->object().AddComponent<ScrollView>();
    scroll->horizontal = false;
    scroll->content = EnsureUIRect(*Object::Create("Content", map->objectRef()));
    scroll->content->SetAnchors({0, 1}, {1, 1});
    scroll->content->SetPivot({0.5f, 1});
    // The content is three times as tall as the 120-pixel map and hangs from its top edge. At rest
    // the red box fills the view, with green and then blue below it.
    scroll->content->SetSizeDelta({0, 360});
    scroll->content->SetAnchoredPosition({});
    Box("red", scroll->content->objectRef(), {0, 120}, {160, 120}, {1, 0, 0, 1});
    Box("green", scroll->content->objectRef(), {0, 0}, {160, 120}, {0, 1, 0, 1});
    Box("blue", scroll->content->objectRef(), {0, -120}, {160, 120}, {0, 0, 1, 1});

    tw.Step();
    Render();
    // Close to the left edge of the button, which starts at x = 60, to miss the caption. Half
    // green is 127.5, hence the tolerance of 1.
    Rgb button = PixelAt(65, 350);
    EXPECT_EQ(button.r, 255);
    EXPECT_NEAR(button.g, 128, 1);
    EXPECT_EQ(button.b, 0);
    // White caption with a dark shadow on the orange button.
    EXPECT_GT(BrightPixels({60, 330, 80, 40}), 20);
    // Orange and white both have full red, and the counted area is exactly the button, so darker
    // red can only come from the shadow.
    EXPECT_GT(CountPixels({60, 330, 80, 40}, [](Rgb c) { return c.r < 160; }), 5);
    // The bar runs from x = 20 to 180, so a value of 0.5 fills it up to 100: pixel 60 is filled
    // and pixel 140 is bare.
    EXPECT_EQ(PixelAt(60, 280), kGreen);
    EXPECT_EQ(PixelAt(140, 280), (Rgb{128, 128, 128}));
    EXPECT_EQ(PixelAt(40, 220), (Rgb{255, 255, 0}));
    EXPECT_GT(BrightPixels({70, 205, 120, 30}), 20);
    EXPECT_EQ(PixelAt(100, 100), kRed);
    // Content outside the map's rectangle is clipped away.
    EXPECT_EQ(PixelAt(100, 20), kBlack);

    tw.Tap({100, 350});
    // On a bar from 20 to 180 this press means (148 - 20) / 160 = 0.8, which also brings the fill
    // past pixel 140.
    tw.Tap({148, 280});
    tw.Tap({40, 220});
    // A drag in two moves, 15 and then 120 pixels upwards. Green covers y = 100 for any scroll
    // between 60 and 180 pixels, so the check does not depend on how much of the first move is
    // used up in starting the drag.
    tw.PointerDown({100, 100});
    tw.PointerMove({100, 115});
    tw.PointerMove({100, 235});
    tw.PointerUp({100, 235});
    tw.Step(10);
    Render();

    // Still one after the slider, the toggle and the drag, so none of those presses reached the
    // play button.
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(slider->value(), 0.8f, 0.01f);
    EXPECT_EQ(PixelAt(140, 280), kGreen);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(PixelAt(40, 220), (Rgb{0, 0, 128}));
    EXPECT_EQ(PixelAt(100, 100), kGreen);
    EXPECT_EQ(PixelAt(100, 20), kBlack);
}

TEST_F(UIRenderTest, ButtonsTintTheirImageWhilePressedAndDimWhenNotInteractable) {
    Object::Create("EventSystem")->AddComponent<EventSystem>();
    auto root = NewCanvas("Canvas")->objectRef();
    auto image = Box("Play", root, {0, 0}, {100, 100}, {1, 1, 1, 1});
    auto caption = Box("Caption", image->objectRef(), {0, 0}, {20, 20}, {0, 1, 0, 1});
    auto button = image->object().AddComponent<Button>();
    auto plain = Box("Dimmer", root, {0, 150}, {100, 50}, {1, 1, 1, 1});
    plain->object().AddComponent<Button>()->transition = SelectionTransition::None;

    // The cases form one sequence: each starts from the pointer and button state left by the one
    // before, so their order cannot be changed. The face is the expected red channel of the white
    // image.
    struct Case {
        const char* what;
        std::function<void()> act;
        uint8_t face;
    };
    const Case cases[] = {
        {"at rest", [] {}, 255},
        {"held",
         [&] {
             tw.PointerDown({70, 200}, true);
         },
         199},
        {"dragged off while held",
         [&] {
             // Leaves the image, which spans x 50 to 150 and y 150 to 250, without releasing: the
             // tint goes away, and it comes back when the pointer returns.
             tw.PointerMove({10, 10});
         },
         255},
        {"dragged back",
         [&] {
             tw.PointerMove({70, 200});
         },
         199},
        {"released",
         [&] {
             tw.PointerUp({70, 200});
         },
         255},
        // Dimmed and half transparent over the black background.
        {"not interactable", [&] { button->interactable = false; }, 99},
    };
    for (const auto& c : cases) {
        c.act();
        // The step comes between input and drawing so that the button can handle the event and
        // update its tint before the pixels are read.
        tw.Step();
        Render();
        // Pixel 70 is on the image but clear of the caption, which covers 90 to 110; the centre
        // pixel below belongs to the caption.
        EXPECT_EQ(PixelAt(70, 200).r, c.face) << c.what;
        // Only the target graphic is tinted; its children and buttons without a transition keep their colour.
        EXPECT_EQ(PixelAt(100, 200), kGreen) << c.what;
        EXPECT_EQ(PixelAt(100, 350).r, 255) << c.what;
    }
}
