/*
 * Checks two components that switch an image between an enabled and a disabled look. With no
 * slider above them, each swap flips a state that starts as enabled; under a slider, the swap
 * takes the look from the slider's value. The fixture puts both on one image, swaps them together
 * and requires sprite and colour to agree whenever the look is read.
 */
#include <gtest/gtest.h>

#include "Assets/Scripts/UI/Kit/ColorSwapper.h"
#include "Assets/Scripts/UI/Kit/SpriteSwapper.h"
#include "platform/headless/test_world.h"
#include "platform/ui/widgets.h"

using namespace platform;
using namespace Velmora::Corvanth::UI;

namespace {

class KitSwappersTest : public ::testing::Test {
  protected:
    // A sprite and a colour swapper on one image, under a slider when given.
    void Make(Ref<Object> parent) {
        auto o = Object::Create("Look", parent);
        // The image must be added before the swappers, which look for it when they are created.
        image = o->AddComponent<Image>();
        sprites = o->AddComponent<SpriteSwapper>();
        sprites->enabledSprite = on;
        sprites->disabledSprite = off;
        colours = o->AddComponent<ColorSwapper>();
        colours->enabledColor = Color::White();
        colours->disabledColor = Color::Black();
    }
    void Swap() {
        sprites->SwapSprite();
        colours->SwapColor();
    }
    bool ShowsEnabled() {
        EXPECT_EQ(image->sprite() == on, image->color() == Color::White());
        return image->sprite() == on;
    }

    headless::TestWorld tw;
    // Two sprites with equal content but separate objects: the comparisons are between pointers,
    // so they still tell on from off.
    std::shared_ptr<Sprite> on = Sprite::Create(Texture::Create(2, 2), {0, 0, 2, 2}, {0.5f, 0.5f});
    std::shared_ptr<Sprite> off = Sprite::Create(Texture::Create(2, 2), {0, 0, 2, 2}, {0.5f, 0.5f});
    Ref<Image> image;
    Ref<SpriteSwapper> sprites;
    Ref<ColorSwapper> colours;
};

}  // namespace

TEST_F(KitSwappersTest, OutsideASliderEachSwapAlternatesStartingWithTheDisabledLook) {
    Make({});
    std::vector<bool> looks;
    for (int i = 0; i < 3; ++i) {
        Swap();
        looks.push_back(ShowsEnabled());
    }
    EXPECT_EQ(looks, (std::vector<bool>{false, true, false}));
}

TEST_F(KitSwappersTest, InsideASliderTheLookFollowsTheValue) {
    auto slider = Object::Create("Slider")->AddComponent<Slider>();
    Make(Object::Create("Handle", slider->objectRef()));
    // 0.5 itself counts as enabled. The second 0.49 shows that swapping again at the same value
    // does not flip the look.
    for (float value : {0.5f, 0.49f, 0.49f, 1.0f, 0.0f}) {
        slider->SetValue(value);
        Swap();
        EXPECT_EQ(ShowsEnabled(), value >= 0.5f) << value;
    }
}

TEST_F(KitSwappersTest, WithoutAnImageOnlyTheStateChanges) {
    auto o = Object::Create("Bare");
    auto bareSprites = o->AddComponent<SpriteSwapper>();
    // Swapping with no image present must pass without a crash.
    o->AddComponent<ColorSwapper>()->SwapColor();
    bareSprites->SwapSprite();
    o->AddComponent<Image>();
    // The swappers took no image at creation, so the one added later stays untouched.
    bareSprites->SwapSprite();
    EXPECT_EQ(o->GetComponent<Image>()->sprite(), nullptr);
}
