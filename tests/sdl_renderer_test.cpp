#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "platform/base/resources.h"
#include "platform/headless/test_world.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "software_screen.h"

using namespace platform;

namespace {

// Channels of two RGBA32 surfaces of the same size that differ by more than a rounding step.
long long ChannelsApart(const SDL_Surface* a, const SDL_Surface* b) {
    long long apart = 0;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w * 4; ++x) {
            const int pa = static_cast<const Uint8*>(a->pixels)[y * a->pitch + x];
            const int pb = static_cast<const Uint8*>(b->pixels)[y * b->pitch + x];
            if (std::abs(pa - pb) > 2) ++apart;
        }
    return apart;
}

struct RasterCase {
    const char* image;
    int width, height;
};

}  // namespace

// Bands of uneven heights, one of a single row, join into the raster made at once.
TEST(SdlRendererRasterTest, BandsJoinIntoTheWholeRaster) {
    const RasterCase cases[] = {{"Backgrounds/bg_6", 540, 960},
                                {"Sprites/UI/panel", 450, 550},
                                {"Sprites/UI/match_flash", 1024, 1024},
                                {"Sprites/Tiles/tile_base_2", 64, 64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image);
        auto texture = Texture::LoadResource(c.image);
        ASSERT_TRUE(texture && texture->scalable());
        SDL_Surface* whole = texture->Rasterize(c.width, c.height);
        SDL_Surface* joined = SDL_CreateRGBSurfaceWithFormat(0, c.width, c.height, 32, whole->format->format);
        const int bands[] = {1, 37, c.height / 3, c.height};
        for (int top = 0, i = 0; top < c.height; ++i) {
            const int rows = std::min(bands[i], c.height - top);
            SDL_Surface* band = texture->RasterizeRows(c.width, c.height, top, rows);
            ASSERT_TRUE(band);
            ASSERT_EQ(band->w, c.width);
            ASSERT_EQ(band->h, rows);
            const SDL_Rect to{0, top, c.width, rows};
            SDL_SetSurfaceBlendMode(band, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(band, nullptr, joined, const_cast<SDL_Rect*>(&to));
            SDL_FreeSurface(band);
            top += rows;
        }
        // Bands start their edges afresh, so a few edge pixels are smoothed a little otherwise; a
        // band out of place or a row left out differs along a whole edge.
        const long long channels = 4LL * c.width * c.height;
        EXPECT_LE(ChannelsApart(whole, joined) * 1000, channels);
        SDL_FreeSurface(whole);
        SDL_FreeSurface(joined);
    }
}

TEST(SdlRendererRasterTest, RefusesBandsOutsideTheRaster) {
    auto texture = Texture::LoadResource("Sprites/UI/badge");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->RasterizeRows(100, 100, 90, 11), nullptr);
    EXPECT_EQ(texture->RasterizeRows(100, 100, -1, 10), nullptr);
    EXPECT_EQ(texture->RasterizeRows(100, 100, 10, 0), nullptr);
    EXPECT_EQ(Texture::Create(8, 8)->RasterizeRows(8, 8, 0, 4), nullptr);
}

namespace {

// A 270 x 480 screen whose camera shows 48 pixels per world unit.
class SdlRendererDrawTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 270, kHeight = 480;

    SdlRendererDrawTest() {
        // Images other tests named would be rasterised beside these.
        DrawPreparation::Take();
        auto object = Object::Create("Main Camera");
        object->transform().SetPosition({0, 0, -10});
        auto camera = object->AddComponent<Camera>();
        camera->SetMain(true);
        camera->SetOrthographicSize(5);
        camera->SetClearMode(CameraClearMode::SolidColor);
        camera->SetBackgroundColor(Color::Black());
    }
    ~SdlRendererDrawTest() override { Resources::ClearCache(); }

    Ref<SpriteRenderer> AddImage(const std::string& image, Vec3 position, float scale) {
        auto object = Object::Create(image);
        object->transform().SetPosition(position);
        object->transform().SetLocalScale({scale, scale, 1});
        auto renderer = object->AddComponent<SpriteRenderer>();
        renderer->SetSprite(Resources::Load<Sprite>(image));
        return renderer;
    }

    headless::TestWorld tw{headless::TestWorld::Options::Sized(kWidth, kHeight)};
    SoftwareScreen screen{kWidth, kHeight};
};

}  // namespace

// Everything a frame shows for the first time is rasterised before it draws, once per image and
// scale, and the next frame rasterises nothing.
TEST_F(SdlRendererDrawTest, AFramesNewImagesAreRasterisedOnceBeforeItDraws) {
    AddImage("Backgrounds/bg_3", {0, 0, 5}, 0.45f);
    AddImage("Sprites/UI/star_yellow", {-1, 2, 0}, 0.5f);
    AddImage("Sprites/UI/star_yellow", {1, 2, 0}, 0.5f);
    AddImage("Sprites/UI/coin", {0, -2, 0}, 1);
    AddImage("Sprites/UI/coin", {0, -3.5f, 0}, 0.2f);
    const long long before = Texture::RasterizationCount();
    screen.Render();
    // The background, one star, the coin at two scales.
    EXPECT_EQ(Texture::RasterizationCount() - before, 4);
    EXPECT_NE(screen.PixelAt(kWidth / 2, 40), (Rgb{0, 0, 0}));
    EXPECT_NE(screen.PixelAt(kWidth / 2 - 48, kHeight / 2 + 96), (Rgb{0, 0, 0}));
    screen.Render();
    EXPECT_EQ(Texture::RasterizationCount() - before, 4);
}

// An image named for preparation at the size it will be drawn, in screen pixels or world units, is
// rasterised in the background after the frame that named it: the frame that first shows it
// rasterises nothing.
TEST_F(SdlRendererDrawTest, PreparedImagesAreReadyWhenFirstShown) {
    struct Case {
        DrawPreparation::Units units;
        Vec2 size;
    };
    // The 200 px badge spans 2 units, 96 screen pixels: drawn from a half-size raster.
    const Case cases[] = {{DrawPreparation::Units::WorldUnits, {2, 2}},
                          {DrawPreparation::Units::ScreenPixels, {96, 96}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.units));
        SoftwareScreen fresh{kWidth, kHeight};
        Resources::ClearCache();
        auto badge = AddImage("Sprites/UI/badge", {0, 0, 0}, 1);
        badge->SetEnabled(false);
        DrawPreparation::Add(badge->sprite(), c.size, c.units);
        fresh.Render();
        const size_t copies = fresh.drawer().cachedCopies();
        for (int i = 0; i < 500 && fresh.drawer().cachedCopies() == copies; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            fresh.Render();
        }
        badge->SetEnabled(true);
        const long long before = Texture::RasterizationCount();
        fresh.Render();
        EXPECT_EQ(Texture::RasterizationCount(), before);
        EXPECT_NE(fresh.PixelAt(kWidth / 2, kHeight / 2), (Rgb{0, 0, 0}));
        Object::Destroy(badge->objectRef());
        tw.Step();
    }
}

// An opaque image is copied without blending only where that changes no pixel: drawn translucent it
// still shows what is under it, and turned it leaves the corners around it as they were.
TEST_F(SdlRendererDrawTest, OpaqueImagesBlendWhereTheyMust) {
    Camera::Main()->SetBackgroundColor(Color{1, 0, 0, 1});
    // 233 x 415 pixels around the middle of the screen.
    auto background = AddImage("Backgrounds/bg_3", {0, 0, 5}, 0.45f);
    screen.Render();
    const Rgb opaque = screen.PixelAt(kWidth / 2, kHeight / 2);
    background->SetColor({1, 1, 1, 0.5f});
    screen.Render();
    const Rgb half = screen.PixelAt(kWidth / 2, kHeight / 2);
    EXPECT_NEAR(half.r, (255 + opaque.r) / 2, 3);
    EXPECT_NEAR(half.g, opaque.g / 2, 3);
    EXPECT_NEAR(half.b, opaque.b / 2, 3);
    background->SetColor(Color::White());
    background->object().transform().SetLocalRotationZ(30);
    screen.Render();
    // Inside the turned image's upright bounds, outside the image.
    EXPECT_EQ(screen.PixelAt(kWidth / 2 - 110, kHeight / 2 + 200), (Rgb{255, 0, 0}));
}

// An image growing through an octave, as an animation draws it, is rasterised at its first size and
// an octave up, however many sizes it passes through.
TEST_F(SdlRendererDrawTest, AnImageGrowingThroughAnOctaveHasTwoRasters) {
    // The 200 px star is drawn from 101 to 202 px.
    auto star = AddImage("Sprites/UI/star_yellow", {0, 0, 0}, 1.05f);
    const long long before = Texture::RasterizationCount();
    for (float scale = 1.05f; scale <= 2.11f; scale += 0.05f) {
        star->object().transform().SetLocalScale({scale, scale, 1});
        screen.Render();
    }
    // Rasters for sizes drawn meanwhile from another copy finish in the background.
    for (int quiet = 0, i = 0; quiet < 20 && i < 300; ++i) {
        const size_t copies = screen.drawer().cachedCopies();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        screen.Render();
        quiet = screen.drawer().cachedCopies() == copies ? quiet + 1 : 0;
    }
    EXPECT_EQ(Texture::RasterizationCount() - before, 2);
    EXPECT_EQ(screen.drawer().cachedCopies(), 2u);
}

// An image drawn at one size and tint in frames running is drawn from a copy at that size and tint,
// which looks as SDL's stretch and colour mod of its raster did; a new tint shows at once, and the
// copy goes when the look does. A skewed image, whose corners carry the tint, is drawn as before.
TEST_F(SdlRendererDrawTest, AHeldLookIsDrawnFromACopyThatLooksTheSame) {
    // Samples across the coin, which spans about 48 pixels around the middle of the screen.
    const auto samples = [](const SoftwareScreen& screen) {
        std::vector<Rgb> pixels;
        for (int y = -20; y <= 20; y += 5)
            for (int x = -20; x <= 20; x += 5)
                pixels.push_back(screen.PixelAt(kWidth / 2 + x, kHeight / 2 + y));
        return pixels;
    };
    const auto expectNear = [](const std::vector<Rgb>& a, const std::vector<Rgb>& b) {
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_NEAR(a[i].r, b[i].r, 1) << i;
            EXPECT_NEAR(a[i].g, b[i].g, 1) << i;
            EXPECT_NEAR(a[i].b, b[i].b, 1) << i;
        }
    };
    for (const bool skewed : {false, true}) {
        SCOPED_TRACE(skewed);
        SoftwareScreen fresh{kWidth, kHeight};
        // Between two raster sizes: drawn stretched.
        auto coin = AddImage("Sprites/UI/coin", {0, 0, 0}, 0.9f);
        auto skew = Object::Create("Skew");
        if (skewed) {
            skew->transform().SetLocalScale({1.2f, 0.8f, 1});
            coin->object().transform().SetLocalRotationZ(30);
            coin->object().SetParent(skew, false);
        }
        fresh.Render();
        const std::vector<Rgb> plain = samples(fresh);
        fresh.Render();
        fresh.Render();
        expectNear(samples(fresh), plain);
        EXPECT_EQ(fresh.drawer().drawnCopies(), skewed ? 0u : 1u);
        for (const Color tint : {Color{0.5f, 0.5f, 0.5f, 1}, Color{1, 0.25f, 0.5f, 1}}) {
            SCOPED_TRACE(tint.g);
            coin->SetColor(tint);
            fresh.Render();
            const std::vector<Rgb> modulated = samples(fresh);
            const Rgb middle = plain[plain.size() / 2], tinted = modulated[plain.size() / 2];
            EXPECT_NEAR(tinted.r, middle.r * tint.r, 2);
            EXPECT_NEAR(tinted.g, middle.g * tint.g, 2);
            EXPECT_NEAR(tinted.b, middle.b * tint.b, 2);
            fresh.Render();
            fresh.Render();
            expectNear(samples(fresh), modulated);
            EXPECT_EQ(fresh.drawer().drawnCopies(), skewed ? 0u : 1u);
        }
        coin->SetColor({1, 1, 1, 0.5f});
        fresh.Render();
        fresh.Render();
        fresh.Render();
        EXPECT_EQ(fresh.drawer().drawnCopies(), skewed ? 0u : 1u);
        coin->SetEnabled(false);
        fresh.Render();
        fresh.Render();
        EXPECT_EQ(fresh.drawer().drawnCopies(), 0u);
        Object::Destroy(skew);
        Object::Destroy(coin->objectRef());
        tw.Step();
    }
}
