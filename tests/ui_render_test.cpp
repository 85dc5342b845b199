#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <ostream>

#include "platform/headless/test_world.h"
#include "platform/render2d.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/ui_canvas.h"
#include "platform/ui_widgets.h"

using namespace platform;

namespace {

struct Rgb {
    int r, g, b;
    friend bool operator==(Rgb, Rgb) = default;
    friend std::ostream& operator<<(std::ostream& os, Rgb c) {
        return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
    }
};

constexpr Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};

// A software-rendered screen of width x height pixels drawn through the world's draw list.
class UIRenderTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 200, kHeight = 400;

    UIRenderTest() {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        drawer_ = std::make_unique<sdl::SdlRenderer>(renderer_);
    }
    ~UIRenderTest() override {
        drawer_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }

    static headless::TestWorld::Options Screen() {
        headless::TestWorld::Options options;
        options.width = kWidth;
        options.height = kHeight;
        return options;
    }

    void Render() { drawer_->RenderWorld(); }
    Rgb PixelAt(int x, int y) {
        Uint8 p[4] = {};
        const SDL_Rect one{x, kHeight - 1 - y, 1, 1};
        SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_RGBA32, p, 4);
        return {p[0], p[1], p[2]};
    }
    // Pixels inside the screen rectangle brighter than mid-grey on every channel.
    int BrightPixels(Rect area) {
        int n = 0;
        for (int y = static_cast<int>(area.yMin()); y < static_cast<int>(area.yMax()); ++y)
            for (int x = static_cast<int>(area.xMin()); x < static_cast<int>(area.xMax()); ++x) {
                Rgb c = PixelAt(x, y);
                n += c.r > 128 && c.g > 128 && c.b > 128;
            }
        return n;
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

    headless::TestWorld tw{Screen()};
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
    std::unique_ptr<sdl::SdlRenderer> drawer_;
};

}  // namespace

TEST_F(UIRenderTest, CanvasesInterleaveWithSpritesAndOverlaysDrawLast) {
    auto camObject = Object::Create("Main Camera");
    camObject->transform().SetPosition({0, 0, -10});
    auto cam = camObject->AddComponent<Camera>();
    cam->SetMain(true);
    cam->SetOrthographicSize(2);
    cam->SetClearMode(CameraClearMode::SolidColor);
    cam->SetBackgroundColor(Color::Black());

    auto sprite = Object::Create("tile")->AddComponent<SpriteRenderer>();
    sprite->SetSprite(Sprite::Create(Texture::Create(1, 1, {1, 0, 0, 1}), {0, 0, 1, 1}, {0.5f, 0.5f}, 1));
    sprite->SetSortingLayerName("Gameplay");

    auto trayCanvas = NewCanvas("TrayCanvas");
    trayCanvas->renderMode = CanvasRenderMode::ScreenCamera;
    trayCanvas->worldCamera = cam;
    trayCanvas->planeDistance = 5;
    Box("slot", trayCanvas->objectRef(), {0, 0}, {60, 60}, {0, 1, 0, 1});

    struct Step {
        const char* what;
        const char* canvasLayer;
        int canvasOrder;
        const char* spriteLayer;
        Rgb centre;
    };
    for (Step s : {Step{"sprite layer above", "Default", 100, "Gameplay", kRed},
                   Step{"canvas layer above", "UI", -100, "Gameplay", kGreen},
                   Step{"same layer, order decides", "UI", 1, "UI", kGreen},
                   Step{"same layer, order decides back", "UI", -1, "UI", kRed}}) {
        trayCanvas->sortingLayerName = s.canvasLayer;
        trayCanvas->sortingOrder = s.canvasOrder;
        sprite->SetSortingLayerName(s.spriteLayer);
        Render();
        EXPECT_EQ(PixelAt(100, 200), s.centre) << s.what;
        // The sprite is 100 pixels wide, the slot 60.
        EXPECT_EQ(PixelAt(140, 200), kRed) << s.what;
    }

    auto overlay = NewCanvas("TransitionCanvas");
    overlay->sortingOrder = -1000;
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
    int clicks = 0;
    play->object().AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });

    auto sliderBack = Box("Music", root, {0, 80}, {160, 20}, {0.5f, 0.5f, 0.5f, 1});
    auto slider = sliderBack->object().AddComponent<Slider>();
    auto area = EnsureUIRect(*Object::Create("Fill Area", sliderBack->objectRef()));
    area->StretchToParent();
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
    scroll->content->SetSizeDelta({0, 360});
    scroll->content->SetAnchoredPosition({});
    Box("red", scroll->content->objectRef(), {0, 120}, {160, 120}, {1, 0, 0, 1});
    Box("green", scroll->content->objectRef(), {0, 0}, {160, 120}, {0, 1, 0, 1});
    Box("blue", scroll->content->objectRef(), {0, -120}, {160, 120}, {0, 0, 1, 1});

    tw.Step();
    Render();
    Rgb button = PixelAt(100, 350);
    EXPECT_EQ(button.r, 255);
    EXPECT_NEAR(button.g, 128, 1);
    EXPECT_EQ(button.b, 0);
    EXPECT_EQ(PixelAt(60, 280), kGreen);
    EXPECT_EQ(PixelAt(140, 280), (Rgb{128, 128, 128}));
    EXPECT_EQ(PixelAt(40, 220), (Rgb{255, 255, 0}));
    EXPECT_GT(BrightPixels({70, 205, 120, 30}), 20);
    EXPECT_EQ(PixelAt(100, 100), kRed);
    // Content outside the map's rectangle is clipped away.
    EXPECT_EQ(PixelAt(100, 20), kBlack);

    tw.Tap({100, 350});
    tw.Tap({148, 280});
    tw.Tap({40, 220});
    tw.PointerDown({100, 100});
    tw.PointerMove({100, 115});
    tw.PointerMove({100, 235});
    tw.PointerUp({100, 235});
    tw.Step(10);
    Render();

    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(slider->value(), 0.8f, 0.01f);
    EXPECT_EQ(PixelAt(140, 280), kGreen);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(PixelAt(40, 220), (Rgb{0, 0, 128}));
    EXPECT_EQ(PixelAt(100, 100), kGreen);
    EXPECT_EQ(PixelAt(100, 20), kBlack);
}
