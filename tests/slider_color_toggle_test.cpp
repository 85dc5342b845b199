/*
 * Checks that the toggle tints a handle image from grey to white as its slider moves, following
 * the slider through its value listener, and copes with either part missing. The fixture's Toggle
 * helper builds the slider object under a shared canvas.
 */
#include <gtest/gtest.h>

#include "Assets/Scripts/UI/SliderColorToggle.h"
#include "platform/headless/test_world.h"
#include "platform/ui/canvas.h"

using namespace platform;
using Velmora::Corvanth::UI::SliderColorToggle;

namespace {

class SliderColorToggleTest : public ::testing::Test {
  protected:
    // A toggle on the slider's object, created after its handle image is set.
    Ref<SliderColorToggle> Toggle(bool withSlider, bool withHandle) {
        // The object stays inactive while it is put together, so the toggle first wakes with its
        // handle image already set.
        auto o = Object::Create("Slider", canvas);
        o->SetActive(false);
        if (withSlider) slider = o->AddComponent<Slider>();
        auto toggle = o->AddComponent<SliderColorToggle>();
        if (withHandle) toggle->handleImage = handle;
        o->SetActive(true);
        return toggle;
    }

    headless::TestWorld tw;
    Ref<Object> canvas = [] {
        auto o = Object::Create("Canvas");
        o->AddComponent<Canvas>();
        return o;
    }();
    Ref<Image> handle = Object::Create("Handle", canvas)->AddComponent<Image>();
    Ref<Slider> slider;
};

}  // namespace

TEST_F(SliderColorToggleTest, TintsTheHandleByTheClampedValue) {
    Toggle(true, true);
    EXPECT_EQ(handle->color(), (Color{0.5f, 0.5f, 0.5f, 1})) << "value 0 at creation";
    struct Case {
        float value;
        // Each channel is 0.5 + 0.5 * value, so 0.25 gives 0.625.
        Color color;
    } cases[] = {{0.25f, {0.625f, 0.625f, 0.625f, 1}}, {1, Color::White()}, {0, {0.5f, 0.5f, 0.5f, 1}}};
    for (const auto& c : cases) {
        slider->SetValue(c.value);
        EXPECT_EQ(handle->color(), c.color) << c.value;
    }
    // The value is clamped to 0..1, not scaled to the slider's range: 3 gives white and -2 the
    // same grey as 0.
    slider->SetMinValue(-2);
    slider->SetMaxValue(3);
    slider->SetValue(3);
    EXPECT_EQ(handle->color(), Color::White());
    slider->SetValue(-2);
    EXPECT_EQ(handle->color(), (Color{0.5f, 0.5f, 0.5f, 1}));
}

TEST_F(SliderColorToggleTest, StopsFollowingOnceTheSlidersListenersAreCleared) {
    Toggle(true, true);
    slider->SetValue(1);
    // This also drops the toggle's own listener, so the handle keeps the white of value 1.
    slider->onValueChanged.RemoveAllListeners();
    slider->SetValue(0);
    EXPECT_EQ(handle->color(), Color::White());
}

TEST_F(SliderColorToggleTest, MissingSliderOrHandleIsHarmless) {
    Toggle(false, true);
    EXPECT_EQ(handle->color(), (Color{0.5f, 0.5f, 0.5f, 1}));
    // Black is a tint the toggle can't produce, so any write to the handle would show.
    handle->SetColor(Color::Black());
    Toggle(true, false);
    slider->SetValue(1);
    EXPECT_EQ(handle->color(), Color::Black());
}
