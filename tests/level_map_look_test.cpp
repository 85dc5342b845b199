/*
 * Judges the map's look from rendered pixels rather than from object state. One test opens the map
 * from the home scene in a headless world, notes the title's colour and rectangle, hides it and
 * looks for the pixel with the weakest contrast. The other needs no scene: it rasterizes the pin
 * picture and reads the alpha along its edges.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/headless/test_world.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"
#include "scenes/scenes.h"
#include "software_screen.h"

using namespace platform;

namespace {

// Relative luminance of an sRGB colour with channels in [0, 1].
double Luminance(double r, double g, double b) {
    const auto linear = [](double c) {
        // Undoes the sRGB transfer curve, which is a straight line near black and a power curve
        // above it. The weights below add up to 1, so white gives 1 and black 0.
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

double ContrastRatio(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

}  // namespace

// The map's "Levels" title against every pixel behind it, drawn with the title hidden, on a usual and
// a tall screen.
TEST(LevelMapLookTest, TheTitleReadsAgainstTheHeaderBehindIt) {
    for (const auto& [width, height] : {std::pair{540, 960}, std::pair{1080, 2400}}) {
        SCOPED_TRACE(fmt::format("{}x{}", width, height));
        headless::TestWorld tw(headless::TestWorld::Options::Sized(width, height));
        SoftwareScreen screen(width, height);
        tw.prefs().SetInt("TutorialCompleted", 1);
        scenes::RegisterAll();
        tw.world().LoadScene("Home");
        tw.Step(2);
        auto button = Object::FindActive("Levels Button")->GetComponent<UIRect>()->GetWorldCorners();
        // Corners 0 and 2 are diagonally opposite, so their average is the button's centre.
        tw.Tap({(button[0].x + button[2].x) / 2, (button[0].y + button[2].y) / 2});
        tw.Step(4);
        auto title = Object::FindActive("Level Map/Header/Title");
        ASSERT_TRUE(title);
        const Color ink = title->GetComponent<TextLabel>()->color();
        const double inkLuminance = Luminance(ink.r, ink.g, ink.b);
        const auto corners = title->GetComponent<UIRect>()->GetWorldCorners();
        // Colour and corners are taken before this, so that the render below holds just what lies
        // behind the letters.
        title->SetActive(false);
        tw.Step();
        screen.Render();
        // Starts above 21, the highest possible ratio, so the first pixel replaces it.
        double worst = 100;
        for (int y = static_cast<int>(corners[0].y); y < static_cast<int>(corners[2].y); ++y)
            for (int x = static_cast<int>(corners[0].x); x < static_cast<int>(corners[2].x); ++x) {
                const Rgb behind = screen.PixelAt(x, y);
                worst = std::min(
                    worst, ContrastRatio(inkLuminance,
                                         Luminance(behind.r / 255.0, behind.g / 255.0, behind.b / 255.0)));
            }
        EXPECT_GE(worst, 4.5);
    }
}

// The marker's round top lies inside its picture: drawn at its size on the map, its outermost rows and
// columns stay clear.
TEST(LevelMapLookTest, TheMapPinLiesWhollyInsideItsPicture) {
    headless::TestWorld tw;
    auto pin = Texture::LoadResource("Sprites/Map/map_avatar");
    ASSERT_TRUE(pin && pin->scalable());
    constexpr int kWidth = 150, kHeight = 188;
    SDL_Surface* raster = pin->Rasterize(kWidth, kHeight);
    ASSERT_TRUE(raster);
    const auto alpha = [&](int x, int y) {
        Uint8 r, g, b, a;
        // The pitch counts bytes per row and may include padding, so the row offset is pitch / 4
        // in four-byte pixels, not the width.
        SDL_GetRGBA(static_cast<const Uint32*>(raster->pixels)[y * raster->pitch / 4 + x], raster->format, &r,
                    &g, &b, &a);
        return a;
    };
    int top = 0, left = 0, right = 0;
    for (int x = 0; x < kWidth; ++x)
        top = std::max<int>(top, alpha(x, 0));
    for (int y = 0; y < kHeight; ++y) {
        left = std::max<int>(left, alpha(0, y));
        right = std::max<int>(right, alpha(kWidth - 1, y));
    }
    EXPECT_EQ(top, 0) << "the top row is cut";
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 0);
    // The pin itself is drawn, a few rows below the top.
    int opaque = 0;
    // Without this an empty picture would pass the edge checks above.
    for (int x = 0; x < kWidth; ++x)
        opaque += alpha(x, 8) > 128;
    EXPECT_GT(opaque, 0);
    SDL_FreeSurface(raster);
}
