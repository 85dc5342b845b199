#include <gtest/gtest.h>

#include <fmt/format.h>

#include "platform/base/resources.h"
#include "platform/headless/test_world.h"
#include "platform/render/texture.h"

using namespace platform;

namespace {

float Luminance(Color c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

}  // namespace

// A tile in the tray must stand apart from an empty slot in every band, in greyscale too: the
// tile skins and the tray backgrounds cycle on their own, so all twelve pairings occur.
TEST(TrayContrastTest, ATrayTileStandsApartFromAnEmptySlotInEveryBand) {
    headless::TestWorld tw;
    for (int band = 0; band < 12; ++band) {
        auto skin = Resources::Load<Texture>(fmt::format("Sprites/Tiles/tile_base_{}", band % 4 + 1));
        auto tray = Resources::Load<Texture>(fmt::format("Sprites/UI/tray_bg_{}", band % 3 + 1));
        ASSERT_TRUE(skin && tray);
        // The face above the icon, and the middle of the first slot (106, 107 from the art's top).
        const float face = Luminance(skin->GetPixel(128, skin->height() - 1 - 25));
        const float slot = Luminance(tray->GetPixel(106, tray->height() - 1 - 107));
        EXPECT_GT(face - slot, 0.25f) << "band " << band;
    }
}
