/*
 * Builds small scenes, renders them in software and reads single pixels back to see which object
 * ended up on top, where and in what colour. Sprites, texts and render hooks feed one draw list;
 * the screen draws it in sorted order, and PixelAt counts y upwards from the bottom row. Hooks are
 * registered globally, so a test that adds one removes it again before its world goes away. The
 * last expectations in most tests depend on pixel positions worked out from 100 pixels per unit.
 * One separate test runs the same path through a real window and its screenshot.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <tuple>

#include "platform/base/resources.h"
#include "platform/headless/test_world.h"
#include "platform/render/camera.h"
#include "platform/render/draw_context.h"
#include "platform/render/draw_list.h"
#include "platform/render/renderer.h"
#include "platform/render/sorting.h"
#include "platform/render/sorting_layer.h"
#include "platform/render/sprite.h"
#include "platform/render/text_mesh.h"
#include "platform/render/text_style.h"
#include "platform/render/texture.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_renderer.h"
#include "software_screen.h"
#include "temp_dir.h"
#include "test_window.h"

using namespace platform;

namespace {

// Rgb holds the bytes read back from the screen, Color the float components given to the renderer;
// the two sets name the same colours.
constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kBlack{0, 0, 0};
constexpr Color kRedColor{1, 0, 0, 1}, kGreenColor{0, 1, 0, 1}, kBlueColor{0, 0, 1, 1};

// A 100x200 software-rendered screen; the main camera shows 100 pixels per world unit with the
// world origin at the centre.
class DrawOrderPixelTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 100, kHeight = 200;

    DrawOrderPixelTest() {
        auto object = Object::Create("Main Camera");
        object->transform().SetPosition({0, 0, -10});
        camera_ = object->AddComponent<Camera>();
        camera_->SetMain(true);
        // The size is half the visible height: 2 units over 200 pixels gives 100 pixels per unit,
        // and the width shows exactly one unit.
        camera_->SetOrthographicSize(1);
        camera_->SetClearMode(CameraClearMode::SolidColor);
        camera_->SetBackgroundColor(Color::Black());
    }
    // A one-unit square of one colour.
    Ref<SpriteRenderer> AddSquare(Color color, Vec3 position, const std::string& layer = "Default",
                                  int order = 0) {
        auto object = Object::Create("square");
        object->transform().SetPosition(position);
        auto renderer = object->AddComponent<SpriteRenderer>();
        // One texel at one pixel per unit makes the square one unit wide, and the middle pivot
        // centres it on its position.
        renderer->SetSprite(Sprite::Create(Texture::Create(1, 1, color), {0, 0, 1, 1}, {0.5f, 0.5f}, 1));
        renderer->SetSortingLayerName(layer);
        renderer->SetSortingOrder(order);
        return renderer;
    }

    void Render() { screen_.Render(); }
    Rgb PixelAt(int x, int y) const { return screen_.PixelAt(x, y); }
    Rgb Centre() { return PixelAt(kWidth / 2, kHeight / 2); }

    // The world is declared first, so it exists before the screen and the camera reference and is
    // destroyed after them. The constructor body, which creates objects, runs once these members
    // are ready.
    headless::TestWorld tw{headless::TestWorld::Options::Sized(kWidth, kHeight)};
    SoftwareScreen screen_{kWidth, kHeight};
    Ref<Camera> camera_;
};

}  // namespace

TEST_F(DrawOrderPixelTest, TheSortingRuleDecidesWhichSquareShows) {
    struct Square {
        Color color;
        float z;
        const char* layer;
        int order;
    };
    struct Case {
        const char* what;
        Square first, second;
        Rgb shown;
    };
    // In the first three rows the winner is created first, so creation order alone would show the
    // wrong colour. In the second it also lies deeper, at z 5 against -5, so only the order can
    // put it on top.
    const Case cases[] = {
        {"layer beats order", {kRedColor, 0, "UI", 0}, {kGreenColor, 0, "Gameplay", 5000}, kRed},
        {"order beats depth", {kRedColor, 5, "Gameplay", 3}, {kGreenColor, -5, "Gameplay", 2}, kRed},
        {"depth beats creation", {kRedColor, -1, "Default", 0}, {kGreenColor, 1, "Default", 0}, kRed},
        {"creation breaks ties", {kRedColor, 0, "UI", 7}, {kGreenColor, 0, "UI", 7}, kGreen},
    };
    for (const auto& c : cases) {
        auto a = AddSquare(c.first.color, {0, 0, c.first.z}, c.first.layer, c.first.order);
        auto b = AddSquare(c.second.color, {0, 0, c.second.z}, c.second.layer, c.second.order);
        Render();
        EXPECT_EQ(Centre(), c.shown) << c.what;
        // The squares share the centre, so one left over from this case could cover those of the
        // next.
        Object::DestroyImmediate(a->objectRef());
        Object::DestroyImmediate(b->objectRef());
    }
}

TEST_F(DrawOrderPixelTest, OfTwoGroupedTilesAtTheSameOrdersTheLaterCoversTheEarlierWhole) {
    // A group on "UI" at 5000 holding a 0.6-unit base at 5000 under a 0.3-unit icon at 5001.
    const auto tile = [&](Color base, Color icon, float x) {
        auto group = Object::Create("tile")->AddComponent<SortingGroup>();
        group->SetSortingLayerName("UI");
        group->SetSortingOrder(5000);
        group->transform().SetPosition({x, 0, 0});
        for (const auto& [color, size, order] :
             {std::tuple{base, 0.6f, 5000}, std::tuple{icon, 0.3f, 5001}}) {
            auto part = AddSquare(color, {0, 0, 0}, "UI", order);
            part->transform().SetLocalScale({size, size, 1});
            // With false the part keeps its local position, so it moves to the group's x instead
            // of staying at the world origin.
            part->object().SetParent(group->objectRef(), false);
        }
    };
    // The bases cover columns 5 to 65 and 35 to 95, the icons 20 to 50 and 50 to 80. Column 40
    // lies in the first icon and the second base: by orders alone the icon at 5001 would beat the
    // base at 5000, but the group sorts as one unit, so green shows.
    tile(kRedColor, kBlueColor, -0.15f);
    tile(kGreenColor, Color::White(), 0.15f);
    Render();
    constexpr Rgb kWhite{255, 255, 255};
    EXPECT_EQ(PixelAt(10, 100), kRed);
    EXPECT_EQ(PixelAt(40, 100), kGreen) << "the earlier icon lies under the later base";
    EXPECT_EQ(PixelAt(65, 100), kWhite);
}

TEST_F(DrawOrderPixelTest, ExternalEntriesInterleaveAndOverlaysDrawLast) {
    AddSquare(kRedColor, {0, 0, 0}, "UI", 2000);
    const int hook = RenderHooks::Add([](DrawList& list, const Camera*) {
        // A screen overlay over the left half, a canvas below the square over the right half.
        list.Add({.layerRank = 0, .overlay = true, .draw = [](DrawContext& context) {
                      context.FillRect({0, 0, 50, 200}, {0, 0, 1, 1});
                  }});
        // One order below the square at 2000 on the same layer, so the canvas shows only where the
        // square does not reach.
        list.Add({.layerRank = SortingLayer::Rank("UI"), .order = 1999, .draw = [](DrawContext& context) {
                      context.FillRect({50, 0, 50, 200}, {0, 1, 0, 1});
                  }});
    });
    Render();
    RenderHooks::Remove(hook);
    // The overlay wins here although its layer rank is 0, because the overlay flag counts before
    // the rank.
    EXPECT_EQ(PixelAt(25, 100), kBlue);
    EXPECT_EQ(PixelAt(75, 100), kRed);
    // The square covers rows 50 to 150, so row 20 shows the canvas.
    EXPECT_EQ(PixelAt(75, 20), kGreen);
}

TEST_F(DrawOrderPixelTest, TintAndAlphaApplyAndColoursClampWhenDrawn) {
    auto white = AddSquare(Color::White(), {-0.25f, 0, 0});
    white->transform().SetLocalScale({0.5f, 1, 1});
    // Half alpha over the black background leaves half of full red, about 128; the tolerance
    // absorbs rounding in the blend.
    white->SetColor({1, 0, 0, 0.5f});
    auto bright = AddSquare(Color::White(), {0.25f, 0, 0});
    bright->transform().SetLocalScale({0.5f, 1, 1});
    // Out-of-range components are clamped to 0..1 when drawn, so this tint becomes opaque pure
    // red.
    bright->SetColor({3, -2, 0, 7});
    Render();
    const Rgb half = PixelAt(25, 100);
    EXPECT_NEAR(half.r, 128, 2);
    EXPECT_EQ(half.g, 0);
    EXPECT_EQ(PixelAt(75, 100), kRed);
}

TEST_F(DrawOrderPixelTest, ClearColourComesFromTheMainCamera) {
    camera_->SetBackgroundColor(kBlueColor);
    Render();
    EXPECT_EQ(Centre(), kBlue);
    camera_->SetClearMode(CameraClearMode::Nothing);
    Render();
    // With no clearing colour the frame is black and does not keep the blue of the frame before.
    EXPECT_EQ(Centre(), kBlack);
    // Restored first, so that the disabled camera is the sole reason for the black frame below.
    camera_->SetClearMode(CameraClearMode::SolidColor);
    camera_->SetEnabled(false);
    Render();
    EXPECT_EQ(Centre(), kBlack);
}

TEST_F(DrawOrderPixelTest, RotatedScaledAndShearedSpritesCoverTheirWorldCorners) {
    // Two units wide, a tenth high, turned upright: a vertical bar through the centre.
    auto bar = AddSquare(kRedColor, {0, 0, 0});
    bar->transform().SetLocalScale({2, 0.1f, 1});
    // Turned upright, the bar spans the full 200 rows but only columns 45 to 55, so column 60 is
    // already outside.
    bar->transform().SetLocalRotationZ(90);
    Render();
    EXPECT_EQ(PixelAt(50, 100), kRed);
    EXPECT_EQ(PixelAt(50, 190), kRed);
    EXPECT_EQ(PixelAt(10, 100), kBlack);
    EXPECT_EQ(PixelAt(60, 100), kBlack);

    // A rotated child of a squashed parent is a parallelogram.
    Object::DestroyImmediate(bar->objectRef());
    auto parent = Object::Create("parent");
    parent->transform().SetLocalScale({1, 0.5f, 1});
    auto diamond = AddSquare(kGreenColor, {0, 0, 0});
    diamond->object().SetParent(parent, false);
    // The half diagonal is 70.7 pixels across and, squashed, 35.4 up: row offset 30 is inside and
    // 40 outside. At (95, 115) the shares 45/70.7 + 15/35.4 come to about 1.06, just past the
    // edge. A 100 by 50 rectangle turned by 45 degrees, without the shear, would leave (95, 100)
    // black.
    diamond->transform().SetLocalRotationZ(45);
    Render();
    EXPECT_EQ(Centre(), kGreen);
    EXPECT_EQ(PixelAt(50, 100 + 30), kGreen);
    EXPECT_EQ(PixelAt(50, 100 + 40), kBlack);
    EXPECT_EQ(PixelAt(95, 100), kGreen);
    EXPECT_EQ(PixelAt(95, 115), kBlack);
}

TEST_F(DrawOrderPixelTest, MirroredSpritesFlipTheImage) {
    // Red, green along the bottom; blue, white along the top.
    auto texture = Texture::Create(2, 2, kRedColor);
    // These edits come before the texture is first drawn, so the first copy already contains them
    // and no Apply is needed.
    texture->SetPixel(1, 0, kGreenColor);
    texture->SetPixel(0, 1, kBlueColor);
    texture->SetPixel(1, 1, Color::White());
    auto object = Object::Create("quarters");
    auto renderer = object->AddComponent<SpriteRenderer>();
    renderer->SetSprite(Sprite::Create(texture, {0, 0, 2, 2}, {0.5f, 0.5f}, 1));
    constexpr Rgb kWhite{255, 255, 255};
    struct Case {
        Vec3 scale;
        Rgb bottomLeft, bottomRight, topLeft;
    };
    // Two texels at half scale cover one unit, columns 0 to 100 and rows 50 to 150. The pivot is
    // in the middle, so a negative scale swaps the colours without moving the image, and both
    // together equal a half turn.
    const Case cases[] = {
        {{0.5f, 0.5f, 1}, kRed, kGreen, kBlue},
        {{-0.5f, 0.5f, 1}, kGreen, kRed, kWhite},
        {{0.5f, -0.5f, 1}, kBlue, kWhite, kRed},
        {{-0.5f, -0.5f, 1}, kWhite, kBlue, kGreen},
    };
    for (const auto& c : cases) {
        object->transform().SetLocalScale(c.scale);
        Render();
        EXPECT_EQ(PixelAt(10, 60), c.bottomLeft) << c.scale.x << ", " << c.scale.y;
        EXPECT_EQ(PixelAt(90, 60), c.bottomRight) << c.scale.x << ", " << c.scale.y;
        EXPECT_EQ(PixelAt(10, 140), c.topLeft) << c.scale.x << ", " << c.scale.y;
    }
}

TEST_F(DrawOrderPixelTest, AppliedPixelEditsReachTheScreen) {
    auto square = AddSquare(kRedColor, {0, 0, 0});
    Render();
    EXPECT_EQ(Centre(), kRed);
    const auto& texture = square->sprite()->texture();
    texture->SetPixel(0, 0, kBlueColor);
    Render();
    // The screen keeps drawing its earlier copy of the texture; SetPixel alone does not renew it,
    // Apply does.
    EXPECT_EQ(Centre(), kRed);
    texture->Apply();
    Render();
    EXPECT_EQ(Centre(), kBlue);
}

TEST_F(DrawOrderPixelTest, ClipRectanglesNestAndAnEmptyOneHidesEverything) {
    const int hook = RenderHooks::Add([](DrawList& list, const Camera*) {
        list.Add({.draw = [](DrawContext& context) {
            context.PushClip({0, 0, 60, 200});
            // Nested clips intersect: this one and the first leave columns 40 to 60 of rows 0 to
            // 100, which is where the green fill shows.
            context.PushClip({40, 0, 60, 100});
            context.FillRect({0, 0, 100, 200}, {0, 1, 0, 1});
            // This clip has no overlap with the others. The empty result must hide the blue fill
            // and not count as no clip at all, or the green at (50, 50) would be lost.
            context.PushClip({200, 200, 10, 10});
            context.FillRect({0, 0, 100, 200}, {0, 0, 1, 1});
            context.PopClip();
            context.PopClip();
            context.PopClip();
            // After three pops for three pushes nothing is clipped any more, so a corner outside
            // the earlier rectangles can be painted.
            context.FillRect({0, 190, 10, 10}, {1, 0, 0, 1});
        }});
    });
    Render();
    RenderHooks::Remove(hook);
    EXPECT_EQ(PixelAt(50, 50), kGreen);
    EXPECT_EQ(PixelAt(30, 50), kBlack);
    EXPECT_EQ(PixelAt(70, 50), kBlack);
    EXPECT_EQ(PixelAt(50, 150), kBlack);
    EXPECT_EQ(PixelAt(5, 195), kRed);
}

TEST_F(DrawOrderPixelTest, WorldTextDrawsAroundItsAnchorAndSurvivesBrokenText) {
    auto text = Object::Create("CelebrationText")->AddComponent<TextMesh>();
    // Two encoded full blocks are followed by a byte that cannot occur in UTF-8 and by a sequence
    // cut short; neither may stop the blocks from being drawn or shift them noticeably.
    text->SetText("\xE2\x96\x88\xE2\x96\x88\xFF\xE2\x96");
    text->SetFontSize(120);
    text->SetCharacterSize(0.05f);
    text->SetAnchor(TextAnchor::MiddleCenter);
    text->SetAlignment(TextAlignment::Center);
    text->SetBold(true);
    text->SetColor({0, 1, 0, 1});
    Render();
    // Two full blocks, a 0.6-unit line high, centred on the object.
    int top = 100, bottom = 100;
    // Walks up and then down from the centre while the column stays green. If the centre itself
    // were not covered, the measured height would be 1 and the check for 60 would fail.
    while (PixelAt(50, top + 1) == kGreen)
        ++top;
    while (PixelAt(50, bottom - 1) == kGreen)
        --bottom;
    EXPECT_NEAR(top - bottom + 1, 60, 3);
    EXPECT_NEAR((top + bottom) / 2.0, 100, 3);
    // The anchor is now the lower left corner, so the text grows up and to the right of the object
    // and leaves column 40 empty.
    text->SetAnchor(TextAnchor::LowerLeft);
    Render();
    EXPECT_EQ(PixelAt(40, 120), kBlack);
    EXPECT_EQ(PixelAt(60, 120), kGreen);
}

TEST_F(DrawOrderPixelTest, NonFiniteAndHugeValuesDrawNothingAndNothingElseIsLost) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    // The witness: it sorts below the odd entries that follow, so if one of them painted the
    // centre, the red would be gone.
    AddSquare(kRedColor, {0, 0, 0}, "Default", -1);
    AddSquare(kGreenColor, {1e30f, 0, 0}, "UI");
    AddSquare(kGreenColor, {0, 0, 0}, "UI")->transform().SetLocalScale({inf, 1, 1});
    // Such a sprite would fill the screen if its corners were merely cut to the edges; it has to
    // be left out instead.
    AddSquare(kGreenColor, {0, 0, 0}, "UI")->transform().SetLocalScale({1e12f, 1e12f, 1});
    AddSquare(kGreenColor, {0, 0, 0}, "UI")->SetColor({nan, nan, nan, nan});
    auto text = Object::Create("huge")->AddComponent<TextMesh>();
    text->SetText("big");
    text->transform().SetLocalScale({1e20f, 1e20f, 1});
    const int hook = RenderHooks::Add([nan, inf](DrawList& list, const Camera*) {
        list.Add({.layerRank = 2, .draw = [nan, inf](DrawContext& context) {
                      context.FillRect({nan, 0, 10, 10}, {0, 1, 0, 1});
                      context.FillRect({-inf, -inf, inf, inf}, {0, 1, 0, 1});
                      // Nothing is filled inside this clip; it checks that a rectangle with
                      // unusable numbers still pairs with its PopClip.
                      context.PushClip({nan, nan, 1e30f, -1e30f});
                      context.PopClip();
                  }});
    });
    Render();
    EXPECT_EQ(Centre(), kRed);
    // A size of 0 leaves no finite number of pixels per unit, so even the red square is not drawn
    // and the background remains.
    camera_->SetOrthographicSize(0);
    Render();
    RenderHooks::Remove(hook);
    EXPECT_EQ(Centre(), kBlack);
}

// The window backend draws the same list: its screenshot shows the camera's background and a sprite.
TEST(WindowDrawingTest, TheScreenshotShowsWhatTheWindowDrew) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    std::string error;
    std::unique_ptr<sdl::SdlBackend> backend;
    IgnoringDisplayLeaks([&] { backend = sdl::SdlBackend::Open({100, 200, "test"}, error); });
    ASSERT_TRUE(backend) << error;
    // The world uses the backend through a plain pointer; being declared later, it is destroyed
    // before it.
    World world(backend.get());
    auto cameraObject = Object::Create("Main Camera");
    cameraObject->transform().SetPosition({0, 0, -10});
    auto camera = cameraObject->AddComponent<Camera>();
    camera->SetMain(true);
    camera->SetOrthographicSize(1);
    camera->SetClearMode(CameraClearMode::SolidColor);
    camera->SetBackgroundColor(kBlueColor);
    auto square = Object::Create("square")->AddComponent<SpriteRenderer>();
    square->SetSprite(Sprite::Create(Texture::Create(1, 1, kRedColor), {0, 0, 1, 1}, {0.5f, 0.5f}, 1));
    square->transform().SetLocalScale({0.5f, 0.5f, 1});

    TempDir dir;
    const auto shot = dir / "frame.png";
    // The request comes before the frame, which then writes the file while drawing.
    backend->RequestScreenshot(shot.string());
    // The first upload goes through the display's driver; the software path is leak-checked above.
    IgnoringDisplayLeaks([&] { world.Frame(); });
    SDL_Surface* loaded = IMG_Load(shot.c_str());
    ASSERT_NE(loaded, nullptr);
    // RGBA32 fixes the byte order in memory as red, green, blue, alpha on any platform, which the
    // reads below rely on.
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    auto at = [&](int x, int y) {
        // SDL stores rows from the top, so y is flipped to count from the bottom: y = 5 reads row
        // 194 of 200. Rows are pitch bytes apart, which may exceed width * 4.
        const Uint8* p = static_cast<const Uint8*>(image->pixels) + (image->h - 1 - y) * image->pitch + x * 4;
        return Rgb{p[0], p[1], p[2]};
    };
    EXPECT_EQ(at(50, 100), kRed);
    EXPECT_EQ(at(5, 5), kBlue);
    SDL_FreeSurface(image);
}

TEST_F(DrawOrderPixelTest, SpriteRectsPickTheirPartOfTheImageAtEveryRasterScale) {
    // Quarters of a 16x16 vector image: red, green along the bottom; blue, white along the top.
    TempDir dir;
    // SVG counts y downwards, so the rectangles at y = 8 are the bottom half. Sprite rects count
    // upwards, so {0, 8, 16, 8} below picks the top half, blue and white.
    dir.Write("Sprites/quarters.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">)"
              R"(<rect x="0" y="8" width="8" height="8" fill="#ff0000"/>)"
              R"(<rect x="8" y="8" width="8" height="8" fill="#00ff00"/>)"
              R"(<rect x="0" y="0" width="8" height="8" fill="#0000ff"/>)"
              R"(<rect x="8" y="0" width="8" height="8" fill="#ffffff"/>)"
              "</svg>");
    Resources::SetRoot(dir.Path());
    auto image = Resources::Load<Texture>("Sprites/quarters");
    // The root is put back before the assertions, since a failed ASSERT returns at once and would
    // leave later tests with the temporary folder.
    Resources::SetRoot(CORVANTH_RESOURCES_DIR);
    ASSERT_TRUE(image);
    ASSERT_TRUE(image->scalable());
    constexpr Rgb kWhite{255, 255, 255};
    struct Case {
        Rect rect;
        float drawnPixels;
        Rgb lowLeft, highRight;
    };
    const Case cases[] = {
        {{0, 0, 16, 16}, 100, kRed, kWhite},  // drawn larger than the image
        {{0, 0, 16, 16}, 6, kRed, kWhite},    // and smaller
        {{8, 0, 8, 16}, 100, kGreen, kWhite}, {{0, 8, 16, 8}, 100, kBlue, kWhite},
        {{0, 0, 8, 8}, 100, kRed, kRed},
    };
    auto renderer = Object::Create("quarters")->AddComponent<SpriteRenderer>();
    for (const auto& c : cases) {
        renderer->SetSprite(Sprite::Create(image, c.rect, {0.5f, 0.5f}, 1));
        // At one pixel per unit the sprite is as many units wide as its rect, so a 16-wide rect
        // drawn 100 pixels wide needs a scale of 1/16.
        const float scale = c.drawnPixels / 100 / c.rect.width;
        renderer->transform().SetLocalScale({scale, scale, 1});
        Render();
        // Samples 35% of the drawn size away from the centre, well inside the corner quarters: 2
        // pixels for the 6-pixel image, whose half width is 3.
        const int dx = static_cast<int>(c.drawnPixels * 0.35f);
        const int dy = static_cast<int>(c.drawnPixels * c.rect.height / c.rect.width * 0.35f);
        EXPECT_EQ(PixelAt(50 - dx, 100 - dy), c.lowLeft) << c.rect.x << ", " << c.rect.y;
        EXPECT_EQ(PixelAt(50 + dx, 100 + dy), c.highRight) << c.rect.x << ", " << c.rect.y;
    }
}

TEST_F(DrawOrderPixelTest, NeighbouringSpritesMeetWithoutSeams) {
    // The offset is a fraction of a pixel, 0.37 across and 0.51 up, so tile edges fall between
    // pixel centres, where rounding each tile by itself could open a gap.
    camera_->transform().SetPosition({0.0037f, 0.0051f, -10});
    for (int i = 0; i < 7; ++i) {
        // Seven tiles of about 14.29 pixels fill the unit from -0.5 to 0.5. The shifted camera may
        // bare the outermost columns, so the loop leaves them out.
        auto tile = AddSquare(kRedColor, {-0.5f + 1.0f / 14 + i / 7.0f, 0, 0});
        tile->transform().SetLocalScale({1.0f / 7, 1.0f / 7, 1});
    }
    Render();
    for (int x = 1; x < kWidth - 1; ++x)
        ASSERT_EQ(PixelAt(x, 100), kRed) << x;
}

TEST_F(DrawOrderPixelTest, CopiesOfFreedTexturesAndOldTextAreReleased) {
    auto flash = AddSquare(kRedColor, {0, 0, 0});
    auto text = Object::Create("counter")->AddComponent<TextMesh>();
    text->SetFontSize(100);
    text->SetCharacterSize(0.01f);
    for (int frame = 0; frame < 30; ++frame) {
        // The new sprite replaces the one holder of the previous texture, which is thereby freed.
        // Without the release of old copies, 30 frames would pile up about 60 of them.
        flash->SetSprite(Sprite::Create(Texture::Create(1, 1, kGreenColor), {0, 0, 1, 1}, {0.5f, 0.5f}, 1));
        text->SetText(std::to_string(frame));
        Render();
    }
    EXPECT_EQ(Centre(), kGreen);
    // This frame's texture and text, and the previous frame's text.
    EXPECT_LE(screen_.drawer().cachedCopies(), 3u);
}
