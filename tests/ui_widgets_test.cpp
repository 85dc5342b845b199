/*
 * Drives the UI widgets on a headless canvas and checks values, listener calls, drawn alpha and
 * scroll positions. The fixture builds the world first, then a canvas object that is the default
 * parent of what each test adds. Most checks read state straight after a setter, while the fade
 * and the elastic scroll need frames stepped to move on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/test_world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"

using namespace platform;

namespace {

class UIWidgetsTest : public ::testing::Test {
  protected:
    template <class T>
    Ref<T> Add(const char* name, Ref<Object> parent = {}) {
        // An empty parent means the canvas object, so a widget lands on a canvas unless the test
        // nests it elsewhere.
        return Object::Create(name, parent ? parent : canvasObject)->AddComponent<T>();
    }

    headless::TestWorld tw;
    Ref<Object> canvasObject = Object::Create("Canvas");
    Ref<Canvas> canvas = canvasObject->AddComponent<Canvas>();
};

}  // namespace

TEST_F(UIWidgetsTest, SliderClampsRoundsAndNotifiesOnlyWhenAsked) {
    auto slider = Add<Slider>("Music");
    std::vector<float> got;
    slider->onValueChanged.AddListener(slider, [&](float v) { got.push_back(v); });

    // Four calls give two notifications. The repeated 0.25 is no change, 0.75 is stored silently,
    // and 7 is clamped to the maximum of 1 before listeners see it.
    slider->SetValue(0.25f);
    slider->SetValue(0.25f);
    slider->SetValueWithoutNotify(0.75f);
    slider->SetValue(7);
    EXPECT_EQ(got, (std::vector<float>{0.25f, 1}));
    EXPECT_FLOAT_EQ(slider->value(), 1);

    // The maximum has to be raised first, or 3.6 would be clamped to 1. Whole numbers then round
    // it to 4, which is 4 / 10 = 0.4 of the range.
    slider->SetMaxValue(10);
    slider->SetWholeNumbers(true);
    slider->SetValue(3.6f);
    EXPECT_FLOAT_EQ(slider->value(), 4);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.4f);
    // NaN compares false with everything, so an ordinary clamp could let it through. The slider
    // must keep 4 and must not pass NaN to listeners.
    slider->SetValue(std::nanf(""));
    EXPECT_FLOAT_EQ(slider->value(), 4);
    EXPECT_EQ(got.back(), 4);
}

TEST_F(UIWidgetsTest, SliderMovesFillAndHandle) {
    auto slider = Add<Slider>("Volume");
    auto area = EnsureUIRect(*Object::Create("Fill Area", slider->objectRef()));
    slider->fillRect = EnsureUIRect(*Object::Create("Fill", area->objectRef()));
    slider->handleRect = EnsureUIRect(*Object::Create("Handle", area->objectRef()));
    // The silent setter still moves the visuals. At 0.3 of the range the fill ends at anchor x =
    // 0.3 and the handle starts there.
    slider->SetValueWithoutNotify(0.3f);
    EXPECT_EQ(slider->fillRect->anchorMax(), (Vec2{0.3f, 1}));
    EXPECT_EQ(slider->handleRect->anchorMin(), (Vec2{0.3f, 0}));
}

TEST_F(UIWidgetsTest, ToggleNotifiesOnChangeAndShowsItsGraphic) {
    auto toggle = Add<Toggle>("Sound");
    toggle->graphic = Add<Image>("Check", toggle->objectRef());
    std::vector<bool> got;
    // RemoveAllListeners drops listeners added from code but keeps scene listeners. The code
    // listener pushes false, so any false in the result would show that it had survived.
    toggle->onValueChanged.AddSceneListener(toggle, [&](bool on) { got.push_back(on); });
    toggle->onValueChanged.AddListener([&](bool) { got.push_back(false); });
    toggle->onValueChanged.RemoveAllListeners();

    toggle->SetIsOnWithoutNotify(false);
    EXPECT_EQ(toggle->graphic->renderedAlpha(), 0);
    // The toggle is already off, so this call notifies nobody and only the switch to true is
    // recorded.
    toggle->SetIsOn(false);
    toggle->SetIsOn(true);
    EXPECT_EQ(got, (std::vector<bool>{true}));
    EXPECT_EQ(toggle->graphic->renderedAlpha(), 1);
}

TEST_F(UIWidgetsTest, ImageColourIsUnclampedAndRenderedAlphaCrossFadesInScaledTime) {
    auto image = Add<Image>("Dimmer");
    // The stored colour keeps out-of-range channels as given, and only the colour used for drawing
    // is clamped to 0..1.
    image->SetColor({-0.5f, 1.5f, 0.5f, 2});
    EXPECT_EQ(image->color(), (Color{-0.5f, 1.5f, 0.5f, 2}));
    EXPECT_EQ(image->DrawColor(), (Color{0, 1, 0.5f, 1}));

    image->SetRenderedAlpha(0);
    image->CrossFadeAlpha(1, 0.4f);
    // Each frame adds 0.1 s of a 0.4 s fade, so the first reaches 0.25. At half time scale the
    // next frame counts as 0.05 s and adds 0.125, giving 0.375.
    tw.SetFrameTime(0.1);
    tw.Step();
    EXPECT_NEAR(image->renderedAlpha(), 0.25f, 1e-5f);
    Time::SetTimeScale(0.5f);
    tw.Step();
    EXPECT_NEAR(image->renderedAlpha(), 0.375f, 1e-5f);
    Time::SetTimeScale(1);
    tw.Step(5);
    EXPECT_FLOAT_EQ(image->renderedAlpha(), 1);

    image->CrossFadeAlpha(0, 0.2f);
    tw.Step();
    image->SetRenderedAlpha(0.8f);
    tw.Step(3);
    EXPECT_FLOAT_EQ(image->renderedAlpha(), 0.8f) << "setting the alpha ends the fade";
}

TEST_F(UIWidgetsTest, GroupAlphaMultipliesDownTheTree) {
    auto outer = canvasObject->AddComponent<UIGroup>();
    outer->alpha = 0.5f;
    auto panel = Add<UIGroup>("Panel");
    panel->alpha = 0.5f;
    auto image = Add<Image>("Logo", panel->objectRef());
    image->SetColor({1, 1, 1, 0.8f});
    image->SetRenderedAlpha(0.5f);
    // Own colour alpha, rendered alpha and both groups multiply: 0.8 * 0.5 * 0.25 = 0.1. A
    // disabled group drops out of the product, which then becomes 0.2.
    EXPECT_FLOAT_EQ(image->DrawColor().a, 0.8f * 0.5f * 0.25f);
    panel->SetEnabled(false);
    EXPECT_FLOAT_EQ(image->DrawColor().a, 0.8f * 0.5f * 0.5f);
}

TEST_F(UIWidgetsTest, VerticalNormalizedPositionUnderContentAndViewportSizes) {
    auto scroll = Add<ScrollView>("Map");
    scroll->GetComponent<UIRect>()->SetSizeDelta({800, 1000});
    auto viewport = EnsureUIRect(*Object::Create("Viewport", scroll->objectRef()));
    viewport->StretchToParent();
    scroll->viewport = viewport;
    scroll->content = EnsureUIRect(*Object::Create("Content", viewport->objectRef()));
    scroll->content->SetAnchors({0, 1}, {1, 1});
    scroll->content->SetPivot({0.5f, 1});
    scroll->content->SetSizeDelta({0, 3000});
    scroll->content->SetAnchoredPosition({});

    struct Case {
        float set, contentY;
    };
    // The content is 3000 tall in a 1000 viewport, so 2000 can scroll. With the pivot at the top,
    // y = (1 - position) * 2000, so 0.5 gives 1000. Positions outside 0..1 are not clamped: 1.5
    // gives -1000.
    for (Case c : {Case{1, 0}, Case{0, 2000}, Case{0.5f, 1000}, Case{1.5f, -1000}}) {
        scroll->SetVerticalNormalizedPosition(c.set);
        EXPECT_NEAR(scroll->content->anchoredPosition().y, c.contentY, 1e-2f) << c.set;
        EXPECT_NEAR(scroll->verticalNormalizedPosition(), c.set, 1e-4f) << c.set;
    }

    // Content shorter than the viewport has nothing to scroll.
    scroll->content->SetSizeDelta({0, 400});
    scroll->content->SetAnchoredPosition({});
    EXPECT_EQ(scroll->verticalNormalizedPosition(), 0);
    scroll->horizontal = false;
    // The content is now wider than the view as well, so a vertical move that also touched x would
    // show here.
    scroll->content->SetSizeDelta({2000, 3000});
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(scroll->content->anchoredPosition().x, 0, 1e-4f);
}

TEST_F(UIWidgetsTest, ElasticContentDraggedPastItsEndSpringsBack) {
    Object::Create("EventSystem")->AddComponent<EventSystem>();
    canvasObject->AddComponent<GraphicRaycaster>();
    auto scroll = Add<ScrollView>("Map");
    scroll->GetComponent<UIRect>()->SetSizeDelta({800, 1000});
    scroll->horizontal = false;
    // The image gives the raycaster a graphic to hit, so that the pointer events reach the scroll
    // view.
    scroll->object().AddComponent<Image>();
    scroll->content = EnsureUIRect(*Object::Create("Content", scroll->objectRef()));
    scroll->content->SetAnchors({0, 1}, {1, 1});
    scroll->content->SetPivot({0.5f, 1});
    scroll->content->SetSizeDelta({0, 3000});
    scroll->content->SetAnchoredPosition({});

    // Dragging down at the top pulls the content past its end, by less than the pointer moved.
    tw.PointerDown({540, 900});
    tw.PointerMove({540, 880});
    tw.PointerMove({540, 480});
    tw.Step(3);
    // The pointer travels 420 pixels down in all. The bounds ask for a clear pull below zero that
    // still lags behind the pointer.
    float pulled = scroll->content->anchoredPosition().y;
    EXPECT_LT(pulled, -50);
    EXPECT_GT(pulled, -400);
    tw.PointerUp({540, 480});
    tw.Step();
    tw.StepSeconds(1);
    EXPECT_NEAR(scroll->content->anchoredPosition().y, 0, 0.5f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-3f);
}
